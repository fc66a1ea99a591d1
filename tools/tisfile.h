#pragma once

// The bytes of a .tis file: magic, name, description, tile size, two empty
// extra blocks and the PNG sheet, every length a 32-bit little-endian word.

#include <QByteArray>
#include <QString>

inline void Append32(QByteArray& out, quint32 value)
{
    for (int shift = 0; shift < 32; shift += 8)
        out.append(char((value >> shift) & 0xFF));
}

inline void AppendText(QByteArray& out, const QString& text)
{
    const QByteArray utf8 = text.toUtf8();
    Append32(out, quint32(utf8.size()));
    out.append(utf8);
}

inline QByteArray TilesetBytes(const QString& name, const QString& description, int tileSize,
                               const QByteArray& png)
{
    QByteArray out("QXTILE02");
    AppendText(out, name);
    AppendText(out, description);
    out.append(char(tileSize));
    Append32(out, 0); // first extra block
    Append32(out, 0); // second extra block
    Append32(out, quint32(png.size()));
    out.append(png);
    return out;
}
