// Conversion of a first-release level into second-release map cells.
#include "levelimport.h"

#include "leveldata.h"
#include "levelmap.h"
#include "map.h"
#include "mapdata.h"

#include <algorithm>
#include <cstring>

using qx2::Tile;

namespace {

// What one first-release code turns into; convertTile() copies the three values into a Tile.
struct Conversion {
    uint8_t type;
    uint8_t direction;
    uint8_t tileFlags;
};

// For types without a facing of their own; North is just the filler direction.
constexpr Conversion Plain(uint8_t type)
{
    return { type, Tile::North, 0 };
}

constexpr Conversion Facing(uint8_t type, uint8_t direction)
{
    return { type, direction, 0 };
}

// Every panel code becomes the same tile type, and the flags tell which sides have a panel. Code
// 0x30 combines two sides in one entry.
constexpr Conversion Panel(uint8_t flags)
{
    return { Tile::PanelCanopy, Tile::North, flags };
}

// The first release orders creature directions north, west, south, east.
#define QX1_FACINGS(type) \
    Facing(Tile::type, Tile::North), Facing(Tile::type, Tile::West), \
        Facing(Tile::type, Tile::South), Facing(Tile::type, Tile::East)

// Codes 0x00-0x6F; every later code has no counterpart. The quib code 0x02
// is numbered by convertTile and only holds a placeholder here.
constexpr Conversion Conversions[] = {
    /* 0x00 */ Plain(Tile::Floor), Plain(Tile::Wall), Plain(Tile::ICQuib), Plain(Tile::Water),
    /* 0x04 */ Plain(Tile::Fire), Plain(Tile::InvisibleWall), Panel(Tile::PanelN),
    Panel(Tile::PanelW),
    /* 0x08 */ Panel(Tile::PanelS), Panel(Tile::PanelE), Plain(Tile::DirtBlock), Plain(Tile::Dirt),
    /* 0x0C */ Plain(Tile::Ice), Plain(Tile::ForceS), QX1_FACINGS(DirtBlock),
    /* 0x12 */ Plain(Tile::ForceN), Plain(Tile::ForceE), Plain(Tile::ForceW), Plain(Tile::Exit),
    /* 0x16 */ Plain(Tile::BlueDoor), Plain(Tile::RedDoor), Plain(Tile::GreenDoor),
    Plain(Tile::YellowDoor),
    /* 0x1A */ Plain(Tile::IceSE), Plain(Tile::IceSW), Plain(Tile::IceNW), Plain(Tile::IceNE),
    /* 0x1E */ Plain(Tile::BlueBlockFloor), Plain(Tile::BlueBlockWall), Plain(Tile::NoTile),
    /* 0x21 */ Plain(Tile::ToolThief), Plain(Tile::Socket), Plain(Tile::ToggleDoorButton),
    Plain(Tile::CloneButton),
    /* 0x25 */ Plain(Tile::ToggleDoorClosed), Plain(Tile::ToggleDoorOpen), Plain(Tile::TrapButton),
    Plain(Tile::BlueTankButton), Plain(Tile::BlueTeleport),
    /* 0x2A */ Plain(Tile::RedBomb), Plain(Tile::Trap), Plain(Tile::AppearingWall),
    Plain(Tile::Gravel), Plain(Tile::PopUpWall), Plain(Tile::Clue),
    /* 0x30 */ Panel(Tile::PanelE | Tile::PanelS), Plain(Tile::QX1CloningMachine),
    Plain(Tile::ForceRandom),
    /* 0x33 */ Plain(Tile::NoTile), Plain(Tile::NoTile), Plain(Tile::NoTile), Plain(Tile::NoTile),
    Plain(Tile::NoTile),
    /* 0x38 */ Plain(Tile::IceBlock), Plain(Tile::NoTile), Plain(Tile::NoTile),
    Plain(Tile::NoTile), Plain(Tile::NoTile), Plain(Tile::NoTile), Plain(Tile::NoTile),
    Plain(Tile::NoTile),
    /* 0x40 */ QX1_FACINGS(Ant), QX1_FACINGS(FireBox),
    /* 0x48 */ QX1_FACINGS(BouncyBall), QX1_FACINGS(BlueTank),
    /* 0x50 */ QX1_FACINGS(Ship), QX1_FACINGS(AngryTeeth),
    /* 0x58 */ QX1_FACINGS(Walker), QX1_FACINGS(Blob),
    /* 0x60 */ QX1_FACINGS(Centipede),
    /* 0x64 */ Plain(Tile::BlueKey), Plain(Tile::RedKey), Plain(Tile::GreenKey),
    Plain(Tile::YellowKey),
    /* 0x68 */ Plain(Tile::Flippers), Plain(Tile::FireBoots), Plain(Tile::IceCleats),
    Plain(Tile::MagnoShoes),
    /* 0x6C */ QX1_FACINGS(PlayerQuib),
};

#undef QX1_FACINGS

// The code is the array index, so a missing or extra entry would shift all codes after it. Code
// 0x41, for example, is the second of the four Ant entries and gives an Ant facing West.
static_assert(sizeof(Conversions) / sizeof(Conversions[0]) == 0x70,
              "one conversion per first-release code up to 0x6F");

constexpr uint8_t QX1Quib = 0x02;

// Plain means equal to a default-constructed Tile, so a Floor that differs from it in any compared
// property counts as content and stops the cropping.
bool IsPlain(const Tile& cell)
{
    static const Tile plainFloor;
    return cell == plainFloor;
}

// A grid without columns has only plain rows. CropPlainBorder() relies on the same result from
// PlainColumn() when a wholly plain map has lost all its rows.
bool PlainRow(const qx2::MapData& grid, int y)
{
    for (int x = 0; x < grid.width; ++x) {
        if (!IsPlain(grid.tileAt(x, y)))
            return false;
    }
    return true;
}

bool PlainColumn(const qx2::MapData& grid, int x)
{
    for (int y = 0; y < grid.height; ++y) {
        if (!IsPlain(grid.tileAt(x, y)))
            return false;
    }
    return true;
}

// Cuts the plain Floor border, but never below 10 by 10: a smaller map is
// filled up with Floor on the right and at the bottom.
void CropPlainBorder(qx2::MapData& grid)
{
    // On a wholly plain map this reaches the full height. The grid then shrinks to no rows and
    // next to no columns, and the last resize builds the 10 by 10 map.
    int rows = 0;
    while (rows < grid.height && PlainRow(grid, rows))
        ++rows;
    if (rows > 0) {
        // Moving the rows up in ascending order reads each row before it is overwritten. The
        // resize afterwards drops the leftover rows at the bottom.
        for (int y = rows; y < grid.height; ++y) {
            for (int x = 0; x < grid.width; ++x)
                grid.tileAt(x, y - rows) = grid.tileAt(x, y);
        }
        grid.resize(grid.width, uint8_t(grid.height - rows));
    }

    int columns = 0;
    while (columns < grid.width && PlainColumn(grid, columns))
        ++columns;
    if (columns > 0) {
        // The same shift to the left, again ascending so that no column is overwritten before it
        // has been moved.
        for (int x = columns; x < grid.width; ++x) {
            for (int y = 0; y < grid.height; ++y)
                grid.tileAt(x - columns, y) = grid.tileAt(x, y);
        }
        grid.resize(uint8_t(grid.width - columns), grid.height);
    }

    // The first row and column always stay.
    int trailingRows = 0;
    // Trailing rows and columns are only counted here, so that a single resize can cut them and
    // apply the minimum size.
    if (grid.height >= 2) {
        for (int y = grid.height - 1; y >= 1 && PlainRow(grid, y); --y)
            ++trailingRows;
    }
    int trailingColumns = 0;
    if (grid.width >= 2) {
        for (int x = grid.width - 1; x >= 1 && PlainColumn(grid, x); --x)
            ++trailingColumns;
    }

    constexpr int MinimumSize = 10;
    // Example: content in columns 5 to 10 and rows 4 to 20 of a 32 by 32 map. The shifts leave 27
    // by 28, then 21 trailing columns and 11 trailing rows are plain. That makes 6 by 17, which is
    // widened to 10 by 17.
    grid.resize(uint8_t(std::max(grid.width - trailingColumns, MinimumSize)),
                uint8_t(std::max(grid.height - trailingRows, MinimumSize)));
}

}

