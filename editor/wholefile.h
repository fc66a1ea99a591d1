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

// A failed write's box text: `text`, with the reason below it when one is
// known.
QString WithReason(const QString& text, const WholeFileWrite& written);

// The box text of a file at path that could not be opened for writing,
// with the reason when `written` knows one.
QString NotOpenedForWritingText(const QString& path, const WholeFileWrite& written = {});
