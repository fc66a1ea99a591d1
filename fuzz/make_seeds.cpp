// Writes a seed corpus for every fuzz target with the project's own writers.
//   make_seeds DIR   -> DIR/fuzz_<name>/seed-N
#include "bufferstream.h"
#include "clipboarddata.h"
#include "leveldata.h"
#include "levelset.h"
#include "clipboardmap.h"
#include "map.h"
#include "qx2highscore.h"
#include "qx2save.h"
#include "indexcodedsheet.h"
#include "tisfile.h"

#include <QBuffer>
#include <QImage>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

// Output directory; main sets it before the first Save().
QString root;

// Numbers each seed by the count of files already in the target's directory, so the first is
// seed-0 and a second run adds to the corpus instead of replacing it. A failed or short write ends
// the program with status 1.
void Save(const char* target, const QByteArray& bytes)
{
    const QString dir = root + "/" + target;
    QDir().mkpath(dir);
    const int n = int(QDir(dir).entryList(QDir::Files).size());
    QFile file(QString("%1/seed-%2").arg(dir).arg(n));
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) {
        fprintf(stderr, "cannot write %s\n", qPrintable(file.fileName()));
        exit(1);
    }
}

// Returns a deep copy, because the stream and its buffer are gone when the function returns.
QByteArray Written(const std::function<void(qxl::BufferStream&)>& write)
{
    qxl::BufferStream stream;
    write(stream);
    return QByteArray(reinterpret_cast<const char*>(stream.data), int(stream.length));
}

// The caller receives the reference that new created. Variant 0 leaves out the hint, author,
// connections and mover, so the corpus also holds a level without them.
qxl::LevelData* SampleLevel(int variant)
{
    auto level = new qxl::LevelData;
    for (int i = 0; i < qxl::LevelMap::Cells; ++i)
        level->map.top[i] = uint8_t((i * 7 + variant) % 5 == 0 ? 1 : 0);
    level->map.top[33] = 0x6e;
    level->map.bottom[34] = 0x0b;
    level->title = "Seed level";
    level->password = "ABCD";
    level->levelNumber = variant + 1;
    level->quibs = 3 * variant;
    level->timeLimit = 100 * variant;
    if (variant) {
        level->hint = "Watch the walls";
        level->author = "Tester";
        level->trapConnect(1, 1, 2, 2);
        level->cloneConnect(3, 3, 4, 4);
        level->addMover(5, 5);
    }
    return level;
}

void LevelsetSeeds()
{
    // The second set holds variants 0, 1 and 2, so it mixes a bare level with fuller ones.
    for (int count : { 1, 3 }) {
        qxl::Levelset levelset;
        for (int i = 0; i < count; ++i)
            levelset.addLevel(SampleLevel(i));
        Save("fuzz_levelset", Written([&](qxl::BufferStream& s) { levelset.write(&s); }));
    }
}

void MapSectionSeeds()
{
    for (int variant : { 0, 1 }) {
        qxl::LevelData* level = SampleLevel(variant);
        const qxl::ClipboardData record { 4 + variant * 10, 3 + variant * 20, level };
        Save("fuzz_mapsect", Written([&](qxl::BufferStream& s) { record.write(&s); }));
        // Dropped only after the record has been written, since the record refers to the level.
        level->unref();
    }
}

void PackingSeeds()
{
    std::vector<QByteArray> blocks;
    // Three kinds of input for the packer: one run of 300 bytes, longer than a byte can count,
    // then mixed data, then short text with repeated groups.
    blocks.push_back(QByteArray(300, '\x01'));
    QByteArray mixed;
    for (int i = 0; i < 2000; ++i)
        mixed.append(char((i * 31) % 7 == 0 ? i : i % 3));
    blocks.push_back(mixed);
    blocks.push_back(QByteArray("abcabcabcabcxyzxyzxyz0123456789abc"));
    for (const QByteArray& block : blocks) {
        qxl::BufferStream source;
        source.write(block.constData(), 1, size_t(block.size()));
        Save("fuzz_unpack", Written([&](qxl::BufferStream& s) { s.pack(&source); }));
    }

    uint8_t layer[1024];
    // Alternates 60 zeros with 37 changing bytes, so the encoder meets both long runs and data
    // without runs. The second layer is a single run of 1024. Both have the size that fuzz_rle
    // decodes into.
    for (int i = 0; i < 1024; ++i)
        layer[i] = uint8_t(i % 97 < 60 ? 0 : i % 5);
    Save("fuzz_rle", Written([&](qxl::BufferStream& s) { s.writeRLE(layer, sizeof layer); }));
    for (uint8_t& b : layer)
        b = 1;
    Save("fuzz_rle", Written([&](qxl::BufferStream& s) { s.writeRLE(layer, sizeof layer); }));
}

