#pragma once

#include <QPoint>

#include <cstdint>

namespace qx2 {

class MapData;
class Tile;

// The predicted next step of a creature: a direction nibble (a
// Tile::Direction, or MoveNone) and flag bits. Bit 0x08 is never set.
enum MoveState : uint8_t {
    MoveDirectionMask = 0x0F,
    MoveNone = 4,       // not predicted, or every way is blocked
    MoveTrapped = 0x10, // standing on a Trap
    MoveDestroyed = 0x20,
    MoveTeleport = 0x40,
};

// Where the creature layer standing at (x, y) goes next, from the map
// alone. The layer need not be in the grid (a path passes turned copies).
// Throws std::out_of_range when (x, y) is outside the grid.
MoveState CheckMove(const MapData& grid, const Tile* creature, int x, int y);

// Turns the layer to the state's direction; no step leaves it as it is.
void TurnCreature(Tile* creature, MoveState state);

// The cell one step from position in the state's direction.
QPoint AdvanceCreature(const QPoint& position, MoveState state);

}
