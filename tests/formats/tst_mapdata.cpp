/*
 * Tests the MapData grid: bounds checks, resizing, deep copies, clipped copying between grids, the
 * byte form that read and write share, and the quib and point counts. Most tests start from
 * Numbered, whose cells all differ from each other and from plain floor, so a lost, moved or
 * leftover cell shows up. The byte form is the width, the height and then the cells row by row,
 * and read is also told how many bytes the field holds. The error tests look at what the grid
 * contains after a failed read as well as at the exception.
 */
#include "bufferstream.h"
#include "errors.h"
#include "mapdata.h"

#include <QtTest>

#include <stdexcept>

using qx2::MapData;
using qx2::Tile;

namespace {

// Builds a stack from the inside out. The tile below is used only for types that haveLower accepts
// and is otherwise ignored.
Tile Layer(int type, Tile below = Tile())
{
    Tile t;
    t.type = uint8_t(type);
    if (Tile::haveLower(type))
        *t.checkLower() = below;
    return t;
}

// Each cell gets a distinct modifier, so moved cells can be told apart.
MapData Numbered(int w, int h)
{
    // The modifier is 1000 * y + x + 1, so (3,2) gets 2004. The added 1 keeps (0,0) from being
    // zero, which would make it look like an untouched cell.
    MapData grid;
    grid.resize(uint8_t(w), uint8_t(h));
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x)
            grid.tileAt(x, y).modifier = uint32_t(1000 * y + x + 1);
    }
    return grid;
}

bool IsPlainFloor(const Tile& t)
{
    // The type check also pins down that a default Tile is floor; equality with Tile() alone would
    // follow any change of that default.
    return t == Tile() && t.type == Tile::Floor;
}

QByteArray Encode(const MapData& grid)
{
    qxl::BufferStream out;
    grid.write(&out);
    // Copies the bytes, because the stream that holds them ends with this function.
    return QByteArray(reinterpret_cast<const char*>(out.data), int(out.length));
}

}

class TestMapData : public QObject {
    Q_OBJECT

private slots:
    void emptyGrid();
    void tileAtBounds_data();
    void tileAtBounds();
    void resizeToZeroEmpties();
    void resizeKeepsTopLeft();
    void copiesAreDeep();
    void copyFromClips_data();
    void copyFromClips();
    void copyFromOverlappingSelf();
    void read_data();
    void read();
    void readFailureLeavesCellsRead();
    void readTruncatedDimensions();
    void readStopsAtFieldEnd();
    void writeRoundTrip();
    void counters();
};

void TestMapData::emptyGrid()
{
    const MapData grid;
    QCOMPARE(int(grid.width), 0);
    QCOMPARE(int(grid.height), 0);
    QVERIFY(!grid.tiles);
    QCOMPARE(grid.countQuibs(), std::make_pair(0, 0));
    QCOMPARE(grid.countPoints(), std::make_pair(0, 0));
    // Even a grid without cells is written with its two size bytes.
    QCOMPARE(Encode(grid).toHex(), QByteArray("0000"));
    QVERIFY_EXCEPTION_THROWN(grid.tileAt(0, 0), std::out_of_range);
}

void TestMapData::tileAtBounds_data()
{
    QTest::addColumn<int>("x");
    QTest::addColumn<int>("y");
    QTest::newRow("left of the grid") << -1 << 0;
    // In a 4 x 3 grid stored row by row, (4,0) would have the index 4 and hit the cell (0,1), so x
    // has to be checked by itself and not just the index.
    QTest::newRow("right of the grid") << 4 << 0;
    QTest::newRow("above") << 0 << -1;
    QTest::newRow("below") << 0 << 3;
    QTest::newRow("far off") << 100000 << 100000;
}

void TestMapData::tileAtBounds()
{
    QFETCH(int, x);
    QFETCH(int, y);
    MapData grid = Numbered(4, 3);
    try {
        grid.tileAt(x, y);
        QFAIL("no exception");
    } catch (const std::out_of_range& e) {
        QCOMPARE(QString(e.what()), QString("Map index out of bounds"));
    }
    // The last valid cell is still reachable and unchanged after the failed access.
    QCOMPARE(grid.tileAt(3, 2).modifier, 2004u);
}