Tile qx2::convertTile(uint8_t code, int& quibCounter)
{
    Tile result;
    if (code == QX1Quib) {
        // The counter is tested before it is decremented. Starting at 2, three quibs become
        // ICQuib, ICQuib and ExtraICQuib, and the counter ends at -1.
        result.type = quibCounter > 0 ? Tile::ICQuib : Tile::ExtraICQuib;
        --quibCounter;
    } else if (code < sizeof(Conversions) / sizeof(Conversions[0])) {
        result.type = Conversions[code].type;
        result.direction = Conversions[code].direction;
        result.tileFlags = Conversions[code].tileFlags;
    } else {
        result.type = Tile::NoTile;
    }
    // Called for its effect on the lower layer, not for its result. It depends on the type, so it
    // has to come after the type is set.
    result.checkLower();
    return result;
}

// Converts all 1024 cells, overwriting what the grid held before.
void qx2::MapData::importFrom(const qxl::LevelData* level, bool crop)
{
    resize(qxl::LevelMap::Width, qxl::LevelMap::Height);

    // Takes the quib count as the unsigned 16-bit word of the record, so a negative value would
    // become a large count.
    int quibCounter = uint16_t(level->quibs);
    // The order of the cells matters: one counter runs through the rows from the top left, upper
    // layer before lower, and so decides which quibs are required and which are extra.
    for (int y = 0; y < qxl::LevelMap::Height; ++y) {
        for (int x = 0; x < qxl::LevelMap::Width; ++x) {
            const int index = x + qxl::LevelMap::Width * y;
            Tile& cell = tileAt(x, y);
            cell = convertTile(level->map.top[index], quibCounter);
            // Under a terrain the lower code is never seen, so it is not
            // converted and its quibs are not numbered.
            if (Tile* under = cell.checkLower())
                *under = convertTile(level->map.bottom[index], quibCounter);
        }
    }

    // Cropping compares converted tiles, so it can run only after the whole grid is filled.
    if (crop)
        CropPlainBorder(*this);
}

// The title, hint, time limit, quib count and map cells come from the level. The other members set
// here get fixed or empty values, so nothing of a previously loaded map remains in them.
void qx2::Map::importFrom(const qxl::LevelData* level, bool crop)
{
    formatVersion = "7";
    lock.clear();
    title = level->title;
    author.clear();
    editorVersion.clear();
    clue = level->hint;
    note = "Imported by Quarnex 3.0";
    option.view = MapOption::Viewport9x9;
    option.blobPattern = MapOption::BlobDeterministic;
    option.timeLimit = uint16_t(level->timeLimit);
    // The digest is zeroed along with the replay that is cleared below, so the two stay
    // consistent.
    memset(option.replayMD5, 0, sizeof(option.replayMD5));
    option.optionFlag3 = false;
    option.optionFlag4 = false;
    option.optionFlag5 = false;
    option.hideLogic = false;
    option.qx1Boots = true;
    replay.clear();
    mapData.importFrom(level, crop);
}
