#pragma once

#include "tile.h"

#include <cstddef>
#include <vector>

// One layer of a hand-built stack, listed from the top down.
struct Layer {
    int type;
    int direction = qx2::Tile::North;
    int tileFlags = 0;
    uint32_t modifier = 0;
};
using Layers = std::vector<Layer>;

// Builds a stack from the top down, exactly as listed: no layer is added.
inline qx2::Tile Stack(const Layers& layers)
{
    qx2::Tile top;
    qx2::Tile* t = &top;
    for (size_t i = 0; i < layers.size(); ++i) {
        if (i > 0) {
            t->lower = new qx2::Tile;
            t = t->lower;
        }
        t->type = uint8_t(layers[i].type);
        t->direction = uint8_t(layers[i].direction);
        t->tileFlags = uint8_t(layers[i].tileFlags);
        t->modifier = layers[i].modifier;
    }
    return top;
}
