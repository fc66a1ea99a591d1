/*
 * Swaps the two toggle door states, and ToggleBomb with ToggleICQuib, by one pass over each cell's
 * stack.
 */
#include "togglegreens.h"

#include "map.h"

void qx2::ToggleGreens(Map* map)
{
    MapData& grid = map->mapData;
    for (int y = 0; y < grid.height; ++y) {
        for (int x = 0; x < grid.width; ++x) {
            for (Tile* t = &grid.tileAt(x, y); t; t = t->below()) {
                switch (t->type) {
                case Tile::ToggleDoorClosed:
                    t->type = Tile::ToggleDoorOpen;
                    break;
                case Tile::ToggleDoorOpen:
                    t->type = Tile::ToggleDoorClosed;
                    break;
                case Tile::ToggleBomb:
                    t->type = Tile::ToggleICQuib;
                    break;
                case Tile::ToggleICQuib:
                    t->type = Tile::ToggleBomb;
                    break;
                default:
                    // Continues the layer loop, not the switch, so checkLower() runs only after a
                    // type has changed and before below() is asked for the next layer.
                    continue;
                }
                t->checkLower();
            }
        }
    }
}