void TestMapData::resizeToZeroEmpties()
{
    MapData grid = Numbered(5, 5);
    // A single zero size empties the whole grid: the height becomes 0 as well, although 7 was
    // asked for. The later resize must not bring back old cells.
    grid.resize(0, 7);
    QCOMPARE(int(grid.width), 0);
    QCOMPARE(int(grid.height), 0);
    QVERIFY(!grid.tiles);
    grid.resize(3, 3);
    for (int i = 0; i < 9; ++i)
        QVERIFY(IsPlainFloor(grid.tiles[i]));
}

void TestMapData::resizeKeepsTopLeft()
{
    MapData grid = Numbered(32, 32);
    grid.tileAt(5, 19) = Layer(Tile::Ship, Layer(Tile::Water));
    // Widens and shortens in one step, so the cells can't just stay where they are: (5,19) moves
    // from index 19 * 32 + 5 = 613 to 19 * 40 + 5 = 765, and its lower layer has to come along.
    grid.resize(40, 20);
    QCOMPARE(int(grid.width), 40);
    QCOMPARE(int(grid.height), 20);
    for (int y = 0; y < 20; ++y) {
        for (int x = 0; x < 40; ++x) {
            if (x < 32) {
                if (x == 5 && y == 19)
                    QVERIFY(grid.tileAt(x, y) == Layer(Tile::Ship, Layer(Tile::Water)));
                else
                    QCOMPARE(grid.tileAt(x, y).modifier, uint32_t(1000 * y + x + 1));
            } else {
                // Columns 32 to 39 are new and must hold default tiles.
                QVERIFY(IsPlainFloor(grid.tileAt(x, y)));
            }
        }
    }
}

void TestMapData::copiesAreDeep()
{
    MapData grid = Numbered(3, 2);
    grid.tileAt(1, 1) = Layer(Tile::RedKey, Layer(Tile::Ice));
    MapData copy(grid);
    MapData assigned;
    assigned = grid;
    // Alters only the layer below the key in the original. A copy that shared the lower tile would
    // now show water.
    grid.tileAt(1, 1).lower->type = Tile::Water;
    for (const MapData* g : { &copy, &assigned }) {
        QCOMPARE(int(g->width), 3);
        QCOMPARE(int(g->tileAt(1, 1).lower->type), int(Tile::Ice));
        QVERIFY(g->tileAt(1, 1).lower != grid.tileAt(1, 1).lower);
    }
    // Self-assignment must not free the cells before they have been copied.
    assigned = assigned;
    QCOMPARE(int(assigned.tileAt(1, 1).lower->type), int(Tile::Ice));

    const MapData empty;
    assigned = empty;
    QVERIFY(!assigned.tiles);
    QCOMPARE(int(assigned.width), 0);
}

void TestMapData::copyFromClips_data()
{
    QTest::addColumn<int>("sx");
    QTest::addColumn<int>("sy");
    QTest::addColumn<int>("dx");
    QTest::addColumn<int>("dy");
    QTest::addColumn<int>("w");
    QTest::addColumn<int>("h");
    QTest::addColumn<int>("copied"); // cells changed in the 6 x 5 destination

    // The source is 4 x 3.
    QTest::newRow("inside both") << 1 << 1 << 2 << 2 << 2 << 2 << 4;
    // From (2,1) the source has 2 columns and 2 rows left, so 4 cells remain of the 10 x 10 asked
    // for.
    QTest::newRow("past the source") << 2 << 1 << 0 << 0 << 10 << 10 << 4;
    // Here the destination sets the limit: 6 - 4 columns by 5 - 3 rows.
    QTest::newRow("past the destination") << 0 << 0 << 4 << 3 << 10 << 10 << 4;
    QTest::newRow("dx at width") << 0 << 0 << 6 << 0 << 2 << 2 << 0;
    QTest::newRow("sy at height") << 0 << 3 << 0 << 0 << 2 << 2 << 0;
    // A negative start copies nothing at all; the part of the rectangle that lies inside the
    // source is not used either.
    QTest::newRow("negative source") << -1 << 0 << 0 << 0 << 2 << 2 << 0;
    QTest::newRow("negative destination") << 0 << 0 << 0 << -1 << 2 << 2 << 0;
    QTest::newRow("zero width") << 0 << 0 << 0 << 0 << 0 << 2 << 0;
}

