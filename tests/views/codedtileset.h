#pragma once

#include "qx2etileset.h"

#include "../../tools/indexcodedsheet.h"

#include <QBuffer>
#include <QFile>
#include <QTemporaryDir>

// A tileset loaded from the index-coded sheet: the red channel of a drawn
// pixel names the graphic, green and blue the pixel inside it.
class CodedTileset {
public:
    explicit CodedTileset(int tileSize = 32, double scale = 1.0)
    {
        QByteArray sheet;
        QBuffer buffer(&sheet);
        buffer.open(QIODevice::WriteOnly);
        IndexCodedSheet(tileSize).save(&buffer, "PNG");

        const QByteArray name("Coded");
        QByteArray bytes("QXTILE02");
        bytes += Le32(quint32(name.size())) + name + Le32(0) + char(tileSize) + Le32(0) + Le32(0)
                 + Le32(quint32(sheet.size())) + sheet;

        const QString path = dir.filePath(QStringLiteral("coded.tis"));
        QFile file(path);
        if (file.open(QIODevice::WriteOnly))
            file.write(bytes);
        file.close();
        loaded = tileset.load(path);
        tileset.displayScale = scale;
    }

    QTemporaryDir dir;
    QX2ETileset tileset;
    bool loaded = false;

private:
    static QByteArray Le32(quint32 value)
    {
        QByteArray out;
        for (int shift = 0; shift < 32; shift += 8)
            out.append(char((value >> shift) & 0xFF));
        return out;
    }
};
