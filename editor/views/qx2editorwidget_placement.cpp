#include "qx2editorwidget.h"

#include "map.h"
#include "mapundocommand.h"
#include "tileplacement.h"

void QX2EditorWidget::putTile(const qx2::Tile& tile, int x, int y, CombineMode mode)
{
    auto clue = TilePlacement::ClueKept;
    writeCell(x, y, [&](qx2::Tile& cell) { clue = TilePlacement::Place(cell, tile, mode); });
    // Heard once the cell is written: the slots open edits of their own.
    switch (clue) {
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

qx2::Tile* QX2EditorWidget::keptCell(int x, int y)
{
    if (!map)
        return nullptr;
    qx2::Tile& cell = map->mapData.tileAt(x, y);
    if (pendingEdit)
        pendingEdit->keepCell(y * map->mapData.width + x);
    return &cell;
}

void QX2EditorWidget::writeCell(int x, int y, const qx2::Tile& stack)
{
    writeCell(x, y, [&stack](qx2::Tile& cell) { cell = stack; });
}

void QX2EditorWidget::changeLayer(qx2::Tile& layer, const std::function<bool(qx2::Tile&)>& change)
{
    const int index = cellIndexOf(layer);
    if (index >= 0) {
        writeCell(index % map->mapData.width, index / map->mapData.width, [&](qx2::Tile& cell) { change(cell); });
        return;
    }
    // A lower layer or a stack outside the map: no cell to name.
    if (pendingEdit)
        pendingEdit->keepWhole();
    if (change(layer)) {
        dirty = true;
        update();
    }
}

void QX2EditorWidget::addWire(qx2::Tile& tile, qx2::Tile::Direction direction)
{
    changeLayer(tile, [direction](qx2::Tile& layer) { return TilePlacement::AddWire(layer, direction); });
}

void QX2EditorWidget::addWireTunnel(qx2::Tile& tile, qx2::Tile::Direction direction)
{
    changeLayer(tile, [direction](qx2::Tile& layer) { return TilePlacement::AddWireTunnel(layer, direction); });
}

void QX2EditorWidget::delWire(qx2::Tile& tile, qx2::Tile::Direction direction)
{
    changeLayer(tile, [direction](qx2::Tile& layer) { return TilePlacement::DelWire(layer, direction); });
}
