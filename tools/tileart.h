#pragma once

#include <QImage>

class QPainter;

// Draws the graphics of the default tileset. Every graphic is drawn in a
// 32 x 32 unit square; the sheet scales it to the requested tile size.
class TileArt {
public:
    // The whole sheet: 16 columns of 16 graphics, read column by column.
    static QImage sheet(int tileSize);
    // One graphic into the unit square at the painter's origin.
    static void draw(QPainter& painter, int index, int tileSize);
};