// Stacks of every type, some with a layer below, with directions and modifiers.
void FillCells(qx2::MapData& cells, int seed)
{
    for (int y = 0; y < cells.height; ++y) {
        for (int x = 0; x < cells.width; ++x) {
            qx2::Tile& tile = cells.tileAt(x, y);
            // Neighbouring cells differ by 7, and 147 is 21 * 7, so types repeat after 21 cells;
            // the seed shifts which ones appear. With width 3 and seed 0, cell (1, 1) gets n = 28,
            // QX1PanelE.
            const int n = (x + y * cells.width) * 7 + seed;
            tile.type = uint8_t(n % 147);
            // These three numbers double as modifier prefixes in a stored tile, so the cell
            // becomes a Floor.
            if (tile.type >= qx2::Tile::Modifier8 && tile.type <= qx2::Tile::Modifier32)
                tile.type = qx2::Tile::Floor;
            tile.direction = uint8_t(n % 4);
            // The product wraps as unsigned and is usually large: n = 21 gives 4203543429, which
            // needs the 32-bit prefix. A zero modifier is written without a prefix.
            tile.modifier = (n % 3 == 0) ? uint32_t(n * 2654435761u) : 0;
            tile.tileFlags = uint8_t(n % 5 == 0 ? 0x13 : 0);
            // Has to follow the type assignment, because checkLower() decides by type. Ice has no
            // lower layer, so these stacks are at most two deep.
            if (qx2::Tile* lower = tile.checkLower())
                lower->type = qx2::Tile::Ice;
        }
    }
}

void MapSeeds()
{
    for (int variant : { 0, 1, 2 }) {
        const qx2::MapRef map = qx2::MapRef::Adopt(new qx2::Map);
        map->title = "Seed map";
        map->author = "Tester";
        // Gives 3 by 2, 11 by 7 and 19 by 12 cells. The size must be set before FillCells, which
        // loops over it.
        map->mapData.resize(uint8_t(3 + variant * 8), uint8_t(2 + variant * 5));
        FillCells(map->mapData, variant);
        if (variant) {
            map->lock = "lock";
            map->clue = "A clue";
            map->note = "[CLUE]\nfirst\n[CLUE]\nsecond\n";
            map->option.timeLimit = 300;
            map->option.view = qx2::MapOption::Viewport9x9;
            map->replay.assign(40, 7);
            map->key[0] = 1;
            map->unknownFields.push_back({ qx2::Map::UnknownField { 0x4b4e4b55, { 1, 2, 3 } } });
        }
        Save("fuzz_map", Written([&](qxl::BufferStream& s) { map->write(&s); }));

        qx2::ClipboardMap payload;
        payload.mapData.resize(uint8_t(2 + variant), uint8_t(2 + variant));
        // The offset of 5 gives the clipboard cells other values than the map of the same round.
        FillCells(payload.mapData, variant + 5);
        payload.clues = { "one", "two" };
        Save("fuzz_clipboardmap", Written([&](qxl::BufferStream& s) { payload.write(&s); }));
    }
}

void SaveSeeds()
{
    qx2::QX2Save save;
    save.formatVersion = "7";
    save.file = "game.q2g";
    save.path = "/home/user/games";
    save.game.data[0] = 2;
    save.game.data[24] = 1;
    Save("fuzz_q2s", Written([&](qxl::BufferStream& s) { save.write(&s); }));

    qx2::QX2HighScore scores;
    scores.formatVersion = "7";
    // Three entries that differ in file, name and first save byte, so the reader has to loop.
    for (int i = 0; i < 3; ++i) {
        qx2::QX2HighScore::Entry entry;
        entry.file = "map" + std::to_string(i) + ".q2m";
        entry.type = "qx2";
        entry.name = "Map " + std::to_string(i);
        entry.save.data[0] = uint8_t(i);
        scores.entries.push_back(entry);
    }
    Save("fuzz_q2h", Written([&](qxl::BufferStream& s) { scores.write(&s); }));
}

void TilesetSeeds()
{
    for (int tileSize : { 1, 2, 3 }) {
        QByteArray png;
        // The buffer writes straight into png, so png must outlive it and holds the image once
        // save() returns.
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        IndexCodedSheet(tileSize).save(&buffer, "PNG");
        Save("fuzz_tis", TilesetBytes("Seed", "A small sheet", tileSize, png));
    }
}

void ScriptSeeds()
{
    // Touches comments, assignments, arithmetic, a label, a conditional goto and map paths with a
    // slash, backslashes and a leading slash. By the script's own sums level is 2 at the test, so
    // the backward jump is not taken.
    Save("fuzz_gamescript",
         "; a small game\n"
         "game \"Seed Game\"\n"
         "level = 1\n"
         "map \"maps/first.q2m\"\n"
         "level = level + 1\n"
         "map \"maps\\\\second.q2m\"\n"
         ":label\n"
         "if level > 2 goto label\n"
         "x = (3 * 4 - 2) / 2\n"
         "map \"/abs/third.q2m\"\n");
}

}

int main(int argc, char** argv)
{
    if (argc != 2) {
        fprintf(stderr, "usage: make_seeds DIR\n");
        return 2;
    }
    root = QString::fromLocal8Bit(argv[1]);
    // Each group writes to directories of its own, so the order of these calls does not matter.
    LevelsetSeeds();
    MapSectionSeeds();
    PackingSeeds();
    ScriptSeeds();
    MapSeeds();
    SaveSeeds();
    TilesetSeeds();
    return 0;
}
