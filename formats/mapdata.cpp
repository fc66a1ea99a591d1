/*
 * Keeps the cells of a map in one row-by-row array whose entries are the top tiles of stacks
 * linked through below(). Copying, resizing, reading and writing go cell by cell, while the two
 * counts walk down every layer. A grid without cells has a null array, so the array is tested
 * before cells are visited. Replacement grids for assignment and resizing are built completely
 * before the old one is let go.
 */
#include "mapdata.h"

#include "errors.h"
#include "stream.h"

#include <algorithm>
#include <stdexcept>

using qx2::MapData;
using qx2::Tile;

namespace {

// Zero when either side is zero, which callers use as the test for an empty grid; at most 255 *
// 255 = 65025.
size_t CellCount(int width, int height)
{
    return size_t(width) * size_t(height);
}

[[noreturn]] void ThrowParseError()
{
    throw qxl::FormatError(qxl::ExceptionText("Failed to parse map data"));
}

// Visits each stack from the top tile down, cell by cell in row order. A 2 by 2 grid with one
// stack of three and three single tiles gives 6 visits.
template <typename Visit>
void ForEachLayer(const MapData& grid, Visit visit)
{
    if (!grid.tiles)
        return;
    const size_t cells = CellCount(grid.width, grid.height);
    for (size_t i = 0; i < cells; ++i) {
        for (const Tile* t = &grid.tiles[i]; t; t = t->below())
            visit(*t);
    }
}

}

MapData::MapData(const MapData& other)
    : width(other.width)
    , height(other.height)
{
    const size_t cells = CellCount(width, height);
    if (!other.tiles || cells == 0)
        return;
    tiles.reset(new Tile[cells]);
    for (size_t i = 0; i < cells; ++i)
        tiles[i] = other.tiles[i];
}

MapData& MapData::operator=(const MapData& other)
{
    if (this == &other)
        return *this;
    // The copy is made first, so if it throws, this grid is unchanged.
    MapData copy(other);
    width = copy.width;
    height = copy.height;
    tiles = std::move(copy.tiles);
    return *this;
}

Tile& MapData::tileAt(int x, int y)
{
    return const_cast<Tile&>(static_cast<const MapData*>(this)->tileAt(x, y));
}

// The sides are checked separately because a bad x could still give an index inside the array: in
// a grid 10 wide, (12, 0) would land on (2, 1).
const Tile& MapData::tileAt(int x, int y) const
{
    if (!tiles || x < 0 || x >= width || y < 0 || y >= height)
        throw std::out_of_range("Map index out of bounds");
    return tiles[size_t(x) + size_t(y) * width];
}

// Keeps the top left part; cells beyond the old size are default tiles. Going from 10 by 10 to 5
// by 12 keeps 5 columns of 10 rows. A zero on either side empties the grid and sets both sides to
// zero.
void MapData::resize(uint8_t newWidth, uint8_t newHeight)
{
    if (newWidth == 0 || newHeight == 0) {
        tiles.reset();
        width = height = 0;
        return;
    }
    std::unique_ptr<Tile[]> resized(new Tile[CellCount(newWidth, newHeight)]);
    if (tiles) {
        const int keepWidth = std::min(newWidth, width);
        const int keepHeight = std::min(newHeight, height);
        for (int y = 0; y < keepHeight; ++y) {
            for (int x = 0; x < keepWidth; ++x)
                resized[size_t(x) + size_t(y) * newWidth] = tiles[size_t(x) + size_t(y) * width];
        }
    }
    tiles = std::move(resized);
    width = newWidth;
    height = newHeight;
}

// The start must lie inside both grids, otherwise nothing is copied; only the far edges are
// clipped. With w = 10 and dx = 28 in a grid 32 wide, at most 4 columns are copied. A zero or
// negative w or h copies nothing.
void MapData::copyFrom(const MapData& source, int sx, int sy, int dx, int dy, int w, int h)
{
    if (&source == this) {
        // Overlapping rectangles of one grid would read cells already written.
        const MapData copy(source);
        copyFrom(copy, sx, sy, dx, dy, w, h);
        return;
    }
    if (!tiles || !source.tiles)
        return;
    if (sx < 0 || sy < 0 || sx >= source.width || sy >= source.height)
        return;
    if (dx < 0 || dy < 0 || dx >= width || dy >= height)
        return;
    w = std::min({ w, width - dx, source.width - sx });
    h = std::min({ h, height - dy, source.height - sy });
    for (int i = 0; i < w; ++i) {
        for (int j = 0; j < h; ++j)
            tileAt(dx + i, dy + j) = source.tileAt(sx + i, sy + j);
    }
}

void MapData::read(qxl::Stream* stream, unsigned long size)
{
    const long start = stream->tell();
    // Cleared before the size check, so a field that is too long for the stream leaves an empty
    // grid behind.
    tiles.reset();
    width = height = 0;
    if (size > (unsigned long)stream->remaining())
        qxl::ThrowReadPastEnd();
    const unsigned long end = (unsigned long)start + size;

    const uint8_t newWidth = stream->read8();
    const uint8_t newHeight = stream->read8();
    width = newWidth;
    height = newHeight;
    const size_t cells = CellCount(width, height);
    if (cells == 0) {
        // Without cells, the field must be just the two size bytes.
        if ((unsigned long)stream->tell() != end)
            ThrowParseError();
        return;
    }
    tiles.reset(new Tile[cells]);
    for (size_t y = 0; y < height; ++y) {
        for (size_t x = 0; x < width; ++x)
            tiles[x + y * width].read(stream);
        // Stop as soon as the cells run past their field.
        if ((unsigned long)stream->tell() > end)
            ThrowParseError();
    }
    // The row loop catches cells that run past the field; this catches bytes left over after the
    // last cell.
    if ((unsigned long)stream->tell() != end)
        ThrowParseError();
}

// An empty grid is written as its two size bytes alone, the form read() accepts for a grid without
// cells.
void MapData::write(qxl::Stream* stream) const
{
    stream->write8(width);
    stream->write8(height);
    if (!tiles)
        return;
    const size_t cells = CellCount(width, height);
    for (size_t i = 0; i < cells; ++i)
        tiles[i].write(stream);
}

// Buried tiles count like top ones. Two ICQuib, one ToggleBomb and one ExtraICQuib give 3 required
// and 4 in total.
std::pair<int, int> MapData::countQuibs() const
{
    int required = 0;
    int total = 0;
    ForEachLayer(*this, [&](const Tile& t) {
        // A toggle bomb turns into a toggle quib when the greens are toggled.
        if (t.type == Tile::ICQuib || t.type == Tile::ToggleBomb || t.type == Tile::ToggleICQuib) {
            ++required;
            ++total;
        } else if (t.type == Tile::ExtraICQuib) {
            ++total;
        }
    });
    return { required, total };
}

// Doublers are counted but not applied to the sum: two 100 flags, one 10 flag and one 2x flag give
// 210 points and 1 doubler.
std::pair<int, int> MapData::countPoints() const
{
    int points = 0;
    int doublers = 0;
    ForEachLayer(*this, [&](const Tile& t) {
        switch (t.type) {
        case Tile::PointFlag10:
            points += 10;
            break;
        case Tile::PointFlag100:
            points += 100;
            break;
        case Tile::PointFlag1000:
            points += 1000;
            break;
        case Tile::PointFlag2x:
            ++doublers;
            break;
        default:
            break;
        }
    });
    return { points, doublers };
}
