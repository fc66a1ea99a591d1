#pragma once

#include "tile.h"

#include <cstddef>
#include <cstdint>
#include <vector>

// One layer of a hand-built stack.
struct Layer {
    int type;
    int direction = qx2::Tile::North;
    int tileFlags = 0;
    uint32_t modifier = 0;
};
using Layers = std::vector<Layer>;

// Where a stack ends when its last listed layer is of a type with a lower
// layer: on a plain Floor, or with no lower layer at all, as a damaged or
// half-built stack would.
enum class StackBase { Floor, AsListed };

// A stack from the top down, exactly as listed, ending as base says.
inline qx2::Tile Stack(const Layers& layers, StackBase base = StackBase::Floor)
{
    qx2::Tile top;
    qx2::Tile* t = &top;
    for (std::size_t i = 0; i < layers.size(); ++i) {
        if (i > 0) {
            t->lower = new qx2::Tile;
            t = t->lower;
        }
        t->type = uint8_t(layers[i].type);
        t->direction = uint8_t(layers[i].direction);
        t->tileFlags = uint8_t(layers[i].tileFlags);
        t->modifier = layers[i].modifier;
    }
    if (base == StackBase::Floor)
        t->checkLower();
    return top;
}
