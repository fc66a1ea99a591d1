/*
 * Paints two overlapping tiles, the lower one offset by half a tile to the right and down. Each
 * setter stores its value and schedules a repaint.
 */
#include "layerwidget.h"

#include "qx2etileset.h"

#include <QPainter>

using qx2::Tile;

LayerWidget::LayerWidget(QWidget* parent)
    : QFrame(parent, Qt::WindowFlags())
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QSize LayerWidget::sizeHint() const
{
    if (!tileset)
        return QSize();
    const int s = int(tileset->tileSize * tileset->displayScale);
    // One tile plus the half-tile offset: a 32-pixel tile needs 48 pixels each way.
    const int w = (3 * s) / 2;
    return QSize(w, w);
}

void LayerWidget::setTileset(QX2ETileset* newTileset)
{
    tileset = newTileset;
    if (tileset)
        resize(sizeHint());
    updateGeometry();
    update();
}

void LayerWidget::setUpper(const Tile& tile)
{
    upperTile = tile;
    update();
}

void LayerWidget::setLower(const Tile& tile)
{
    lowerTile = tile;
    update();
}

void LayerWidget::paintEvent(QPaintEvent* event)
{
    QFrame::paintEvent(event);
    if (!tileset)
        return;
    QPainter painter(this);
    painter.scale(tileset->displayScale, tileset->displayScale);
    const int half = tileset->tileSize / 2;
    // The lower tile is drawn first so that the upper one covers the overlap.
    tileset->drawAt(painter, half, half, &lowerTile, false);
    tileset->drawAt(painter, 0, 0, &upperTile, false);
}
