/*
 * Checks how first-release level data (qxl) becomes a qx2 grid and map: single codes through
 * convertTile, whole grids through MapData::importFrom, and map fields through Map::importFrom.
 * NewLevel writes a short list of cells into an otherwise empty level, and Layers turns a
 * resulting tile stack into strings that QCOMPARE can print and compare with those from Layer. The
 * import takes a crop flag, and the tests run it both ways. The last test sends a level through
 * the levelset writer and reader first, then compares its import with that of the level still in
 * memory.
 */
#include "bufferstream.h"
#include "leveldata.h"
#include "levelimport.h"
#include "levelset.h"
#include "map.h"
#include "mapdata.h"
#include "tile.h"

#include <QtTest>

#include <cstring>
#include <memory>

using qx2::Tile;

namespace {

// One cell of a first-release level fixture.
struct LevelCell {
    int x;
    int y;
    int top;
    int bottom;
};

// A cell expected after the import: its top layer's type.
struct CellType {
    int x;
    int y;
    int type;
};

using LevelPtr = std::unique_ptr<qxl::LevelData, void (*)(qxl::LevelData*)>;

// Cells not listed keep code zero in both layers, which imports as plain floor. If two entries
// name the same cell, the later one wins.
LevelPtr NewLevel(const QVector<LevelCell>& cells = {})
{
    // LevelData is reference counted, so the deleter drops the reference held from new instead of
    // deleting the object.
    LevelPtr level(new qxl::LevelData, [](qxl::LevelData* l) { l->unref(); });
    for (const LevelCell& cell : cells) {
        // Rows of 32 lie one after another: cell (5, 7) is entry 5 + 32 * 7 = 229.
        level->map.top[cell.x + 32 * cell.y] = uint8_t(cell.top);
        level->map.bottom[cell.x + 32 * cell.y] = uint8_t(cell.bottom);
    }
    return level;
}

// "type:direction:flags" of every layer a walk visits, top first.
QStringList Layers(const Tile& cell)
{
    QStringList layers;
    // Follows below() and not the raw lower pointer, so the walk ends where the tile itself says
    // nothing lies beneath. An ant on a key on floor gives three strings, a wall gives one.
    for (const Tile* t = &cell; t; t = t->below())
        layers << QStringLiteral("%1:%2:%3").arg(t->type).arg(t->direction).arg(t->tileFlags);
    return layers;
}

// Must keep the same format as Layers, since the tests compare the two as text. The defaults
// describe a tile facing north with no flags.
QString Layer(int type, int direction = Tile::North, int flags = 0)
{
    return QStringLiteral("%1:%2:%3").arg(type).arg(direction).arg(flags);
}

bool SameGrid(const qx2::MapData& a, const qx2::MapData& b)
{
    // The sizes are compared first, which keeps the loops inside both grids.
    if (a.width != b.width || a.height != b.height)
        return false;
    for (int y = 0; y < a.height; ++y) {
        for (int x = 0; x < a.width; ++x) {
            if (Layers(a.tileAt(x, y)) != Layers(b.tileAt(x, y)))
                return false;
        }
    }
    return true;
}

}

// addColumn and QFETCH pass these vectors through QVariant, which needs them declared as
// metatypes. The macro specializes a Qt template, so it has to stand at global scope and ahead of
// the first use.
Q_DECLARE_METATYPE(QVector<LevelCell>)
Q_DECLARE_METATYPE(QVector<CellType>)

class TestLevelImport : public QObject {
    Q_OBJECT

private slots:
    // Qt Test runs these slots as tests in this order, except that a slot ending in _data fills
    // the table for its namesake.
    void conversionTable_data();
    void conversionTable();
    void stackedLayers();
    void quibNumbering_data();
    void quibNumbering();
    void crop_data();
    void crop();
    void replacesPreviousGrid();
    void mapFields();
    void levelsetRoundTrip();
};

