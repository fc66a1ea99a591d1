#pragma once

#include "errors.h"

#include <QString>
#include <exception>
#include <string>

namespace qxl {

// What a file was expected to be, for the texts of the boxes about it.
enum class FileRole { Map, GameScript, Levelset };

// Why a path that names a folder, a FIFO or a device was not opened as a
// file of the given role; null when the path is a regular file or names
// nothing.
QString NotAFileText(const QString& path, FileRole role);

// A file that could not be opened to be read; the message is the whole
// text of its box.
class NotOpenedError : public IOError {
public:
    using IOError::IOError;
};

// Why the file at path could not be opened to be read as a file of the
// given role: what it is when it is no regular file, else that it could
// not be opened.
QString NotOpenedForReadingText(const QString& path, FileRole role);

// A reader's failure on the file at path: the file, what the failure means,
// and the reader's own text. A NotOpenedError already says all of that.
QString ReadFailureText(const QString& path, const std::exception& error);

// The most a text of a file may hold for the editor to open it: its
// widgets lay a line out whole on every paint, and much longer lines or
// texts freeze or crash them. Nothing written in ordinary use comes near.
constexpr qsizetype MaxShownLine = 1 << 16;
constexpr qsizetype MaxShownText = 8 << 20;

// Why a text field of the file at path is too large to be shown, naming
// both; null when it can be shown.
QString OversizedText(const QString& path, const QString& field, const char* text, size_t length);
inline QString OversizedText(const QString& path, const QString& field, const std::string& text)
{
    return OversizedText(path, field, text.data(), text.size());
}

}