void TestMapData::copyFromClips()
{
    QFETCH(int, sx);
    QFETCH(int, sy);
    QFETCH(int, dx);
    QFETCH(int, dy);
    QFETCH(int, w);
    QFETCH(int, h);
    QFETCH(int, copied);
    const MapData source = Numbered(4, 3);
    MapData grid;
    grid.resize(6, 5);
    grid.copyFrom(source, sx, sy, dx, dy, w, h);
    int changed = 0;
    for (int y = 0; y < 5; ++y) {
        for (int x = 0; x < 6; ++x) {
            const Tile& t = grid.tileAt(x, y);
            // Source cells have a nonzero modifier, so a cell that is still plain floor was not
            // written to.
            if (IsPlainFloor(t))
                continue;
            ++changed;
            // Traces a cell back to its origin: with source (1,1) and destination (2,2), the cell
            // (3,3) must come from (2,2).
            QVERIFY(t == source.tileAt(sx + x - dx, sy + y - dy));
        }
    }
    QCOMPARE(changed, copied);
}

void TestMapData::copyFromOverlappingSelf()
{
    MapData grid = Numbered(4, 1);
    // Shifts 1 2 3 4 to the right by one, giving 1 1 2 3. Copying from left to right without
    // regard to the overlap would spread the first cell and give 1 1 1 1.
    grid.copyFrom(grid, 0, 0, 1, 0, 3, 1);
    QCOMPARE(grid.tileAt(0, 0).modifier, 1u);
    QCOMPARE(grid.tileAt(1, 0).modifier, 1u);
    QCOMPARE(grid.tileAt(2, 0).modifier, 2u);
    QCOMPARE(grid.tileAt(3, 0).modifier, 3u);
}

void TestMapData::read_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("size");
    QTest::addColumn<QString>("error"); // empty: reads

    QTest::newRow("floor and wall") << QByteArray::fromHex("02010102") << 4 << QString();
    // The cells are complete after 4 bytes, but the field claims 5. Leftover bytes within the
    // field are an error.
    QTest::newRow("one byte short of size") << QByteArray::fromHex("0201010200") << 5
                                            << QString("Failed to parse map data");
    // The width 5 is kept beside the height 0, unlike after resize(0, 7), so that writing gives
    // back the same two bytes.
    QTest::newRow("no cells") << QByteArray::fromHex("0500") << 2 << QString();
    // The cells would fit, but the field reaches past the stream, and that is reported instead of
    // the size mismatch of the earlier row.
    QTest::newRow("size beyond the data") << QByteArray::fromHex("02010102") << 5
                                          << QString("Read past end of stream");
    // The size agrees with the stream, so the error arises only when the second cell is read.
    QTest::newRow("cells end early") << QByteArray::fromHex("020101") << 3
                                     << QString("Read past end of stream");
    QTest::newRow("size smaller than cells") << QByteArray::fromHex("0201011602ff") << 4
                                             << QString("Failed to parse map data");
}

void TestMapData::read()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, size);
    QFETCH(QString, error);
    qxl::BufferStream in;
    in.setFrom(bytes.constData(), size_t(bytes.size()));
    // Starts with other cells, so whatever read fails to replace would show in the result.
    MapData grid = Numbered(3, 3);
    try {
        grid.read(&in, size_t(size));
        QVERIFY2(error.isEmpty(), "read did not fail");
    } catch (const qxl::RuntimeError& e) {
        QCOMPARE(e.message, error);
        return;
    }
    QCOMPARE(int(grid.width), int(uint8_t(bytes[0])));
    QCOMPARE(int(grid.height), int(uint8_t(bytes[1])));
    // Writing the grid again must give exactly the bytes of the field, so nothing was dropped or
    // normalised on the way.
    QCOMPARE(Encode(grid), bytes.left(size));
}

