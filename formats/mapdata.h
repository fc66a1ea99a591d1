#pragma once

#include "tile.h"

#include <cstdint>
#include <memory>
#include <utility>

namespace qxl {
class LevelData;
class Stream;
}

namespace qx2 {

// The rectangular grid of a map: at most 255 by 255 cells, each the top
// of its own tile stack, stored row by row.
class MapData {
public:
    MapData() = default;
    MapData(const MapData& other);
    MapData& operator=(const MapData& other);
    ~MapData() = default;

    // Throws std::out_of_range outside the grid.
    Tile& tileAt(int x, int y);
    const Tile& tileAt(int x, int y) const;

    void resize(uint8_t newWidth, uint8_t newHeight);
    void copyFrom(const MapData& source, int sx, int sy, int dx, int dy, int w, int h);
    void importFrom(const qxl::LevelData* level, bool crop);

    // size: the bytes that hold the grid in the stream.
    void read(qxl::Stream* stream, unsigned long size);
    void write(qxl::Stream* stream) const;

    std::pair<int, int> countQuibs() const;  // required, total
    std::pair<int, int> countPoints() const; // points, doublers

    uint8_t width = 0;
    uint8_t height = 0;
    std::unique_ptr<Tile[]> tiles; // null while the grid has no cells
};

}
