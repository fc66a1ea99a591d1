#pragma once

#include <QString>

#include <string>

// Texts of maps, scripts and patch values are Latin-1 bytes; these are the
// one conversion each way between them and what the user sees.

// Latin-1 bytes of the text, "?" for a character that Latin-1 lacks.
std::string toLatin1String(const QString& text);
// The stored bytes as text, every byte one character (no byte is lost).
QString fromLatin1String(const std::string& text);

// Empty when Latin-1 holds every character of the text; otherwise what to
// tell the user of the first character it lacks. Such text is refused
// where it is typed, never stored as "?".
QString nonLatin1Message(const QString& text);