void TestMapData::readFailureLeavesCellsRead()
{
    qxl::BufferStream in;
    const QByteArray bytes = QByteArray::fromHex("030202" "1803");
    in.setFrom(bytes.constData(), size_t(bytes.size()));
    MapData grid = Numbered(8, 8);
    // A size beyond the five bytes and a size of 0 are both refused. The seek afterwards makes the
    // third read independent of how far these two got.
    QVERIFY_EXCEPTION_THROWN(grid.read(&in, 50), qxl::IOError);
    QVERIFY_EXCEPTION_THROWN(grid.read(&in, 0), qxl::IOError);
    in.seek(0, 0);
    // The stream ends inside the second cell, after its type and direction. The grid already has
    // its new size, the cells read so far stay, and the rest is floor with nothing left of the old
    // 8 x 8 grid.
    QVERIFY_EXCEPTION_THROWN(grid.read(&in, 5), qxl::IOError);
    QCOMPARE(int(grid.width), 3);
    QCOMPARE(int(grid.height), 2);
    QCOMPARE(int(grid.tileAt(0, 0).type), int(Tile::Wall));
    QCOMPARE(int(grid.tileAt(1, 0).type), int(Tile::Walker));
    QCOMPARE(int(grid.tileAt(1, 0).direction), int(Tile::West));
    QVERIFY(grid.tileAt(1, 0).lower);
    for (int i = 2; i < 6; ++i)
        QVERIFY(IsPlainFloor(grid.tiles[i]));
}

void TestMapData::readTruncatedDimensions()
{
    qxl::BufferStream in;
    in.setFrom("\x05", 1);
    MapData grid = Numbered(4, 4);
    // With only one of the two size bytes present, the old grid is gone and the width 5 is not
    // taken over.
    QVERIFY_EXCEPTION_THROWN(grid.read(&in, 1), qxl::IOError);
    QCOMPARE(int(grid.width), 0);
    QCOMPARE(int(grid.height), 0);
    QVERIFY(!grid.tiles);
}

// Cells that run on past their field fail at the end of the row, long
// before the rest of the stream is taken as cells.
void TestMapData::readStopsAtFieldEnd()
{
    QByteArray bytes = QByteArray::fromHex("ffff");
    bytes += QByteArray(255 * 255, '\x01');
    qxl::BufferStream in;
    in.setFrom(bytes.constData(), size_t(bytes.size()));
    MapData grid;
    QVERIFY_EXCEPTION_THROWN(grid.read(&in, 40), qxl::FormatError);
    // Two size bytes and one row of 255 one-byte cells are read before the limit of 40 is found to
    // be exceeded; the other 254 rows are not touched.
    QCOMPARE(in.tell(), 2L + 255);
}

void TestMapData::writeRoundTrip()
{
    MapData grid = Numbered(7, 4);
    grid.tileAt(6, 3) = Layer(Tile::Ship, Layer(Tile::PanelCanopy, Layer(Tile::Floor)));
    grid.tileAt(6, 3).direction = Tile::South;
    // Uses all four bytes of the modifier, while the values from Numbered fit into two.
    grid.tileAt(0, 0).modifier = 0xDEADBEEF;
    const QByteArray bytes = Encode(grid);
    QCOMPARE(bytes.left(2).toHex(), QByteArray("0704"));
    qxl::BufferStream in;
    in.setFrom(bytes.constData(), size_t(bytes.size()));
    MapData back;
    back.read(&in, size_t(bytes.size()));
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 7; ++x)
            QVERIFY(back.tileAt(x, y) == grid.tileAt(x, y));
    }
}

void TestMapData::counters()
{
    MapData grid;
    grid.resize(3, 2);
    grid.tileAt(0, 0) = Layer(Tile::ICQuib, Layer(Tile::ToggleBomb));
    grid.tileAt(1, 0) = Layer(Tile::ExtraICQuib);
    grid.tileAt(2, 0) = Layer(Tile::PointFlag1000, Layer(Tile::PointFlag2x));
    grid.tileAt(0, 1) = Layer(Tile::PointFlag2x);
    grid.tileAt(1, 1) = Layer(Tile::PointFlag10, Layer(Tile::PointFlag100, Layer(Tile::ToggleICQuib)));
    // A layer left below a terrain is not part of the stack.
    grid.tileAt(2, 1) = Layer(Tile::ICQuib);
    grid.tileAt(2, 1).type = Tile::Wall;
    QCOMPARE(grid.countQuibs(), std::make_pair(3, 4));
    // The points are 1000 + 10 + 100, gathered from both the top and lower layers, and the 2
    // counts the PointFlag2x tiles, one of which lies below another flag.
    QCOMPARE(grid.countPoints(), std::make_pair(1110, 2));
}

// Runs with a core application object only, so no display is needed.
QTEST_GUILESS_MAIN(TestMapData)
#include "tst_mapdata.moc"
