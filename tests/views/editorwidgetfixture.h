/*
 * Builds tiles and maps in code and compares whole maps, so that a test can tell whether a map
 * came through intact. Layer calls nest to make stacks, FloorMap gives a map to place them in, and
 * FillEveryMember loads a map with values derived from a seed, so that two seeds give maps which
 * SameMap tells apart. SameMap names the members by hand: a new map member goes unchecked until it
 * is added there.
 */
#pragma once

// Shared by the map editor widget tests: maps built cell by cell and a
// comparison of whole maps, beside the index-coded tileset.

#include "indexcodedtileset.h"

#include "map.h"
#include "tile.h"

#include <cstring>
#include <memory>
#include <string>

namespace fixture {

// The inner call makes the layer underneath, so Layer(Ship, Layer(Ice)) is a ship standing on ice.
inline qx2::Tile Layer(int type, qx2::Tile below = qx2::Tile(), int direction = qx2::Tile::North)
{
    qx2::Tile t;
    t.type = uint8_t(type);
    t.direction = uint8_t(direction);
    // Only a type that has a lower layer takes below; for other types the argument is dropped
    // without notice.
    if (qx2::Tile::haveLower(type))
        *t.checkLower() = below;
    return t;
}

// A map of plain floors, with one reference for the caller.
inline qx2::Map* FloorMap(int width, int height)
{
    auto* map = new qx2::Map;
    map->mapData.resize(uint8_t(width), uint8_t(height));
    return map;
}

// Every member that a snapshot carries.
inline bool SameMap(const qx2::Map& a, const qx2::Map& b)
{
    const qx2::MapOption& p = a.option;
    const qx2::MapOption& q = b.option;
    const bool sameOptions = p.view == q.view && p.blobPattern == q.blobPattern
        && p.timeLimit == q.timeLimit && memcmp(p.replayMD5, q.replayMD5, sizeof p.replayMD5) == 0
        && p.optionFlag3 == q.optionFlag3 && p.optionFlag4 == q.optionFlag4
        && p.optionFlag5 == q.optionFlag5 && p.hideLogic == q.hideLogic && p.qx1Boots == q.qx1Boots;
    // The sizes are compared first and a difference ends both loops at once, so no cell is asked
    // for outside the smaller map.
    bool sameCells = a.mapData.width == b.mapData.width && a.mapData.height == b.mapData.height;
    for (int y = 0; sameCells && y < a.mapData.height; ++y) {
        for (int x = 0; sameCells && x < a.mapData.width; ++x)
            sameCells = a.mapData.tileAt(x, y) == b.mapData.tileAt(x, y);
    }
    bool sameUnknown = a.unknownFields.size() == b.unknownFields.size();
    for (size_t i = 0; sameUnknown && i < a.unknownFields.size(); ++i) {
        sameUnknown = a.unknownFields[i].tag == b.unknownFields[i].tag
            && a.unknownFields[i].data == b.unknownFields[i].data;
    }
    return sameOptions && sameCells && sameUnknown && a.formatVersion == b.formatVersion
        && a.lock == b.lock && a.title == b.title && a.author == b.author
        && a.editorVersion == b.editorVersion && a.clue == b.clue && a.note == b.note
        && memcmp(a.key, b.key, sizeof a.key) == 0 && a.replay == b.replay && a.readOnly == b.readOnly;
}

// A map with something in every member, so that a lost member shows.
inline void FillEveryMember(qx2::Map& map, int seed)
{
    const std::string s = std::to_string(seed);
    map.formatVersion = "7";
    map.lock = "lock" + s;
    map.title = "title" + s;
    map.author = "author" + s;
    map.editorVersion = "ver" + s;
    map.clue = "clue" + s;
    map.note = "note" + s;
    map.option.view = seed % 3;
    map.option.blobPattern = (seed + 1) % 3;
    map.option.timeLimit = uint16_t(100 + seed);
    map.option.replayMD5[seed % 16] = uint8_t(seed);
    map.option.optionFlag4 = seed % 2;
    map.option.hideLogic = seed % 2 == 0;
    map.option.qx1Boots = seed % 2 == 1;
    // Seed 0 gives 3 x 2 cells, which still holds the cell (1, 1) set below. The cast to a byte
    // limits the seed to 252, where the width is 255.
    map.mapData.resize(uint8_t(3 + seed), uint8_t(2 + seed));
    map.mapData.tileAt(1, 1) = Layer(qx2::Tile::Ship, Layer(qx2::Tile::Ice), qx2::Tile::East);
    map.mapData.tileAt(0, 0).modifier = uint32_t(seed);
    map.key[seed % 16] = uint8_t(seed + 1);
    map.replay = { uint8_t(seed), 2, 3 };
    map.readOnly = seed % 2 == 1;
    map.unknownFields = { { 0x41424344u + uint32_t(seed), { uint8_t(seed), 9 } } };
}

}
