#include "qx2editorwidget.h"

#include "drawshapes.h"
#include "map.h"
#include "pathmaker.h"
#include "tileplacement.h"

using qx2::Tile;

void QX2EditorWidget::pathStep(const QPoint& cell, const Tile& drawn, CombineMode mode)
{
    const Tile before(map->mapData.tileAt(cell.x(), cell.y()));
    auto put = [&](const Tile& tile, const QPoint& at) { putTile(tile, at.x(), at.y(), mode); };
    auto bottomAt = [&](const QPoint& at) -> const Tile& {
        return map->mapData.tileAt(at.x(), at.y()).bottom();
    };

    // The first cell, or a path whose origin the tool switch took away.
    if (cell == origin || !inMap(origin)) {
        put(drawn, cell);
        lastPathDirection = -1;
        origin = cell;
        pathCellBefore = before;
        return;
    }

    const int direction = DrawShapes::StepDirection(origin, cell);
    Tile laid = PathMaker::LaidTile(drawn, direction);
    if (PathMaker::IsForceFloor(drawn.type)) {
        const int under = before.bottom().type;
        const bool vertical = laid.type == Tile::ForceN || laid.type == Tile::ForceS;
        // Two force floors crossing at right angles make plain ice.
        const bool crossing = vertical ? under == Tile::ForceE || under == Tile::ForceW
                                       : under == Tile::ForceN || under == Tile::ForceS;
        if (crossing) {
            Tile ice;
            ice.type = Tile::Ice;
            put(ice, cell);
        } else {
            put(laid, cell);
        }
        if (bottomAt(origin).type != Tile::Ice)
            put(laid, origin);
    } else if (drawn.type == Tile::Ice && lastPathDirection != -1) {
        put(laid, cell);
        laid.type = uint8_t(PathMaker::IceCorner(lastPathDirection, direction));
        put(laid, origin);
    } else if (PathMaker::IsLaidTrack(drawn)) {
        put(laid, cell);
        if (PathMaker::IsLaidTrack(bottomAt(origin))) {
            // The straight piece laid there gives way to the curve, added
            // to what the cell held before the path came.
            restoreCell(origin, pathCellBefore);
            laid.modifier = PathMaker::TrackCurve(lastPathDirection, direction, laid.modifier);
            put(laid, origin);
        }
    } else {
        put(laid, cell);
        put(laid, origin);
    }
    origin = cell;
    lastPathDirection = direction;
    pathCellBefore = before;
}

// Puts a cell back as it was. Bringing back a Clue is reported like any
// placement that makes one: the notes get its section again, so that the
// track laid over it next removes that section and no other tile's.
void QX2EditorWidget::restoreCell(const QPoint& cell, const Tile& stack)
{
    const bool wasClue = map->mapData.tileAt(cell.x(), cell.y()).isClue();
    writeCell(cell.x(), cell.y(), stack);
    const bool isClue = map->mapData.tileAt(cell.x(), cell.y()).isClue();
    if (isClue && !wasClue)
        emit clueAdded(cell.x(), cell.y());
    else if (wasClue && !isClue)
        emit clueDeleted(cell.x(), cell.y());
}
