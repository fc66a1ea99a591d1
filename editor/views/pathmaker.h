#pragma once

#include "tile.h"

// The tiles that the path maker lays, by the direction of travel.
namespace PathMaker {

// The drawing tile turned to travel in direction.
qx2::Tile LaidTile(const qx2::Tile& drawn, int direction);

// What a cell where the path went from direction previous to next gets:
// the ice corner (plain Ice when it went straight or reversed) and the
// track curve (straight when there is no turn).
int IceCorner(int previous, int next);
uint32_t TrackCurve(int previous, int next, uint32_t straight);

bool IsForceFloor(int type);
bool IsLaidTrack(const qx2::Tile& tile);

}
