#pragma once

// The index-coded tileset, loaded from a real .tis file, for the map view's
// tests and benchmark: every pixel names its graphic (red) and its place in
// the graphic (green = column, blue = row).

#include "indexcodedsheet.h"
#include "qx2etileset.h"
#include "tisfile.h"

#include <QBuffer>
#include <QFile>
#include <QTemporaryDir>

#include <memory>

namespace fixture {

// Null when it cannot be written or loaded.
inline std::unique_ptr<QX2ETileset> IndexCodedTileset(int tileSize)
{
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    IndexCodedSheet(tileSize).save(&buffer, "PNG");
    const QByteArray bytes = TilesetBytes("Index-coded", "Test tiles", tileSize, png);

    QTemporaryDir dir;
    const QString path = dir.filePath("coded.tis");
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        return nullptr;
    file.close();
    auto tileset = std::make_unique<QX2ETileset>();
    if (!tileset->load(path))
        return nullptr;
    return tileset;
}

// The colour the index-coded tileset puts at (x, y) of a graphic.
inline QRgb Coded(int graphic, int x, int y)
{
    return qRgb(graphic, x, y);
}

}
