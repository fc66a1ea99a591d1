#pragma once

#include <cstdint>

namespace qxl {

class Stream;

// A cell of a first-release level grid.
struct LevelPoint {
    int32_t x;
    int32_t y;

    bool operator==(const LevelPoint& other) const { return x == other.x && y == other.y; }
    bool operator!=(const LevelPoint& other) const { return !(*this == other); }
};

// The two 32 by 32 layers of first-release tile codes, cell (x, y) at x + 32 * y.
class LevelMap {
public:
    static constexpr int Width = 32;
    static constexpr int Height = 32;
    static constexpr int Cells = Width * Height;

    LevelMap();

    void copyFrom(const LevelMap& source, int srcX, int srcY, int destX, int destY,
                  int width, int height);
    void push(int x, int y, uint8_t tile);
    uint8_t pop(int x, int y);
    LevelPoint findNext(int x, int y, uint8_t tile) const;

    long read(Stream* stream);
    long write(Stream* stream) const;

    uint8_t top[Cells];
    uint8_t bottom[Cells];
};

}
