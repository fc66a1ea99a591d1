#pragma once

#include "tile.h"

#include <initializer_list>

struct StackLayer {
    int type;
    int direction = qx2::Tile::North;
    int tileFlags = 0;
    uint32_t modifier = 0;
};

// A stack from the top down, exactly as listed; a last layer whose type
// has a lower layer stands on a plain Floor.
inline qx2::Tile Stack(std::initializer_list<StackLayer> layers)
{
    qx2::Tile top;
    qx2::Tile* t = &top;
    bool first = true;
    for (const StackLayer& layer : layers) {
        if (!first) {
            t->lower = new qx2::Tile;
            t = t->lower;
        }
        first = false;
        t->type = uint8_t(layer.type);
        t->direction = uint8_t(layer.direction);
        t->tileFlags = uint8_t(layer.tileFlags);
        t->modifier = layer.modifier;
    }
    t->checkLower();
    return top;
}
