#pragma once

namespace qx2 {

class Map;

// The editor's toggle action: every ToggleDoorClosed and ToggleDoorOpen
// trade places, and so do every ToggleBomb and ToggleICQuib, on every
// layer of every cell.
void ToggleGreens(Map* map);

}