// The rows cover each code from 0x00 to 0xFF once, so a change to one entry of the conversion
// shows up under that code's hex name.
void TestLevelImport::conversionTable_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("direction");
    QTest::addColumn<int>("flags");
    // True when convertTile puts a Floor beneath the tile; in a level, the lower code can take
    // that place.
    QTest::addColumn<bool>("overFloor");

    // Here overFloor stands before direction and flags, unlike in the columns, so positional
    // arguments must follow this signature.
    auto row = [](int code, int type, bool overFloor = false, int direction = Tile::North,
                  int flags = 0) {
        QTest::addRow("0x%02X", code) << code << type << direction << flags << overFloor;
    };
    // First-release creatures face north, west, south, east in code order.
    auto facings = [&row](int first, int type) {
        row(first, type, true, Tile::North);
        row(first + 1, type, true, Tile::West);
        row(first + 2, type, true, Tile::South);
        row(first + 3, type, true, Tile::East);
    };

    row(0x00, Tile::Floor);
    row(0x01, Tile::Wall);
    row(0x02, Tile::ICQuib, true); // the only quib of a level requiring one
    row(0x03, Tile::Water);
    row(0x04, Tile::Fire);
    row(0x05, Tile::InvisibleWall);
    // Panels share one type and differ in the side held in the flags; the direction stays north.
    row(0x06, Tile::PanelCanopy, true, Tile::North, Tile::PanelN);
    row(0x07, Tile::PanelCanopy, true, Tile::North, Tile::PanelW);
    row(0x08, Tile::PanelCanopy, true, Tile::North, Tile::PanelS);
    row(0x09, Tile::PanelCanopy, true, Tile::North, Tile::PanelE);
    row(0x0A, Tile::DirtBlock, true);
    row(0x0B, Tile::Dirt);
    row(0x0C, Tile::Ice);
    row(0x0D, Tile::ForceS);
    facings(0x0E, Tile::DirtBlock);
    row(0x12, Tile::ForceN);
    row(0x13, Tile::ForceE);
    row(0x14, Tile::ForceW);
    row(0x15, Tile::Exit);
    row(0x16, Tile::BlueDoor);
    row(0x17, Tile::RedDoor);
    row(0x18, Tile::GreenDoor);
    row(0x19, Tile::YellowDoor);
    row(0x1A, Tile::IceSE);
    row(0x1B, Tile::IceSW);
    row(0x1C, Tile::IceNW);
    row(0x1D, Tile::IceNE);
    row(0x1E, Tile::BlueBlockFloor);
    row(0x1F, Tile::BlueBlockWall);
    row(0x20, Tile::NoTile);
    row(0x21, Tile::ToolThief);
    row(0x22, Tile::Socket);
    row(0x23, Tile::ToggleDoorButton);
    row(0x24, Tile::CloneButton);
    row(0x25, Tile::ToggleDoorClosed);
    row(0x26, Tile::ToggleDoorOpen);
    row(0x27, Tile::TrapButton);
    row(0x28, Tile::BlueTankButton);
    row(0x29, Tile::BlueTeleport);
    row(0x2A, Tile::RedBomb, true);
    row(0x2B, Tile::Trap);
    row(0x2C, Tile::AppearingWall);
    row(0x2D, Tile::Gravel);
    row(0x2E, Tile::PopUpWall);
    row(0x2F, Tile::Clue);
    row(0x30, Tile::PanelCanopy, true, Tile::North, Tile::PanelE | Tile::PanelS);
    row(0x31, Tile::QX1CloningMachine);
    row(0x32, Tile::ForceRandom);
    for (int code = 0x33; code <= 0x37; ++code)
        row(code, Tile::NoTile);
    row(0x38, Tile::IceBlock, true);
    for (int code = 0x39; code <= 0x3F; ++code)
        row(code, Tile::NoTile);
    facings(0x40, Tile::Ant);
    facings(0x44, Tile::FireBox);
    facings(0x48, Tile::BouncyBall);
    facings(0x4C, Tile::BlueTank);
    facings(0x50, Tile::Ship);
    facings(0x54, Tile::AngryTeeth);
    facings(0x58, Tile::Walker);
    facings(0x5C, Tile::Blob);
    facings(0x60, Tile::Centipede);
    row(0x64, Tile::BlueKey, true);
    row(0x65, Tile::RedKey, true);
    row(0x66, Tile::GreenKey, true);
    row(0x67, Tile::YellowKey, true);
    row(0x68, Tile::Flippers, true);
    row(0x69, Tile::FireBoots, true);
    row(0x6A, Tile::IceCleats, true);
    row(0x6B, Tile::MagnoShoes, true);
    facings(0x6C, Tile::PlayerQuib);
    // An int counter lets the loop end after 0xFF; a byte would wrap to 0 and run on.
    for (int code = 0x70; code <= 0xFF; ++code)
        row(code, Tile::NoTile);
}

