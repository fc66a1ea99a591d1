#pragma once

#include "tile.h"

#include <cstdint>

namespace qx2 {

// One first-release tile code as a second-release layer, with a default
// Floor below it when its type carries a lower layer. A quib code takes the
// counter's value and decrements it: required while the value is above 0,
// extra after that.
Tile convertTile(uint8_t code, int& quibCounter);

}
