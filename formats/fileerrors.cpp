/*
 * Turns failures around opening and reading a file into whole sentences for a box. The texts about
 * opening look up the path's kind on disk; failures while reading are told apart by exception
 * type, with the reader's own message set inside the sentence. A function that looks for a problem
 * returns a null QString when it finds none.
 */
#include "fileerrors.h"

#include "errors.h"
#include "filestream.h"

#include <QCoreApplication>
#include <algorithm>
#include <cstring>
#include <new>

namespace {

QString Translated(const char* text)
{
    return QCoreApplication::translate("qxl::FileErrors", text);
}

QString RoleName(qxl::FileRole role)
{
    switch (role) {
    case qxl::FileRole::Map: return Translated("a map file");
    case qxl::FileRole::GameScript: return Translated("a game script");
    case qxl::FileRole::Levelset: return Translated("a levelset");
    }
    return QString();
}

// The reader's text without a closing full stop, which the sentence adds.
QString Clause(QString text)
{
    while (text.endsWith(QLatin1Char('.')))
        text.chop(1);
    return text;
}

}

QString qxl::NotAFileText(const QString& path, FileRole role)
{
    switch (KindOfPath(path)) {
    case PathKind::Folder:
        return Translated("%1 is a folder, not %2.").arg(path, RoleName(role));
    case PathKind::Special:
        return Translated("%1 is a pipe or a device, not %2.").arg(path, RoleName(role));
    case PathKind::Missing:
    // A missing path also gives null, so NotOpenedForReadingText falls back to its general
    // sentence.
    case PathKind::Regular:
        break;
    }
    return QString();
}

QString qxl::NotOpenedForReadingText(const QString& path, FileRole role)
{
    const QString why = NotAFileText(path, role);
    return why.isNull() ? Translated("Could not open %1 for reading.").arg(path) : why;
}

QString qxl::ReadFailureText(const QString& path, const std::exception& error)
{
    // The tests go from derived to base: NotOpenedError and EndOfDataError are both RuntimeErrors,
    // so testing that class first would call a cut-short file damaged.
    if (auto* notOpened = dynamic_cast<const NotOpenedError*>(&error))
        return notOpened->message;
    if (auto* end = dynamic_cast<const EndOfDataError*>(&error))
        return Translated("%1 is empty or cut short (%2).").arg(path, Clause(end->message));
    if (auto* runtime = dynamic_cast<const RuntimeError*>(&error))
        return Translated("%1 is damaged: %2.").arg(path, Clause(runtime->message));
    if (dynamic_cast<const std::bad_alloc*>(&error))
        return Translated("%1 could not be read: there is not enough memory for it.").arg(path);
    return Translated("%1 could not be read: %2.").arg(path, Clause(QString::fromLocal8Bit(error.what())));
}

QString qxl::OversizedText(const QString& path, const QString& field, const char* text, size_t length)
{
    // Exactly MaxShownText bytes still pass. Checking this first keeps the line scan below to a
    // bounded text.
    if (length > size_t(MaxShownText))
        return Translated("%1 was not opened: its %2 holds %3 characters, too many to be shown.")
            .arg(path, field)
            .arg(qulonglong(length));
    // Longest line in bytes without its line feed: "ab\nabcd" gives 2, then 4.
    size_t longest = 0;
    const char* end = text + length;
    for (const char* line = text; line < end;) {
        const void* found = memchr(line, '\n', size_t(end - line));
        const char* stop = found ? static_cast<const char*>(found) : end;
        longest = std::max(longest, size_t(stop - line));
        line = stop + 1;
    }
    if (longest > size_t(MaxShownLine))
        return Translated("%1 was not opened: its %2 holds a line of %3 characters, too long to be shown.")
            .arg(path, field)
            .arg(qulonglong(longest));
    return QString();
}