// Each code is converted twice: alone through convertTile, then as the top code of a level cell
// with ice (0x0C) below it.
void TestLevelImport::conversionTable()
{
    QFETCH(int, code);
    QFETCH(int, type);
    QFETCH(int, direction);
    QFETCH(int, flags);
    QFETCH(bool, overFloor);

    // The counter says how many required quibs are still to be placed. With 1, code 0x02 becomes
    // an ICQuib and brings it to 0; the other codes must leave it at 1.
    int counter = 1;
    const Tile converted = qx2::convertTile(uint8_t(code), counter);
    QStringList expected { Layer(type, direction, flags) };
    if (overFloor)
        expected << Layer(Tile::Floor);
    QCOMPARE(Layers(converted), expected);
    QCOMPARE(counter, code == 0x02 ? 0 : 1);

    // In a level the lower code takes the default Floor's place; under a
    // terrain it is not looked at.
    LevelPtr level = NewLevel({ { 5, 7, code, 0x0C } });
    level->quibs = 1;
    qx2::MapData grid;
    grid.importFrom(level.get(), false);
    QCOMPARE(int(grid.width), 32);
    QCOMPARE(int(grid.height), 32);
    expected = QStringList { Layer(type, direction, flags) };
    if (overFloor)
        expected << Layer(Tile::Ice);
    QCOMPARE(Layers(grid.tileAt(5, 7)), expected);
    // The mirrored cell must still be plain floor; it would hold the tile if x and y were swapped.
    QCOMPARE(Layers(grid.tileAt(7, 5)), QStringList { Layer(Tile::Floor) });
}

void TestLevelImport::stackedLayers()
{
    LevelPtr level = NewLevel({
        { 0, 0, 0x6C, 0x0C }, // player on ice
        { 1, 0, 0x40, 0x64 }, // ant on a key: the key keeps its floor
        { 2, 0, 0x06, 0x42 }, // panel over a south-facing ant
        { 3, 0, 0x01, 0x40 }, // wall: the lower code is dropped
        { 4, 0, 0x31, 0x0E }, // cloner with a block on the bottom layer
    });
    qx2::MapData grid;
    grid.importFrom(level.get(), false);

    QCOMPARE(Layers(grid.tileAt(0, 0)), (QStringList { Layer(Tile::PlayerQuib), Layer(Tile::Ice) }));
    QCOMPARE(Layers(grid.tileAt(1, 0)),
             (QStringList { Layer(Tile::Ant), Layer(Tile::BlueKey), Layer(Tile::Floor) }));
    // 0x42 is the third of the ant's four codes (0x40 to 0x43), hence south. The ant is no
    // terrain, so it brings its own floor as a third layer.
    QCOMPARE(Layers(grid.tileAt(2, 0)),
             (QStringList { Layer(Tile::PanelCanopy, Tile::North, Tile::PanelN),
                            Layer(Tile::Ant, Tile::South), Layer(Tile::Floor) }));
    QCOMPARE(Layers(grid.tileAt(3, 0)), QStringList { Layer(Tile::Wall) });
    QCOMPARE(Layers(grid.tileAt(4, 0)), QStringList { Layer(Tile::QX1CloningMachine) });
}

// Each order lists the types of the level's four converted quibs as the import reaches them: (2,
// 0), under the panel at (30, 0), then top and bottom of (1, 3).
void TestLevelImport::quibNumbering_data()
{
    QTest::addColumn<int>("quibs");
    QTest::addColumn<QStringList>("order");

    const QString ic = QString::number(Tile::ICQuib);
    const QString extra = QString::number(Tile::ExtraICQuib);
    QTest::newRow("none required") << 0 << QStringList { extra, extra, extra, extra };
    QTest::newRow("two required") << 2 << QStringList { ic, ic, extra, extra };
    // Tells the top code of a cell from its bottom code.
    QTest::newRow("three required") << 3 << QStringList { ic, ic, ic, extra };
    QTest::newRow("more required than present") << 9 << QStringList { ic, ic, ic, ic };
    // 0x10003 has 3 in its low 16 bits, so the result equals that of the row for three.
    QTest::newRow("count taken as 16 bits") << 0x10003 << QStringList { ic, ic, ic, extra };
}

