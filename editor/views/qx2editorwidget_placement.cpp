#include "qx2editorwidget.h"

#include "map.h"
#include "tileplacement.h"

void QX2EditorWidget::putTile(const qx2::Tile& tile, int x, int y, CombineMode mode)
{
    placeTile(tile, x, y, mode);
    updateCell(x, y);
}

// putTile without the repaint, for callers that change many cells.
void QX2EditorWidget::placeTile(const qx2::Tile& tile, int x, int y, CombineMode mode)
{
    if (!map)
        return;
    // Throws for a cell outside the map before anything changes.
    qx2::Tile& cell = map->mapData.tileAt(x, y);
    aboutToChange(x, y);
    switch (TilePlacement::Place(cell, tile, mode)) {
    case TilePlacement::ClueAdded:
        emit clueAdded(x, y);
        break;
    case TilePlacement::ClueDeleted:
        emit clueDeleted(x, y);
        break;
    case TilePlacement::ClueKept:
        break;
    }
}

void QX2EditorWidget::addWire(qx2::Tile& tile, qx2::Tile::Direction direction)
{
    aboutToChangeLayer(tile);
    if (TilePlacement::AddWire(tile, direction))
        updateLayer(tile);
}

void QX2EditorWidget::addWireTunnel(qx2::Tile& tile, qx2::Tile::Direction direction)
{
    aboutToChangeLayer(tile);
    if (TilePlacement::AddWireTunnel(tile, direction))
        updateLayer(tile);
}

void QX2EditorWidget::delWire(qx2::Tile& tile, qx2::Tile::Direction direction)
{
    aboutToChangeLayer(tile);
    if (TilePlacement::DelWire(tile, direction))
        updateLayer(tile);
}

// Repaints the cell whose top is layer; any other layer, of which the
// cell is not known, repaints the whole map.
void QX2EditorWidget::updateLayer(const qx2::Tile& layer)
{
    const int index = cellIndexOf(layer);
    if (index >= 0) {
        updateCell(index % map->mapData.width, index / map->mapData.width);
        return;
    }
    dirty = true;
    update();
}
