/*
 * Converts by explicit length in both directions, so zero bytes inside a text survive, and words
 * the refusal for the first character above U+00FF.
 */
#include "latin1.h"

#include <QCoreApplication>

std::string toLatin1String(const QString& text)
{
    const QByteArray bytes = text.toLatin1();
    return std::string(bytes.constData(), size_t(bytes.size()));
}

QString fromLatin1String(const std::string& text)
{
    return QString::fromLatin1(text.data(), int(text.size()));
}

QString nonLatin1Message(const QString& text)
{
    for (int i = 0; i < text.size(); ++i) {
        if (text[i].unicode() <= 0xFF)
            continue;
        // A character beyond U+FFFF fills two code units, so both are quoted and joined: D83D DE00
        // is reported as U+1F600. A lone surrogate is reported by its own code.
        const bool pair = text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate();
        const uint code = pair ? QChar::surrogateToUcs4(text[i], text[i + 1]) : text[i].unicode();
        return QCoreApplication::translate("Latin1", "\"%1\" (U+%2) cannot be stored: maps and game scripts hold "
                                                      "Latin-1 characters only.")
            .arg(text.mid(i, pair ? 2 : 1), QStringLiteral("%1").arg(code, 4, 16, QLatin1Char('0')).toUpper());
    }
    return QString();
}
