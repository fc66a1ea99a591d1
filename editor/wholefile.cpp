#include "wholefile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

#include <cerrno>

namespace {

QString Tr(const char* text)
{
    return QCoreApplication::translate("WholeFile", text);
}

// Why a file could not be opened at `path`, found from the disk.
QString NotOpenedReason(const QString& path)
{
    const QFileInfo file(path);
    const QFileInfo folder(file.absolutePath());
    const QString folderName = QDir::toNativeSeparators(folder.absoluteFilePath());
    if (file.isDir())
        return Tr("%1 is a folder.").arg(QDir::toNativeSeparators(file.absoluteFilePath()));
    if (!folder.exists())
        return Tr("The folder %1 does not exist.").arg(folderName);
    if (!folder.isDir())
        return Tr("%1 is a file, not a folder.").arg(folderName);
    if (file.exists() && !file.isWritable())
        return Tr("The file is read-only.");
    // The new file is written beside the old one and then put in its place,
    // so even a writable file cannot be replaced here.
    if (!folder.isWritable())
        return Tr("The folder %1 is read-only, and a file is saved there by writing a new file beside the old "
                  "one. Save it in another folder.")
            .arg(folderName);
    return QString();
}

QString NotWrittenReason(int error)
{
    switch (error) {
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
        return Tr("The disk is full. The file was left as it was.");
    default:
        return QString();
    }
}

WholeFileWrite NotWritten(QSaveFile& file, int error)
{
    WholeFileWrite failed { WholeFileWrite::NotWritten, file.errorString(), NotWrittenReason(error) };
    file.cancelWriting();
    return failed;
}

}

WholeFileWrite WriteWholeFile(const QString& path, const QByteArray& bytes)
{
    QSaveFile file(path);
    // Unbuffered: Qt's buffered flush can fail inside commit() without
    // stopping it, which would put a short file in place.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return { WholeFileWrite::NotOpened, file.errorString(), NotOpenedReason(path) };
    qint64 done = 0;
    while (done < bytes.size()) {
        errno = 0;
        const qint64 wrote = file.write(bytes.constData() + done, bytes.size() - done);
        if (wrote <= 0)
            return NotWritten(file, errno);
        done += wrote;
    }
    errno = 0;
    if (!file.commit()) {
        const int error = errno;
        return { WholeFileWrite::NotWritten, file.errorString(), NotWrittenReason(error) };
    }
    return {};
}

QString WithReason(const QString& text, const WholeFileWrite& written)
{
    return written.reason.isEmpty() ? text : text + QStringLiteral("\n\n") + written.reason;
}

QString NotOpenedForWritingText(const QString& path, const WholeFileWrite& written)
{
    return WithReason(Tr("Could not open %1 for writing.").arg(path), written);
}
