#pragma once

#include <QByteArray>
#include <QString>

// How writing a file whole ended. A file that could not be written whole
// is left as it was before.
struct WholeFileWrite {
    enum Result { Written, NotOpened, NotWritten };

    Result result = Written;
    QString error;  // the system's reason, when not written
    QString reason; // why, in the user's words and with what to do; empty when not known

    explicit operator bool() const { return result == Written; }
};

// Replaces the file at `path` by `bytes`: the old file stays as it was until
// every byte has reached the new one, and any failed write is reported.
// Every file the editor writes goes through here.
WholeFileWrite WriteWholeFile(const QString& path, const QByteArray& bytes);
