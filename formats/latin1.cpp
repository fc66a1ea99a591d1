/*
 * Converts between Qt text and Latin-1 byte strings by explicit length, so embedded zero bytes are
 * kept.
 */
#include "latin1.h"

std::string toLatin1String(const QString& text)
{
    const QByteArray bytes = text.toLatin1();
    return std::string(bytes.constData(), size_t(bytes.size()));
}

QString fromLatin1String(const std::string& text)
{
    return QString::fromLatin1(text.data(), int(text.size()));
}
