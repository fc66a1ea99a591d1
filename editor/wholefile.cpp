#include "wholefile.h"

#include <QSaveFile>

WholeFileWrite WriteWholeFile(const QString& path, const QByteArray& bytes)
{
    QSaveFile file(path);
    // Unbuffered: Qt's buffered flush can fail inside commit() without
    // stopping it, which would put a short file in place.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return { WholeFileWrite::NotOpened, file.errorString() };
    qint64 done = 0;
    while (done < bytes.size()) {
        const qint64 wrote = file.write(bytes.constData() + done, bytes.size() - done);
        if (wrote <= 0) {
            const QString error = file.errorString();
            file.cancelWriting();
            return { WholeFileWrite::NotWritten, error };
        }
        done += wrote;
    }
    if (!file.commit())
        return { WholeFileWrite::NotWritten, file.errorString() };
    return {};
}
