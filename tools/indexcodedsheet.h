#pragma once

#include <QImage>

// A tileset sheet for rendering tests: every pixel of graphic i is opaque
// with red = i, green = its column and blue = its row inside the graphic,
// so a pixel read back names the graphic and the source pixel drawn there.
inline QImage IndexCodedSheet(int tileSize)
{
    QImage sheet(16 * tileSize, 16 * tileSize, QImage::Format_ARGB32);
    for (int index = 0; index < 256; ++index) {
        const int left = (index / 16) * tileSize;
        const int top = (index % 16) * tileSize;
        for (int y = 0; y < tileSize; ++y) {
            for (int x = 0; x < tileSize; ++x)
                sheet.setPixel(left + x, top + y, qRgb(index, x, y));
        }
    }
    return sheet;
}