// The cell at (1, 3) comes last although its column is the smallest, which pins a row by row scan.
// Going by columns, a count of 2 would be used up there and leave the quibs of row 0 extra.
void TestLevelImport::quibNumbering()
{
    QFETCH(int, quibs);
    QFETCH(QStringList, order);

    LevelPtr level = NewLevel({
        { 2, 0, 0x02, 0x00 },
        { 4, 0, 0x01, 0x02 }, // under a wall: neither converted nor counted
        { 30, 0, 0x07, 0x02 }, // under a panel
        { 1, 3, 0x02, 0x02 }, // top code first, then the bottom one
    });
    level->quibs = quibs;
    qx2::MapData grid;
    grid.importFrom(level.get(), false);

    const Tile& doubled = grid.tileAt(1, 3);
    const QStringList found {
        QString::number(grid.tileAt(2, 0).type),
        QString::number(grid.tileAt(30, 0).lower->type),
        QString::number(doubled.type),
        QString::number(doubled.lower->type),
    };
    QCOMPARE(found, order);
    QCOMPARE(Layers(grid.tileAt(4, 0)), QStringList { Layer(Tile::Wall) });
    QCOMPARE(Layers(doubled).size(), 3);
}

// A cropped grid is the smallest rectangle around the content, filled with floor on the right and
// at the bottom up to 10 by 10. Expected cells use the coordinates of the result.
void TestLevelImport::crop_data()
{
    QTest::addColumn<QVector<LevelCell>>("cells");
    QTest::addColumn<bool>("crop");
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::addColumn<QVector<CellType>>("expected");

    const int wall = Tile::Wall;
    const int floor = Tile::Floor;
    QTest::newRow("all floor, whole") << QVector<LevelCell> {} << false << 32 << 32
                                      << QVector<CellType> { { 31, 31, floor } };
    QTest::newRow("all floor, cropped") << QVector<LevelCell> {} << true << 10 << 10
                                        << QVector<CellType> { { 9, 9, floor } };
    QTest::newRow("last cell only") << QVector<LevelCell> { { 31, 31, 0x01, 0 } } << true << 10 << 10
                                    << QVector<CellType> { { 0, 0, wall }, { 1, 1, floor } };
    // Columns 3 to 20 make 18, so the wall at (20, 31) lands at (20 - 3, 31) = (17, 31).
    QTest::newRow("columns 3-20, all rows")
        << QVector<LevelCell> { { 3, 0, 0x01, 0 }, { 20, 31, 0x01, 0 } } << true << 18 << 32
        << QVector<CellType> { { 0, 0, wall }, { 17, 31, wall }, { 17, 0, floor } };
    QTest::newRow("uncropped keeps the border")
        << QVector<LevelCell> { { 3, 0, 0x01, 0 }, { 20, 31, 0x01, 0 } } << false << 32 << 32
        << QVector<CellType> { { 3, 0, wall }, { 20, 31, wall } };
    QTest::newRow("inner block")
        << QVector<LevelCell> { { 2, 1, 0x03, 0 }, { 29, 28, 0x04, 0 } } << true << 28 << 28
        << QVector<CellType> { { 0, 0, Tile::Water }, { 27, 27, Tile::Fire } };
    // Rows 20 to 23 are 4, so six floor rows follow; the exit goes from (19, 23) to (14, 3).
    QTest::newRow("short and wide is filled to 10 rows")
        << QVector<LevelCell> { { 5, 20, 0x01, 0 }, { 19, 23, 0x15, 0 } } << true << 15 << 10
        << QVector<CellType> { { 0, 0, wall }, { 14, 3, Tile::Exit }, { 14, 9, floor } };
    QTest::newRow("one cell is filled to 10 by 10")
        << QVector<LevelCell> { { 12, 5, 0x6C, 0 } } << true << 10 << 10
        << QVector<CellType> { { 0, 0, Tile::PlayerQuib }, { 9, 9, floor } };
    // NoTile and a floor under a panel are content, not plain floor.
    QTest::newRow("no tile is content")
        << QVector<LevelCell> { { 0, 0, 0x20, 0 }, { 11, 12, 0x08, 0 } } << true << 12 << 13
        << QVector<CellType> { { 0, 0, Tile::NoTile }, { 11, 12, Tile::PanelCanopy } };
    // Floor is terrain and hides the wall code beneath it, so the level counts as empty.
    QTest::newRow("lower code under floor is ignored")
        << QVector<LevelCell> { { 31, 31, 0x00, 0x01 } } << true << 10 << 10
        << QVector<CellType> { { 0, 0, floor } };
}

