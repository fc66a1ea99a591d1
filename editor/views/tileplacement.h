#pragma once

#include "tile.h"

// The rules by which a drawn tile combines with the stack already in a
// cell, kept apart from the widget so that they act on plain stacks.
namespace TilePlacement {

// Same values as QX2EditorWidget::CombineMode; anything else is smart.
enum Mode {
    Smart = 0,
    Merge = 1,
    Replace = 2,
};

// What a placement did to the cell's Clue terrain.
enum ClueChange {
    ClueKept,
    ClueAdded,
    ClueDeleted,
};

// Combines tile into the stack of one cell and keeps the derived fields
// of train tracks right.
ClueChange Place(qx2::Tile& cell, const qx2::Tile& tile, int mode);

// Wire bits of one side on the terrain of the stack holding layer; false
// when the terrain has no wires or the side is not 0-3.
bool AddWire(qx2::Tile& layer, int direction);
bool AddWireTunnel(qx2::Tile& layer, int direction);
bool DelWire(qx2::Tile& layer, int direction);

}
