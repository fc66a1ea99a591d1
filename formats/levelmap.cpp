/*
 * Stores and edits the two tile layers of a level, which share one cell index. Edits outside the
 * grid are ignored, and reading or writing handles the whole top layer before the bottom one.
 */
#include "levelmap.h"

#include "stream.h"

#include <cstring>

namespace {

bool OnGrid(int x, int y)
{
    return x >= 0 && x < qxl::LevelMap::Width && y >= 0 && y < qxl::LevelMap::Height;
}

}

qxl::LevelMap::LevelMap()
{
    memset(top, 0, sizeof(top));
    memset(bottom, 0, sizeof(bottom));
}

void qxl::LevelMap::copyFrom(const LevelMap& source, int srcX, int srcY, int destX, int destY,
                             int width, int height)
{
    // Only the two start cells must be on the grid; the size is then cut to fit both maps. A width
    // of 10 at destX 28 becomes 4, and a negative size copies nothing.
    if (!OnGrid(srcX, srcY) || !OnGrid(destX, destY))
        return;
    if (width > Width - destX)
        width = Width - destX;
    if (width > Width - srcX)
        width = Width - srcX;
    if (height > Height - destY)
        height = Height - destY;
    if (height > Height - srcY)
        height = Height - srcY;

    // Copying within one map must see the cells as they were before.
    const LevelMap original = source;
    for (int j = 0; j < height; ++j) {
        for (int i = 0; i < width; ++i) {
            const int from = (srcX + i) + Width * (srcY + j);
            const int to = (destX + i) + Width * (destY + j);
            top[to] = original.top[from];
            bottom[to] = original.bottom[from];
        }
    }
}

// The previous bottom tile is lost, since a cell holds just two.
void qxl::LevelMap::push(int x, int y, uint8_t tile)
{
    if (!OnGrid(x, y))
        return;
    const int cell = x + Width * y;
    bottom[cell] = top[cell];
    top[cell] = tile;
}

// Off the grid the result is 0, which cannot be told apart from a real tile of code 0.
uint8_t qxl::LevelMap::pop(int x, int y)
{
    if (!OnGrid(x, y))
        return 0;
    const int cell = x + Width * y;
    const uint8_t tile = top[cell];
    top[cell] = bottom[cell];
    bottom[cell] = 0;
    return tile;
}

qxl::LevelPoint qxl::LevelMap::findNext(int x, int y, uint8_t tile) const
{
    if (!OnGrid(x, y))
        return { -1, -1 };
    const int start = x + Width * y;
    // Starts after the given cell and wraps around, testing that cell last. From (31, 31), index
    // 1023, the first cell tested is 1024 % 1024 = 0.
    for (int step = 1; step <= Cells; ++step) {
        const int cell = (start + step) % Cells;
        if (top[cell] == tile || bottom[cell] == tile)
            return { cell % Width, cell / Width };
    }
    return { -1, -1 };
}

long qxl::LevelMap::read(Stream* stream)
{
    const long start = stream->tell();
    stream->readRLE(top, Cells);
    stream->readRLE(bottom, Cells);
    return stream->tell() - start;
}

long qxl::LevelMap::write(Stream* stream) const
{
    long written = stream->writeRLE(top, Cells);
    written += stream->writeRLE(bottom, Cells);
    return written;
}