void TestLevelImport::crop()
{
    QFETCH(QVector<LevelCell>, cells);
    QFETCH(bool, crop);
    QFETCH(int, width);
    QFETCH(int, height);
    QFETCH(QVector<CellType>, expected);

    LevelPtr level = NewLevel(cells);
    qx2::MapData grid;
    grid.importFrom(level.get(), crop);
    QCOMPARE(int(grid.width), width);
    QCOMPARE(int(grid.height), height);
    for (const CellType& cell : expected)
        QCOMPARE(int(grid.tileAt(cell.x, cell.y).type), cell.type);

    // Cropping keeps every cell that is not plain floor.
    int content = 0;
    for (const LevelCell& cell : cells)
        content += cell.top != 0x00 ? 1 : 0;
    int kept = 0;
    for (int y = 0; y < grid.height; ++y) {
        // A default Tile equals an imported plain floor, fill cells included, so what remains is
        // content. For the walls at (3, 0) and (20, 31) that is 2, cropped or not.
        for (int x = 0; x < grid.width; ++x)
            kept += grid.tileAt(x, y) == Tile() ? 0 : 1;
    }
    QCOMPARE(kept, content);
}

void TestLevelImport::replacesPreviousGrid()
{
    qx2::MapData grid;
    grid.resize(40, 40);
    grid.tileAt(35, 35).type = Tile::Wall;
    // Refers into the grid, so it must not be used once importFrom has replaced the cells.
    Tile& creature = grid.tileAt(3, 3);
    creature.type = Tile::Ant;
    creature.checkLower()->type = Tile::Water;

    LevelPtr level = NewLevel({ { 3, 3, 0x0B, 0 } });
    grid.importFrom(level.get(), false);
    QCOMPARE(int(grid.width), 32);
    QCOMPARE(int(grid.height), 32);
    QCOMPARE(Layers(grid.tileAt(3, 3)), QStringList { Layer(Tile::Dirt) });

    // The stack that was there goes whole, even below a layer type that
    // would reach down to it.
    grid.tileAt(3, 3).type = Tile::Ant;
    // Dirt on its own would hide a leftover. As an ant the tile gives access to its lower layer,
    // which must be a fresh Floor and not the old Water.
    QCOMPARE(Layers(*grid.tileAt(3, 3).checkLower()), QStringList { Layer(Tile::Floor) });
}

// Fills the map with leftovers first, so a field that the import fails to reset keeps its old
// value and fails the comparison.
void TestLevelImport::mapFields()
{
    LevelPtr level = NewLevel({ { 31, 31, 0x2F, 0 } });
    level->title = "Cellar \xE9";
    level->hint = "Mind the ice.\nThen go left.";
    level->password = "QWER";
    level->author = "Ona";
    level->levelNumber = 4;
    // Does not fit the map's 16 bits: 70000 - 65536 leaves 4464.
    level->timeLimit = 70000;

    qx2::Map* map = new qx2::Map;
    map->formatVersion = "9";
    map->lock = "locked";
    map->author = "someone";
    map->editorVersion = "2.1";
    map->note = "[CLUE]\nold";
    map->option.view = qx2::MapOption::ViewportSplit;
    map->option.blobPattern = qx2::MapOption::BlobExtraRandom;
    memset(map->option.replayMD5, 0xAB, sizeof(map->option.replayMD5));
    map->option.optionFlag3 = map->option.optionFlag4 = map->option.optionFlag5 = true;
    map->option.hideLogic = true;
    map->replay = { 1, 2, 3 };
    memset(map->key, 0x5A, sizeof(map->key));
    map->readOnly = true;
    map->unknownFields.push_back({ 0x454B4146, { 7 } });

    map->importFrom(level.get(), true);

    QCOMPARE(map->formatVersion, std::string("7"));
    QVERIFY(map->lock.empty());
    QCOMPARE(map->title, level->title);
    // The level's author is not carried over, and the map's old one is cleared.
    QVERIFY(map->author.empty());
    QVERIFY(map->editorVersion.empty());
    QCOMPARE(map->clue, level->hint);
    QCOMPARE(map->note, std::string("Imported by Quarnex 3.0"));
    QCOMPARE(map->option.view, int(qx2::MapOption::Viewport9x9));
    QCOMPARE(map->option.blobPattern, int(qx2::MapOption::BlobDeterministic));
    QCOMPARE(int(map->option.timeLimit), 70000 - 65536);
    for (uint8_t byte : map->option.replayMD5)
        QCOMPARE(int(byte), 0);
    QVERIFY(!map->option.optionFlag3);
    QVERIFY(!map->option.optionFlag4);
    QVERIFY(!map->option.optionFlag5);
    QVERIFY(!map->option.hideLogic);
    QVERIFY(map->option.qx1Boots);
    QVERIFY(map->replay.empty());

    // Not the import's to change.
    for (uint8_t byte : map->key)
        QCOMPARE(int(byte), 0x5A);
    QVERIFY(map->readOnly);
    QCOMPARE(map->unknownFields.size(), size_t(1));
    // The import takes no reference of its own on the map, so the one unref at the end releases
    // it.
    QCOMPARE(map->refs, 1);

    // The grid follows the crop flag.
    QCOMPARE(int(map->mapData.width), 10);
    QCOMPARE(int(map->mapData.height), 10);
    QCOMPARE(int(map->mapData.tileAt(0, 0).type), int(Tile::Clue));
    map->unref();
}

void TestLevelImport::levelsetRoundTrip()
{
    qxl::Levelset written(2);
    // Belongs to the levelset, so the test does not unref it. Using the second level makes the
    // reader get past a first record.
    qxl::LevelData* level = written.levels[1];
    level->title = "Second";
    level->hint = "Push the block.";
    level->author = "Ona";
    // One required quib: (5, 4) takes it, and those at (6, 4) and under the player at (7, 4)
    // become extra.
    level->quibs = 1;
    level->timeLimit = 300;
    const QVector<LevelCell> cells {
        { 0, 0, 0x01, 0x00 }, { 5, 4, 0x02, 0x00 }, { 6, 4, 0x02, 0x00 },
        { 7, 4, 0x6E, 0x02 }, { 8, 9, 0x0A, 0x31 }, { 9, 9, 0x27, 0x00 },
        { 10, 9, 0x2B, 0x00 }, { 20, 20, 0x5F, 0x1A }, { 25, 14, 0x30, 0x2F },
    };
    for (const LevelCell& cell : cells) {
        level->map.top[cell.x + 32 * cell.y] = uint8_t(cell.top);
        level->map.bottom[cell.x + 32 * cell.y] = uint8_t(cell.bottom);
    }
    level->trapConnect(9, 9, 10, 9);

    qxl::BufferStream stream;
    written.write(&stream);
    stream.seek(0, SEEK_SET);
    qxl::Levelset read;
    read.read(&stream);
    QCOMPARE(read.levels.size(), size_t(2));

    for (bool crop : { false, true }) {
        qx2::Map* fromFile = new qx2::Map;
        fromFile->importFrom(read.levels[1], crop);
        qx2::Map* direct = new qx2::Map;
        direct->importFrom(level, crop);

        QCOMPARE(fromFile->title, std::string("Second"));
        QCOMPARE(fromFile->clue, std::string("Push the block."));
        QCOMPARE(int(fromFile->option.timeLimit), 300);
        QVERIFY(fromFile->author.empty());
        QVERIFY(SameGrid(fromFile->mapData, direct->mapData));

        const qx2::MapData& grid = fromFile->mapData;
        // Content spans (0, 0) to (25, 20), so cropping cuts only the far side.
        QCOMPARE(int(grid.width), crop ? 26 : 32);
        QCOMPARE(int(grid.height), crop ? 21 : 32);
        QCOMPARE(int(grid.tileAt(5, 4).type), int(Tile::ICQuib));
        QCOMPARE(int(grid.tileAt(6, 4).type), int(Tile::ExtraICQuib));
        QCOMPARE(Layers(grid.tileAt(7, 4)),
                 (QStringList { Layer(Tile::PlayerQuib, Tile::South), Layer(Tile::ExtraICQuib),
                                Layer(Tile::Floor) }));
        QCOMPARE(Layers(grid.tileAt(8, 9)),
                 (QStringList { Layer(Tile::DirtBlock), Layer(Tile::QX1CloningMachine) }));
        QCOMPARE(Layers(grid.tileAt(20, 20)),
                 (QStringList { Layer(Tile::Blob, Tile::East), Layer(Tile::IceSE) }));
        QCOMPARE(Layers(grid.tileAt(25, 14)),
                 (QStringList { Layer(Tile::PanelCanopy, Tile::North, Tile::PanelE | Tile::PanelS),
                                Layer(Tile::Clue) }));
        fromFile->unref();
        direct->unref();
    }
}

// Runs with a QCoreApplication, so no display is needed. The moc output is included below because
// the Q_OBJECT class is declared in this source file.
QTEST_GUILESS_MAIN(TestLevelImport)
#include "tst_levelimport.moc"
