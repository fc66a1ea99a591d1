/*
 * Checks the tileset class in three respects: reading .tis files, painting cells and naming tiles.
 * Files are built byte by byte around a sheet whose pixels encode their own graphic index and
 * position, so a pixel read back tells where it came from. Painting is checked twice, once through
 * a paint engine that turns each pixmap call into a short token and once through real images
 * probed at the edges of the partial graphics. Most tests are tables, where a row gives a stack of
 * tiles and the token list or name it must produce.
 */
#include "errors.h"
#include "indexcodedsheet.h"
#include "qx2etileset.h"
#include "tile.h"
#include "tilestack.h"

#include <QBuffer>
#include <QPaintEngine>
#include <QPainter>
#include <QTemporaryDir>
#include <QtTest>

#include <functional>

using qx2::Tile;

namespace {

// Four bytes with the lowest first, so 0x80000000 becomes 00 00 00 80. The text and block lengths
// in the file are written this way.
QByteArray Le32(quint32 value)
{
    QByteArray out;
    for (int shift = 0; shift < 32; shift += 8)
        out.append(char((value >> shift) & 0xFF));
    return out;
}

// Encodes in memory. Despite the name, the format can be changed, which the BMP row uses to make a
// readable picture of the wrong kind.
QByteArray Png(const QImage& image, const char* format = "PNG")
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

// A .tis file laid out field by field.
QByteArray Tis(const QByteArray& name, const QByteArray& description, int tileSize,
               const QByteArray& sheet, const QByteArray& extraA = QByteArray(),
               const QByteArray& extraB = QByteArray())
{
    // The order is the magic, name, description, tile size, two extra blocks and the sheet. Each
    // block has its length in front, and the tile size is a single byte.
    return QByteArray("QXTILE02") + Le32(quint32(name.size())) + name
           + Le32(quint32(description.size())) + description + char(tileSize)
           + Le32(quint32(extraA.size())) + extraA + Le32(quint32(extraB.size())) + extraB
           + Le32(quint32(sheet.size())) + sheet;
}

// Loads the index-coded sheet: red = graphic index, green/blue = the
// pixel's column/row inside the graphic.
class IndexCodedTileset {
public:
    // Writes a complete file and loads it, so that the drawing tests go through the same path as a
    // real tileset.
    explicit IndexCodedTileset(int tileSize)
    {
        const QString path = dir.filePath("coded.tis");
        QFile file(path);
        if (file.open(QIODevice::WriteOnly))
            file.write(Tis("Coded", "", tileSize, Png(IndexCodedSheet(tileSize))));
        // Closing flushes the bytes, which must be on disk before load opens the same path.
        file.close();
        loaded = tileset.load(path);
    }

    // Removes its files when destroyed. It lives as long as the tileset, so that a test can write
    // further files beside the first.
    QTemporaryDir dir;
    QX2ETileset tileset;
    // The result of load. Tests check it first, as drawing from an unloaded tileset would only
    // give confusing mismatches.
    bool loaded = false;
};

// Records every pixmap drawn and names it after the tileset graphic and the
// part of it drawn, using the geometry of strips, wire segments, arrows and
// glyph quadrants for a tile size of 32.
class RecordingEngine : public QPaintEngine {
public:
    // Claiming every feature stops QPainter from emulating parts of a call, so the pixmap calls
    // arrive as they were made.
    RecordingEngine() : QPaintEngine(QPaintEngine::AllFeatures) { }
    // Returning true makes the painter active. Otherwise it would refuse to draw and nothing would
    // be recorded.
    bool begin(QPaintDevice*) override { return true; }
    bool end() override { return true; }
    // Painter state is ignored, so positions are taken only from the target rectangle of the call.
    void updateState(const QPaintEngineState&) override { }
    Type type() const override { return QPaintEngine::User; }

    // Recognises a call by its graphic, its source rectangle and its place in the cell. The tests
    // run from special to general: wire segments and arrows belong to particular graphics, strips
    // and quadrants to any.
    void drawPixmap(const QRectF& target, const QPixmap& pixmap, const QRectF& source) override
    {
        // Pixmaps are recognised by cache key, and -1 marks one that is not among the tileset's
        // graphics.
        const int index = graphics.value(pixmap.cacheKey(), -1);
        const QRect s = source.toRect();
        // Makes the position relative to the cell, so that the tokens do not depend on where the
        // cell was drawn.
        const QPoint at = target.topLeft().toPoint() - origin;
        const QString number = QString::number(index);
        const auto is = [&](int sx, int sy, int sw, int sh, int dx, int dy) {
            // Comparing the two sizes rejects a scaled draw, even when its place and source are
            // right.
            return s == QRect(sx, sy, sw, sh) && at == QPoint(dx, dy) && target.size() == source.size();
        };
        QString token;
        if (is(0, 0, 32, 32, 0, 0))
            token = number;
        else if (index == qx2::GfxWireCross && is(15, 0, 2, 17, 15, 0))
            token = "wn";
        else if (index == qx2::GfxWireCross && is(15, 15, 17, 2, 15, 15))
            token = "we";
        else if (index == qx2::GfxWireCross && is(15, 15, 2, 17, 15, 15))
            token = "ws";
        else if (index == qx2::GfxWireCross && is(0, 15, 17, 2, 0, 15))
            token = "ww";
        else if (index == qx2::GfxGlyphs && is(0, 0, 16, 16, 8, 0))
            token = "an";
        else if (index == qx2::GfxGlyphs && is(16, 0, 16, 16, 16, 8))
            token = "ae";
        else if (index == qx2::GfxGlyphs && is(0, 16, 16, 16, 8, 16))
            token = "as";
        else if (index == qx2::GfxGlyphs && is(16, 16, 16, 16, 0, 8))
            token = "aw";
        else if (is(0, 0, 32, 8, 0, 0))
            token = number + "n";
        else if (is(24, 0, 8, 32, 24, 0))
            token = number + "e";
        else if (is(0, 24, 32, 8, 0, 24))
            token = number + "s";
        else if (is(0, 0, 8, 32, 0, 0))
            token = number + "w";
        else if (at == QPoint(8, 8) && s.size() == QSize(16, 16) && s.x() % 16 == 0 && s.y() % 16 == 0)
            token = number + "q" + QString::number(s.x() / 16 + 2 * (s.y() / 16));
        else
            token = QString("%1[%2,%3,%4,%5@%6,%7]").arg(index).arg(s.x()).arg(s.y())
                        .arg(s.width()).arg(s.height()).arg(at.x()).arg(at.y());
        // The order of the tokens is the order of painting, and a later one covers an earlier one.
        drawn << token;
    }

    // Maps the cache key of a pixmap to its graphic index. Drawn fills it before painting starts.
    QHash<qint64, int> graphics;
    // The top left corner of the cell being drawn, in device pixels.
    QPoint origin;
    QStringList drawn;
};

// The smallest device a QPainter accepts. It has no pixels and passes everything to the recording
// engine.
class RecordingDevice : public QPaintDevice {
public:
    QPaintEngine* paintEngine() const override { return &engine; }

    // Reports a surface large enough for the cell at (64, 96). The pixel ratio of 1 keeps logical
    // and device coordinates the same, and other questions go to the base class.
    int metric(PaintDeviceMetric metric) const override
    {
        switch (metric) {
        case PdmWidth:
        case PdmHeight:
            return 1024;
        case PdmDepth:
            return 32;
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY:
            return 96;
        case PdmDevicePixelRatio:
            return 1;
        default:
            return QPaintDevice::metric(metric);
        }
    }

    // Mutable because paintEngine is const but has to return a pointer through which the engine
    // can be changed.
    mutable RecordingEngine engine;
};

// The graphics drawn by one call, cell placed off the origin so that
// ignoring x and y shows.
QString Drawn(const QX2ETileset& tileset, const std::function<void(QPainter&, int, int)>& draw)
{
    RecordingDevice device;
    // All graphics are registered first, since an unregistered one would be recorded as -1.
    for (int i = 0; i < qx2::GfxCount; ++i)
        device.engine.graphics.insert(tileset.graphics[i].cacheKey(), i);
    device.engine.origin = QPoint(64, 96);
    QPainter painter(&device);
    draw(painter, 64, 96);
    // Ends painting before the tokens are read and before the device goes out of scope.
    painter.end();
    return device.engine.drawn.join(' ');
}

// What an index-coded pixel says: "graphic@column,row", or "-" when empty.
QString Probe(const QImage& image, int x, int y)
{
    // Alpha is tested first because a transparent pixel also has colour values, which would read
    // as graphic 0.
    const QRgb pixel = image.pixel(x, y);
    if (qAlpha(pixel) == 0)
        return QStringLiteral("-");
    return QString("%1@%2,%3").arg(qRed(pixel)).arg(qGreen(pixel)).arg(qBlue(pixel));
}

// Renders one cell at (T, T) of a transparent 3T x 3T image.
QImage Render(const QX2ETileset& tileset, const std::function<void(QPainter&, int, int)>& draw)
{
    // The cell sits in the middle with an empty cell's width on each side, so paint that spills
    // over its edge can be probed.
    const int t = tileset.tileSize;
    QImage image(3 * t, 3 * t, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    draw(painter, t, t);
    return image;
}

}

// Lets QTest keep a whole tile, with the layers under it, in a data column.
Q_DECLARE_METATYPE(qx2::Tile)

class TestQX2ETileset : public QObject {
    Q_OBJECT

private slots:
    void loadCutsTheSheetColumnByColumn();
    void loadRefusesDamagedFiles_data();
    void loadRefusesDamagedFiles();
    void failedLoadsKeepGraphics();
    void smallSheetLeavesMissingGraphicsBlank();

    void drawLayer_data();
    void drawLayer();
    void drawAtStack_data();
    void drawAtStack();

    void pixelsOfPartialGraphics();
    void pixelsOfLayeredStacks();
    void iconIsScaled();

    void baseNamesCoverNamedTypes();
    void names_data();
    void names();
};

// Loads a complete file and probes two opposite corners of each graphic. A wrong cutting order
// shows in the index, a wrong offset or scale in the column and row.
void TestQX2ETileset::loadCutsTheSheetColumnByColumn()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("Sheet.tis");
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // Texts are UTF-8; the extra blocks and whatever follows the sheet are skipped.
    file.write(Tis("Tuiles \xc3\xa9t\xc3\xa9", "Dessin\xc3\xa9", 32, Png(IndexCodedSheet(32)), "ab", "cde")
               + "trailing bytes");
    file.close();

    QX2ETileset tileset;
    QVERIFY(tileset.load(path));
    QCOMPARE(tileset.name, QString::fromUtf8("Tuiles \xc3\xa9t\xc3\xa9"));
    QCOMPARE(tileset.description, QString::fromUtf8("Dessin\xc3\xa9"));
    QCOMPARE(tileset.tileSize, 32);
    // Only the name of the file is kept, without its directory.
    QCOMPARE(tileset.filename, QStringLiteral("Sheet.tis"));
    QCOMPARE(tileset.displayScale, 1.0);
    // Graphics are numbered down the columns of the sheet, 16 to a column, so index 17 is the
    // second graphic of the second column.
    for (int i = 0; i < qx2::GfxCount; ++i) {
        const QImage graphic = tileset.graphics[i].toImage();
        QCOMPARE(graphic.size(), QSize(32, 32));
        QCOMPARE(Probe(graphic, 0, 0), QString("%1@0,0").arg(i));
        QCOMPARE(Probe(graphic, 31, 31), QString("%1@31,31").arg(i));
    }
}

void TestQX2ETileset::loadRefusesDamagedFiles_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("error"); // empty: load gives false

    // A sheet with graphics of one pixel keeps the rows small while still being a valid picture.
    const QByteArray sheet = Png(IndexCodedSheet(1));
    // Everything up to the tile size. Several rows add their own ending to it, so that a single
    // field is wrong.
    const QByteArray header = QByteArray("QXTILE02") + Le32(4) + "Name" + Le32(4) + "Desc";
    const QByteArray valid = Tis("Name", "Desc", 1, sheet);
    const QString truncated = "Tileset file is truncated";
    const QString corrupt = "Invalid or corrupt QX2 image";

    QTest::newRow("empty file") << QByteArray("") << QString();
    QTest::newRow("short magic") << QByteArray("QXTILE0") << QString();
    // Byte 7 is the last of the magic, turned from 2 into 1. The rest of the file is valid, so the
    // version alone makes load return false.
    QTest::newRow("older magic") << Tis("Name", "Desc", 1, sheet).replace(7, 1, "1") << QString();
    // A file without a sheet is refused with false and not with an error, unlike one that ends too
    // early.
    QTest::newRow("sheet length 0") << Tis("Name", "Desc", 1, QByteArray()) << QString();

    QTest::newRow("magic only") << QByteArray("QXTILE02") << truncated;
    // The length promises 1000 bytes where 3 follow.
    QTest::newRow("name past the end") << QByteArray("QXTILE02") + Le32(1000) + "abc" << truncated;
    // Read as a signed number this length would be -1. It must count as too long, not as negative
    // or empty.
    QTest::newRow("name length 0xffffffff") << QByteArray("QXTILE02") + Le32(0xFFFFFFFF) + "abc" << truncated;
    QTest::newRow("no description length") << QByteArray("QXTILE02") + Le32(4) + "Name" << truncated;
    QTest::newRow("description past the end") << QByteArray("QXTILE02") + Le32(4) + "Name" + Le32(5) + "Desc"
                                              << truncated;
    QTest::newRow("no tile size") << header << truncated;
    QTest::newRow("first block past the end") << header + char(1) + Le32(100) + "xy" << truncated;
    // The largest positive signed 32-bit length, where adding it to a position could overflow.
    QTest::newRow("second block past the end") << header + char(1) + Le32(0) + Le32(0x7FFFFFFF) << truncated;
    QTest::newRow("no sheet length") << header + char(1) + Le32(0) + Le32(0) << truncated;
    // One byte short: the length still names the full sheet, so the check has to be exact.
    QTest::newRow("sheet past the end") << valid.left(valid.size() - 1) << truncated;
    // The top bit makes this length negative when signed, although a whole sheet follows it.
    QTest::newRow("sheet length 0x80000000") << header + char(1) + Le32(0) + Le32(0) + Le32(0x80000000) + sheet
                                             << truncated;

    QTest::newRow("tile size 0") << Tis("Name", "Desc", 0, sheet) << QString("Invalid tile size in tileset file");
    QTest::newRow("sheet not an image") << Tis("Name", "Desc", 1, "not a picture at all") << corrupt;
    // The picture can be decoded, but only PNG is accepted as a sheet.
    QTest::newRow("sheet is a BMP") << Tis("Name", "Desc", 1, Png(IndexCodedSheet(1), "BMP")) << corrupt;
    // The length matches the half that is there, so the file is not truncated. The fault is found
    // only when the picture is decoded.
    QTest::newRow("sheet cut short") << Tis("Name", "Desc", 1, sheet.left(sheet.size() / 2)) << corrupt;
    // One bit per pixel keeps the file tiny, while the width of 5000 is over the limit.
    QTest::newRow("sheet too large") << Tis("Name", "Desc", 1, Png(QImage(5000, 1, QImage::Format_Mono)))
                                     << QString("Tileset image is too large");
}

void TestQX2ETileset::loadRefusesDamagedFiles()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, error);

    QTemporaryDir dir;
    const QString path = dir.filePath("damaged.tis");
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    file.close();

    QX2ETileset tileset;
    // A row expects either false or an exception. Returning normally is right only when the
    // expected error is empty, and an exception must carry exactly the expected message.
    try {
        const bool loaded = tileset.load(path);
        QVERIFY2(error.isEmpty(), qPrintable("no error, expected " + error));
        QVERIFY(!loaded);
    } catch (const qxl::IOError& e) {
        QCOMPARE(e.message, error);
    }
    // A refused file leaves a new tileset without graphics and without a file name, however far
    // reading got.
    QVERIFY(tileset.graphics[1].isNull());
    QVERIFY(tileset.filename.isEmpty());
}

void TestQX2ETileset::failedLoadsKeepGraphics()
{
    IndexCodedTileset coded(8);
    QVERIFY(coded.loaded);
    QX2ETileset& tileset = coded.tileset;
    // The cache key changes when a pixmap is replaced, so an equal key later proves that the
    // graphic was left alone.
    const qint64 floorKey = tileset.graphics[1].cacheKey();

    // The file is closed when the lambda returns, before load opens the path it was given.
    const auto write = [&](const QString& fileName, const QByteArray& bytes) {
        QFile file(coded.dir.filePath(fileName));
        file.open(QIODevice::WriteOnly);
        file.write(bytes);
        return file.fileName();
    };

    // Not a tileset: nothing changes.
    QVERIFY(!tileset.load(write("other.tis", "QXTILE01")));
    QCOMPARE(tileset.name, QStringLiteral("Coded"));
    QCOMPARE(tileset.tileSize, 8);

    // No sheet: texts and tile size are taken, graphics and file name kept.
    QVERIFY(!tileset.load(write("empty.tis", Tis("Empty", "No sheet", 40, QByteArray()))));
    QCOMPARE(tileset.name, QStringLiteral("Empty"));
    QCOMPARE(tileset.description, QStringLiteral("No sheet"));
    QCOMPARE(tileset.tileSize, 40);
    QCOMPARE(tileset.filename, QStringLiteral("coded.tis"));
    QCOMPARE(tileset.graphics[1].cacheKey(), floorKey);

    // The name changes even though decoding throws, while the old graphics stay in place.
    QVERIFY_EXCEPTION_THROWN(tileset.load(write("bad.tis", Tis("Bad", "", 8, "garbage"))), qxl::IOError);
    QCOMPARE(tileset.name, QStringLiteral("Bad"));
    QCOMPARE(tileset.graphics[1].cacheKey(), floorKey);

    try {
        // A file that cannot be opened throws, unlike one that opens but is no tileset, which
        // gives false.
        tileset.load(coded.dir.filePath("missing.tis"));
        QFAIL("a missing file loaded");
    } catch (const qxl::IOError& e) {
        QCOMPARE(e.message, QStringLiteral("Cannot open tileset file for reading"));
    }
}

void TestQX2ETileset::smallSheetLeavesMissingGraphicsBlank()
{
    // 4 x 2 graphics of 8 pixels: graphics 0-1, 16-17, 32-33 and 48-49 exist.
    QImage sheet = IndexCodedSheet(8).copy(0, 0, 32, 16);
    QTemporaryDir dir;
    QFile file(dir.filePath("small.tis"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(Tis("Small", "", 8, Png(sheet)));
    file.close();

    QX2ETileset tileset;
    QVERIFY(tileset.load(file.fileName()));
    // Pixel (7, 7) is the last one of a graphic, so it also proves that the graphic was cut at
    // full size.
    for (int i : { 0, 1, 17, 48, 49 })
        QCOMPARE(Probe(tileset.graphics[i].toImage(), 7, 7), QString("%1@7,7").arg(i));
    // Indices 2 and 15 lie below the small sheet, 64 and 255 to the right of it. They become
    // transparent graphics of the normal size, not null ones.
    for (int i : { 2, 15, 64, 255 }) {
        QCOMPARE(tileset.graphics[i].size(), QSize(8, 8));
        QCOMPARE(Probe(tileset.graphics[i].toImage(), 0, 0), QStringLiteral("-"));
    }
}

void TestQX2ETileset::drawLayer_data()
{
    // The expected text lists tokens in painting order. A plain number is a whole graphic, a
    // letter n, e, s or w after it a strip at that side, and q with a digit a quadrant. The tokens
    // wn to ww are wire segments and an to aw are arrows.
    QTest::addColumn<Tile>("tile");
    QTest::addColumn<bool>("layered");
    QTest::addColumn<QString>("drawn");

    const auto row = [](const char* name, const Tile& tile, const char* drawn, bool layered = false) {
        QTest::newRow(name) << tile << layered << QString(drawn);
    };
    // Types that lie on something get a floor beneath them, so that the stack is complete.
    const Layer floor { Tile::Floor };
    const Layer cloner { Tile::CloningMachine };

    // One graphic: both ends of every run of the table.
    row("Wall", Stack({ { Tile::Wall } }), "2");
    row("ToggleDoorOpen", Stack({ { Tile::ToggleDoorOpen } }), "15");
    row("YellowTeleport", Stack({ { Tile::YellowTeleport } }), "18");
    row("Slime", Stack({ { Tile::Slime } }), "21");
    row("Gravel", Stack({ { Tile::Gravel } }), "35");
    row("BlueTankButton", Stack({ { Tile::BlueTankButton } }), "37");
    row("RedDoor", Stack({ { Tile::RedDoor } }), "42");
    row("GreenKey", Stack({ { Tile::GreenKey }, floor }), "49");
    row("ICQuib", Stack({ { Tile::ICQuib }, floor }), "50");
    row("Dirt", Stack({ { Tile::Dirt } }), "58");
    row("CloneButton", Stack({ { Tile::CloneButton } }), "73");
    row("RedBomb", Stack({ { Tile::RedBomb }, floor }), "80");
    // The open trap uses a graphic far from the closed one, so the two cannot be derived from each
    // other by a fixed step.
    row("TrapOpen", Stack({ { Tile::TrapOpen } }), "119");
    row("Trap", Stack({ { Tile::Trap } }), "81");
    row("QX1CloningMachine never shows arrows", Stack({ { Tile::QX1CloningMachine, 0, 0, 0x0F } }), "82");
    row("Clue", Stack({ { Tile::Clue } }), "85");
    // The wire bits are set but must not draw anything, since the graphic stands alone.
    row("Transformer with wires", Stack({ { Tile::Transformer, 0, 0, 0x0F } }), "94");
    row("TimeBomb", Stack({ { Tile::TimeBomb }, floor }), "120");
    row("Helmet", Stack({ { Tile::Helmet }, floor }), "121");
    row("HikingBoots", Stack({ { Tile::HikingBoots }, floor }), "129");
    row("FemaleOnly", Stack({ { Tile::FemaleOnly } }), "131");
    row("FlameJetOff", Stack({ { Tile::FlameJetOff } }), "171");
    row("Lightning", Stack({ { Tile::Lightning }, floor }), "174");
    row("YellowTankControl", Stack({ { Tile::YellowTankControl } }), "179");
    row("BowlingBall", Stack({ { Tile::BowlingBall }, floor }), "181");
    row("TimePenalty", Stack({ { Tile::TimePenalty }, floor }), "186");
    row("RailroadSign", Stack({ { Tile::RailroadSign }, floor }), "201");
    row("LogicDoorClosed", Stack({ { Tile::LogicDoorClosed } }), "204");
    row("PointFlag10", Stack({ { Tile::PointFlag10 }, floor }), "205");
    row("PointFlag2x", Stack({ { Tile::PointFlag2x }, floor }), "211");
    row("KeyThief", Stack({ { Tile::KeyThief } }), "221");
    row("SteelFoil", Stack({ { Tile::SteelFoil }, floor }), "226");
    row("SpeedShoes", Stack({ { Tile::SpeedShoes }, floor }), "230");
    row("Hook", Stack({ { Tile::Hook }, floor }), "231");

    // One graphic and the arrow.
    row("Walker east", Stack({ { Tile::Walker, Tile::East }, floor }), "28 ae");
    row("BouncyBall south", Stack({ { Tile::BouncyBall, Tile::South }, floor }), "67 as");
    row("FloorMimic west", Stack({ { Tile::FloorMimic, Tile::West }, floor }), "214 aw");
    row("Explosion north", Stack({ { Tile::Explosion, Tile::North }, floor }), "234 an");
    // Only the directions 0 to 3 have an arrow. Any other value simply leaves it out for this
    // group.
    row("FireBox direction 5", Stack({ { Tile::FireBox, 5 }, floor }), "72");

    // Picture by direction.
    row("PlayerQuib west", Stack({ { Tile::PlayerQuib, Tile::West }, floor }), "25");
    // A creature with its own picture per direction falls back to one of them, and graphic 0 on
    // top marks the value as invalid.
    row("PlayerQuib direction 5", Stack({ { Tile::PlayerQuib, 5 }, floor }), "24 0");
    row("Ship north", Stack({ { Tile::Ship, Tile::North }, floor }), "29");
    row("Ship direction 5", Stack({ { Tile::Ship, 5 }, floor }), "29 0");
    row("BlueTank south", Stack({ { Tile::BlueTank, Tile::South }, floor }), "40");
    row("Ant east", Stack({ { Tile::Ant, Tile::East }, floor }), "60");
    row("Centipede south", Stack({ { Tile::Centipede, Tile::South }, floor }), "65 as");
    row("Centipede direction 4", Stack({ { Tile::Centipede, 4 }, floor }), "63 0");
    row("PlayerVessany direction 6", Stack({ { Tile::PlayerVessany, 6 }, floor }), "124 0");
    row("YellowTank west", Stack({ { Tile::YellowTank, Tile::West }, floor }), "178");
    row("Rover north", Stack({ { Tile::Rover, Tile::North }, floor }), "182");
    row("Ghost east", Stack({ { Tile::Ghost, Tile::East }, floor }), "223");
    row("Ghost direction 9", Stack({ { Tile::Ghost, 9 }, floor }), "224 0");
    // A mirror is its own graphic 180 with the player's picture for that direction over it.
    row("MirrorQuib east", Stack({ { Tile::MirrorQuib, Tile::East }, floor }), "180 23");
    // The fallback works inside the mirror too: background, fallback picture, then the invalid
    // mark.
    row("MirrorVessany direction 4", Stack({ { Tile::MirrorVessany, 4 }, floor }), "180 124 0");
    // North and south share graphic 69, so an arrow tells them apart. East and west have pictures
    // of their own and need none.
    row("AngryTeeth north", Stack({ { Tile::AngryTeeth, Tile::North }, floor }), "69 an");
    row("AngryTeeth east", Stack({ { Tile::AngryTeeth, Tile::East }, floor }), "70");
    row("AngryTeeth south", Stack({ { Tile::AngryTeeth, Tile::South }, floor }), "69 as");
    row("AngryTeeth west", Stack({ { Tile::AngryTeeth, Tile::West }, floor }), "71");
    row("AngryTeeth direction 5", Stack({ { Tile::AngryTeeth, 5 }, floor }), "69 0");
    row("TimidTeeth south", Stack({ { Tile::TimidTeeth, Tile::South }, floor }), "126 as");
    row("TimidTeeth west", Stack({ { Tile::TimidTeeth, Tile::West }, floor }), "128");
    row("TimidTeeth direction 7", Stack({ { Tile::TimidTeeth, 7 }, floor }), "126 0");

    // Blocks.
    row("DirtBlock alone", Stack({ { Tile::DirtBlock, Tile::East }, floor }), "26");
    // Drawing as part of a stack selects the block's second graphic, 27 in place of 26.
    row("DirtBlock layered", Stack({ { Tile::DirtBlock, Tile::East }, floor }), "27", true);
    // A block gets its arrow only on a cloning machine, so drawing it depends on the layer
    // beneath.
    row("DirtBlock on a cloner", Stack({ { Tile::DirtBlock, Tile::South }, cloner }), "26 as");
    row("IceBlock layered on a QX1 cloner", Stack({ { Tile::IceBlock, Tile::West }, { Tile::QX1CloningMachine } }),
        "34 aw", true);
    // The low four flag bits are north, east, south and west, and each adds the matching strip of
    // graphic 213.
    row("DirectionalBlock all arrows", Stack({ { Tile::DirectionalBlock, Tile::East, 0x0F }, floor }),
        "212 213n 213e 213s 213w", true);
    // 0x06 sets the bits for east and south. The arrow of the cloner comes last, over the strips.
    row("DirectionalBlock on a cloner", Stack({ { Tile::DirectionalBlock, Tile::North, 0x06 }, cloner }),
        "212 213e 213s an");

    // Wire carriers.
    row("Floor plain", Stack({ { Tile::Floor } }), "1");
    // No wire or tunnel bit is set here, yet the modifier is not zero, and that is enough to draw
    // the wire centre 118.
    row("Floor 0x100", Stack({ { Tile::Floor, 0, 0, 0x100 } }), "1 118");
    // Bits 4 to 7 are tunnels in the order north, east, south, west. Each is a strip of graphic 84
    // over the centre.
    row("Floor 0x10", Stack({ { Tile::Floor, 0, 0, 0x10 } }), "1 118 84n");
    // Bits 0 to 3 are wires in the same order, so 0x05 gives north and south.
    row("Floor 0x05", Stack({ { Tile::Floor, 0, 0, 0x05 } }), "1 wn ws 118");
    // With all four wires the centre changes from 118 to 117.
    row("Floor 0xFF", Stack({ { Tile::Floor, 0, 0, 0xFF } }), "1 wn we ws ww 117 84n 84e 84s 84w");
    // The low digit A is binary 1010, wires east and west. The high digit 6 is 0110, tunnels east
    // and south.
    row("Floor 0x6A", Stack({ { Tile::Floor, 0, 0, 0x6A } }), "1 we ww 118 84e 84s");
    row("SteelWall plain", Stack({ { Tile::SteelWall } }), "114");
    // Steel walls follow the same rule with their own centres: 115 for four wires and 116 for
    // fewer.
    row("SteelWall 0x0F", Stack({ { Tile::SteelWall, 0, 0, 0x0F } }), "114 wn we ws ww 115");
    // Of 0x12 only the east wire is drawn, as the tunnel bit 0x10 has no picture on a steel wall.
    row("SteelWall 0x12", Stack({ { Tile::SteelWall, 0, 0, 0x12 } }), "114 we 116");
    row("RedTeleport plain", Stack({ { Tile::RedTeleport } }), "1 16");
    // Wires go between the floor and the teleport, so the teleport covers their inner ends.
    row("BlueTeleport west wire", Stack({ { Tile::BlueTeleport, 0, 0, 0x08 } }), "1 ww 17");
    row("LogicButton", Stack({ { Tile::LogicButton, 0, 0, 0x01 } }), "1 wn 170");
    row("ReverseLogicButton", Stack({ { Tile::ReverseLogicButton } }), "1 217");
    // A switch starts from background 220 instead of the floor. Wires and then the picture of its
    // state follow.
    row("SwitchOff", Stack({ { Tile::SwitchOff, 0, 0, 0x02 } }), "220 we 218");
    row("SwitchOn", Stack({ { Tile::SwitchOn } }), "220 219");

    // Drawn by modifier.
    row("CloningMachine east and west", Stack({ { Tile::CloningMachine, 0, 0, 0x0A } }), "82 83e 83w");
    // Only the low four bits are arrows, so a higher bit alone leaves the machine bare.
    row("CloningMachine 0x10", Stack({ { Tile::CloningMachine, 0, 0, 0x10 } }), "82");
    // The style is added to the first graphic: 187 + 3 = 190.
    row("StyledFloor 3", Stack({ { Tile::StyledFloor, 0, 0, 3 } }), "190");
    // There is no fifth style, so the first one is drawn with the invalid mark over it.
    row("StyledFloor 4", Stack({ { Tile::StyledFloor, 0, 0, 4 } }), "187 0");
    row("StyledWall 0", Stack({ { Tile::StyledWall, 0, 0, 0 } }), "191");
    row("StyledWall 9", Stack({ { Tile::StyledWall, 0, 0, 9 } }), "191 0");
    row("LogicGate 0", Stack({ { Tile::LogicGate, 0, 0, 0 } }), "232 132");
    // Values 0 to 23 are added to graphic 132, and 132 + 23 = 155 is the last of that run. The
    // wires of graphic 232 lie underneath.
    row("LogicGate 23", Stack({ { Tile::LogicGate, 0, 0, 23 } }), "232 155");
    // Values 24 to 29 belong to no gate and show the first gate with the invalid mark.
    row("LogicGate 24", Stack({ { Tile::LogicGate, 0, 0, 24 } }), "232 132 0");
    row("LogicGate 29", Stack({ { Tile::LogicGate, 0, 0, 29 } }), "232 132 0");
    // Values 30 to 39 start at graphic 160, so 35 gives 160 + 5 = 165.
    row("LogicGate 35", Stack({ { Tile::LogicGate, 0, 0, 35 } }), "232 165");
    row("LogicGate 39", Stack({ { Tile::LogicGate, 0, 0, 39 } }), "232 169");
    // Values 64 to 67 use the four graphics from 156 on, which the first run leaves free.
    row("LogicGate 64", Stack({ { Tile::LogicGate, 0, 0, 64 } }), "232 156");
    row("LogicGate 67", Stack({ { Tile::LogicGate, 0, 0, 67 } }), "232 159");
    row("LogicGate 68", Stack({ { Tile::LogicGate, 0, 0, 68 } }), "232 132 0");
    // All beds are drawn before all rails, so no bed covers a crossing rail. Bits 0 to 5 have beds
    // 96 to 101 and rails 12 higher, and bit 5 is drawn before bit 4 in both passes.
    row("TrainTrack every piece", Stack({ { Tile::TrainTrack, 0, 0, 0x3F } }),
        "35 96 97 98 99 101 100 108 109 110 111 113 112");
    // Bit 0x40 makes a switch, and bits 8 to 11 name the active piece. Here that is piece 1, which
    // is not on the tile, so the only piece is drawn as inactive: 96 + 6 = 102.
    row("TrainTrack active piece missing", Stack({ { Tile::TrainTrack, 0, 0, 0x0141 } }), "35 96 102 95");
    // Pieces 0, 4 and 5 are present and 4 is active. The inactive rails 102 and 107 come first,
    // then the active 112 over them, and 95 marks the switch.
    row("TrainTrack switch to EW", Stack({ { Tile::TrainTrack, 0, 0, 0x0471 } }), "35 96 101 100 102 107 112 95");
    // The active field is 6, beyond the last piece, so both rails stay inactive.
    row("TrainTrack switch to none", Stack({ { Tile::TrainTrack, 0, 0, 0x0661 } }), "35 96 101 102 107 95");
    // The top four bits have no effect on the picture, so only the piece of bit 4 is drawn.
    row("TrainTrack entered field", Stack({ { Tile::TrainTrack, 0, 0, 0xF010 } }), "35 100 112");
    // The values 0x1C to 0x1F are arrows, taken from the four quadrants of graphic 239.
    row("Glyph up", Stack({ { Tile::Glyph, 0, 0, 0x1C } }), "202 239q0");
    // Four characters share a graphic from 240 on. 0x41 - 0x20 = 33 is 8 graphics and 1 quadrant
    // further, so 248q1.
    row("Glyph A", Stack({ { Tile::Glyph, 0, 0, 0x41 } }), "202 248q1");
    row("Glyph 0x5F", Stack({ { Tile::Glyph, 0, 0, 0x5F } }), "202 255q3");
    // One below the first glyph. Together with 0x60, one above the last, it fixes both ends of the
    // range.
    row("Glyph 0x1B", Stack({ { Tile::Glyph, 0, 0, 0x1B } }), "202 0");
    row("Glyph 0x60", Stack({ { Tile::Glyph, 0, 0, 0x60 } }), "202 0");

    // Panels.
    row("QX1PanelS", Stack({ { Tile::QX1PanelS }, floor }), "197");
    row("QX1PanelE", Stack({ { Tile::QX1PanelE }, floor }), "196");
    row("QX1PanelSE", Stack({ { Tile::QX1PanelSE }, floor }), "197 196");
    row("PanelCanopy no flags", Stack({ { Tile::PanelCanopy, 0, 0 }, floor }), "200 0");
    // The flag value is not zero but has neither a panel nor the canopy bit, so nothing is drawn,
    // not even the invalid mark.
    row("PanelCanopy 0x20", Stack({ { Tile::PanelCanopy, 0, 0x20 }, floor }), "");
    // Bit 0x10 is the canopy and the low four bits are panels. The canopy goes first so that the
    // panels lie over it.
    row("PanelCanopy 0x11", Stack({ { Tile::PanelCanopy, 0, 0x11 }, floor }), "199 195");
    // Within a stack the canopy uses graphic 200 instead of 199, so that the layers under it can
    // show.
    row("PanelCanopy 0x11 layered", Stack({ { Tile::PanelCanopy, 0, 0x11 }, floor }), "200 195", true);
    row("PanelCanopy all panels", Stack({ { Tile::PanelCanopy, 0, 0x0F }, floor }), "195 196 197 198");
    row("PanelCanopy 0x1A", Stack({ { Tile::PanelCanopy, 0, 0x1A }, floor }), "199 196 198");

    // Types without a name, and values that are no type.
    row("Unnamed83", Stack({ { Tile::Unnamed83 }, floor }), "0");
    row("Unnamed84", Stack({ { Tile::Unnamed84 } }), "15 0");
    // These types still get a picture under the mark, while others of this group get the mark
    // alone. The pictures are part of what is checked.
    row("Unnamed85", Stack({ { Tile::Unnamed85 } }), "15 0");
    row("Unnamed93", Stack({ { Tile::Unnamed93 }, floor }), "0");
    row("Unnamed103", Stack({ { Tile::Unnamed103 } }), "1 181 0");
    row("Unnamed108", Stack({ { Tile::Unnamed108 } }), "1 84 0");
    row("Unnamed110", Stack({ { Tile::Unnamed110 } }), "1 201 0");
    row("Unnamed121", Stack({ { Tile::Unnamed121 }, floor }), "0");
    row("Unnamed133", Stack({ { Tile::Unnamed133 }, floor }), "215 0");
    row("Unnamed134", Stack({ { Tile::Unnamed134 }, floor }), "216 0");
    row("Unnamed145", Stack({ { Tile::Unnamed145 } }), "199 0");
    row("NoTile", Stack({ { Tile::NoTile } }), "1 0");
    row("Unnamed116", Stack({ { Tile::Unnamed116 } }), "1 0");
    row("Modifier8", Stack({ { Tile::Modifier8 } }), "1 0");
    // 147 is the first value past the type table and 255 the largest tested. Both must end in the
    // mark and not in a read beyond the table.
    row("type 147", Stack({ { 147 } }), "1 0");
    row("type 255", Stack({ { 255 } }), "1 0");
}

void TestQX2ETileset::drawLayer()
{
    QFETCH(Tile, tile);
    QFETCH(bool, layered);
    QFETCH(QString, drawn);

    // The size must be 32, because the recording engine knows the strips and quadrants only at
    // that size.
    IndexCodedTileset coded(32);
    QVERIFY(coded.loaded);
    // Only the top tile is passed. A block that depends on what lies under it reaches that layer
    // through the tile itself.
    QCOMPARE(Drawn(coded.tileset,
                   [&](QPainter& p, int x, int y) { coded.tileset.drawLayer(p, x, y, &tile, layered); }),
             drawn);
}

void TestQX2ETileset::drawAtStack_data()
{
    QTest::addColumn<Tile>("tile");
    // When false, the top layer alone is drawn on a floor background. When true, the whole stack
    // is drawn from the ground up.
    QTest::addColumn<bool>("allLayers");
    QTest::addColumn<QString>("drawn");

    const Layer floor { Tile::Floor };
    const Layer water { Tile::Water };
    QTest::newRow("plain floor") << Stack({ floor }) << true << "1";
    // The background and the layer are both floor here, and both are drawn.
    QTest::newRow("one layer on the floor background") << Stack({ floor }) << false << "1 1";
    // The water must not show: the background is always the floor graphic in this mode.
    QTest::newRow("only the top layer") << Stack({ { Tile::Ant }, water }) << false << "1 59";
    QTest::newRow("DirtBlock on water") << Stack({ { Tile::DirtBlock }, water }) << true << "8 27";
    // A block directly on a floor without modifier has nothing to reveal, so it keeps graphic 26.
    QTest::newRow("DirtBlock on a plain floor") << Stack({ { Tile::DirtBlock }, floor }) << true << "1 26";
    // The wire centre makes the floor worth showing, so the block changes to 27.
    QTest::newRow("DirtBlock on a wired floor") << Stack({ { Tile::DirtBlock }, { Tile::Floor, 0, 0, 0x100 } })
                                                << true << "1 118 27";
    // The layer right beneath the block decides, and it is a key here, not the floor.
    QTest::newRow("DirtBlock over an item") << Stack({ { Tile::DirtBlock }, { Tile::RedKey }, floor }) << true
                                            << "1 46 27";
    QTest::newRow("panel over item over floor") << Stack({ { Tile::PanelCanopy, 0, 0x11 }, { Tile::RedKey }, floor })
                                                << true << "1 46 200 195";
    // The item is above the creature in the stack but is painted before it. Painting follows the
    // level of a type, not its place in the stack.
    QTest::newRow("item over creature over floor")
        << Stack({ { Tile::RedKey }, { Tile::Ant, Tile::East }, floor }) << true << "1 46 60";
    QTest::newRow("canopy on water") << Stack({ { Tile::PanelCanopy, 0, 0x10 }, water }) << true << "8 200";
    // The marker 210 belongs between the ground and the creature, so a direction picture still
    // lies on top.
    QTest::newRow("NotAllowed over a creature")
        << Stack({ { Tile::Ant, Tile::West }, { Tile::NotAllowed }, floor }) << true << "1 210 62";
    // The block's arrow comes from the cloning machine beneath it, also when the machine itself
    // shows no arrows.
    QTest::newRow("block on a cloner") << Stack({ { Tile::DirectionalBlock, Tile::West }, { Tile::CloningMachine } })
                                       << true << "82 212 aw";
    // The explosion shares the ground's level; the ground must not cover it.
    QTest::newRow("explosion over floor") << Stack({ { Tile::Explosion }, floor }) << true << "1 234 an";
}

void TestQX2ETileset::drawAtStack()
{
    QFETCH(Tile, tile);
    QFETCH(bool, allLayers);
    QFETCH(QString, drawn);

    IndexCodedTileset coded(32);
    QVERIFY(coded.loaded);
    // Passing the address of the top tile is enough, as the lower layers hang from it.
    QCOMPARE(Drawn(coded.tileset, [&](QPainter& p, int x, int y) { coded.tileset.drawAt(p, x, y, &tile, allLayers); }),
             drawn);
}

void TestQX2ETileset::pixelsOfPartialGraphics()
{
    // 33 pixels: strips are 8 wide at 24, wires sit at 15 with 17 pixels
    // of length, quadrants are 16.
    IndexCodedTileset coded(33);
    QVERIFY(coded.loaded);
    const QX2ETileset& tileset = coded.tileset;
    const int t = 33;
    // Turns positions inside the cell into positions in the image, where the cell starts at (33,
    // 33).
    const auto at = [t](const QImage& image, int x, int y) { return Probe(image, t + x, t + y); };

    const Tile cloner = Stack({ { Tile::CloningMachine, 0, 0, 0x0F } });
    QImage image = Render(tileset, [&](QPainter& p, int x, int y) { tileset.drawLayer(p, x, y, &cloner, false); });
    // The north strip covers rows 0 to 7, so this is its last row and the next probe must already
    // hit the machine.
    QCOMPARE(at(image, 10, 7), QStringLiteral("83@10,7"));
    QCOMPARE(at(image, 10, 8), QStringLiteral("82@10,8"));
    QCOMPARE(at(image, 24, 12), QStringLiteral("83@24,12"));
    QCOMPARE(at(image, 23, 12), QStringLiteral("82@23,12"));
    // The east strip starts at 24 and is 8 wide, so it ends at 31 and leaves column 32 to the
    // machine.
    QCOMPARE(at(image, 32, 12), QStringLiteral("82@32,12"));
    QCOMPARE(at(image, 12, 24), QStringLiteral("83@12,24"));
    QCOMPARE(at(image, 12, 32), QStringLiteral("82@12,32"));
    QCOMPARE(at(image, 7, 20), QStringLiteral("83@7,20"));
    QCOMPARE(at(image, 8, 20), QStringLiteral("82@8,20"));
    // The pixels just outside two opposite corners must stay empty, which catches drawing beyond
    // the cell.
    QCOMPARE(Probe(image, t - 1, t - 1), QStringLiteral("-"));
    QCOMPARE(Probe(image, 2 * t, 2 * t), QStringLiteral("-"));

    // The low digit 5 is north and south. The tunnel bit 0x10 is passed along to see that
    // drawWires ignores it.
    image = Render(tileset, [&](QPainter& p, int x, int y) { tileset.drawWires(p, x, y, 0x15, qx2::GfxSteelWall); });
    QCOMPARE(at(image, 15, 0), QStringLiteral("232@15,0"));
    // Both segments are 17 long and overlap in the middle, the north one reaching row 16 and the
    // south one starting at row 15.
    QCOMPARE(at(image, 16, 16), QStringLiteral("232@16,16"));
    QCOMPARE(at(image, 14, 5), QStringLiteral("114@14,5"));
    QCOMPARE(at(image, 20, 15), QStringLiteral("114@20,15"));
    QCOMPARE(at(image, 16, 31), QStringLiteral("232@16,31"));
    // The south segment covers rows 15 to 31, so the last row shows the steel wall again.
    QCOMPARE(at(image, 16, 32), QStringLiteral("114@16,32"));

    image = Render(tileset, [&](QPainter& p, int x, int y) { tileset.drawWires(p, x, y, 0x0A, qx2::GfxFloor); });
    // The west segment covers columns 0 to 16 and the east one columns 15 to 31, each 2 pixels
    // high from row 15.
    QCOMPARE(at(image, 0, 16), QStringLiteral("232@0,16"));
    QCOMPARE(at(image, 31, 15), QStringLiteral("232@31,15"));
    QCOMPARE(at(image, 15, 10), QStringLiteral("1@15,10"));

    const Tile walker = Stack({ { Tile::Walker, Tile::East }, { Tile::Floor } });
    image = Render(tileset, [&](QPainter& p, int x, int y) { tileset.drawLayer(p, x, y, &walker, false); });
    // The arrow is the quadrant at (16, 0) of graphic 239, placed at (16, 8). The probed pixel
    // therefore names row 0 of its source.
    QCOMPARE(at(image, 16, 8), QStringLiteral("239@16,0"));
    QCOMPARE(at(image, 31, 23), QStringLiteral("239@31,15"));
    QCOMPARE(at(image, 15, 8), QStringLiteral("28@15,8"));
    QCOMPARE(at(image, 16, 24), QStringLiteral("28@16,24"));

    const Tile glyph = Stack({ { Tile::Glyph, 0, 0, 0x5F } });
    image = Render(tileset, [&](QPainter& p, int x, int y) { tileset.drawLayer(p, x, y, &glyph, false); });
    // 0x5F is quadrant 3, whose source starts at (16, 16), centred at (8, 8). It ends at (23, 23),
    // and the probes around it must show the background 202.
    QCOMPARE(at(image, 8, 8), QStringLiteral("255@16,16"));
    QCOMPARE(at(image, 23, 23), QStringLiteral("255@31,31"));
    QCOMPARE(at(image, 7, 8), QStringLiteral("202@7,8"));
    QCOMPARE(at(image, 24, 24), QStringLiteral("202@24,24"));

    // Called directly, without the background that drawLayer adds. An invalid code draws graphic 0
    // over the whole cell.
    image = Render(tileset, [&](QPainter& p, int x, int y) { tileset.drawGlyph(p, x, y, 0x60); });
    QCOMPARE(at(image, 0, 0), QStringLiteral("0@0,0"));
    QCOMPARE(at(image, 32, 32), QStringLiteral("0@32,32"));
}

void TestQX2ETileset::pixelsOfLayeredStacks()
{
    IndexCodedTileset coded(32);
    QVERIFY(coded.loaded);
    const QX2ETileset& tileset = coded.tileset;
    // Gives the topmost graphic at (20, 20), a place no strip, wire segment or west arrow reaches,
    // so only whole graphics can answer.
    const auto top = [&](const Tile& tile) {
        const QImage image = Render(tileset, [&](QPainter& p, int x, int y) { tileset.drawAt(p, x, y, &tile, true); });
        return Probe(image, 32 + 20, 32 + 20);
    };

    QCOMPARE(top(Stack({ { Tile::DirtBlock }, { Tile::Water } })), QStringLiteral("27@20,20"));
    QCOMPARE(top(Stack({ { Tile::DirtBlock }, { Tile::Floor } })), QStringLiteral("26@20,20"));
    // A creature shows above the item lying on it, a panel above both.
    QCOMPARE(top(Stack({ { Tile::RedKey }, { Tile::Ant, Tile::South }, { Tile::Floor } })), QStringLiteral("61@20,20"));
    QCOMPARE(top(Stack({ { Tile::PanelCanopy, 0, 0x08 }, { Tile::Ant }, { Tile::Floor } })), QStringLiteral("198@20,20"));
    // The explosion must still be visible although floor and explosion share a level.
    QCOMPARE(top(Stack({ { Tile::Explosion, Tile::West }, { Tile::Floor } })), QStringLiteral("234@20,20"));
}

void TestQX2ETileset::iconIsScaled()
{
    IndexCodedTileset coded(32);
    QVERIFY(coded.loaded);
    QX2ETileset& tileset = coded.tileset;
    // The scale changes only the icon, not the stored graphics.
    tileset.displayScale = 2.0;

    const Tile key = Stack({ { Tile::RedKey }, { Tile::Water } });
    QIcon icon = tileset.getIcon(&key);
    QCOMPARE(icon.availableSizes(), QList<QSize>({ QSize(64, 64) }));
    const QImage image = icon.pixmap(64, 64).toImage();
    QCOMPARE(Probe(image, 0, 0), QStringLiteral("46@0,0"));
    // At double size pixel (63, 62) comes from (31, 31). The exact values also show that the
    // scaling does not blend neighbours.
    QCOMPARE(Probe(image, 63, 62), QStringLiteral("46@31,31"));

    // The floor background shows where the layer leaves it uncovered.
    const Tile empty = Stack({ { Tile::PanelCanopy, 0, 0x20 }, { Tile::Water } });
    // (40, 10) halves to (20, 5). Graphic 1 appears and not the water, as an icon shows the top
    // layer on the floor background.
    QCOMPARE(Probe(tileset.getIcon(&empty).pixmap(64, 64).toImage(), 40, 10), QStringLiteral("1@20,5"));

    // The size is truncated, not rounded.
    tileset.displayScale = 1.5;
    // 33 * 1.5 = 49.5 has to become 49. The tile size is set by hand, as only the size of the icon
    // is examined.
    tileset.tileSize = 33;
    // A null tile is accepted and still gives an icon of the right size.
    QCOMPARE(tileset.getIcon(nullptr).availableSizes(), QList<QSize>({ QSize(49, 49) }));
}

void TestQX2ETileset::baseNamesCoverNamedTypes()
{
    const QSet<int> unnamed { 0, 83, 84, 85, 93, 103, 108, 110, 116, 117, 118, 119, 120, 121, 133, 134, 145 };
    QSet<QString> names;
    for (int type = 0; type < 256; ++type) {
        const QString name = QX2ETileset::baseName(Tile::Type(type));
        // 146 is the last type of the table, so everything above it is invalid as well as the gaps
        // listed here.
        if (type > 146 || unnamed.contains(type)) {
            QCOMPARE(name, QString("Invalid (%1)").arg(type));
        } else {
            QVERIFY2(!name.startsWith("Invalid"), qPrintable(name));
            names.insert(name);
        }
    }
    // The names are collected in a set, so two types sharing a name would make it too small. 147
    // types less 17 gaps leave 130.
    QCOMPARE(names.size(), 147 - unnamed.size());
}

void TestQX2ETileset::names_data()
{
    QTest::addColumn<Tile>("tile");
    QTest::addColumn<QString>("name");

    // The expected name doubles as the row's label, which therefore has to be unique and not
    // empty.
    const auto row = [](const Tile& tile, const char* name) { QTest::newRow(name) << tile << QString(name); };
    // Puts the value in the modifier, for types that stand alone on a cell.
    const auto plain = [](int type, uint32_t modifier) { return Stack({ { type, 0, 0, modifier } }); };
    // Puts the value in the flags of a tile lying on a floor.
    const auto flagged = [](int type, int flags) { return Stack({ { type, 0, flags }, { Tile::Floor } }); };
    const Layer floor { Tile::Floor };

    // Plain names at the seams of the type table.
    row(plain(Tile::Fire, 0), "Fire");
    row(plain(Tile::ForceW, 0), "Force Floor - West");
    row(plain(Tile::ToggleDoorClosed, 0), "Toggle Door - Closed");
    row(plain(Tile::QX1PanelSE, 0), "QX1 Panel - South/East");
    row(plain(Tile::BlueBlockFloor, 0), "Blue Block - Floor");
    row(plain(Tile::TrapOpen, 0), "Trap - Open");
    row(plain(Tile::RevolvingDoorSE, 0), "Revolving Door - South/East");
    row(flagged(Tile::Helmet, 0), "Helmet");
    row(plain(Tile::FlameJetOn, 0), "Flame Jet - On");
    row(plain(Tile::LogicDoorClosed, 0), "Logic Door - Closed");
    row(flagged(Tile::PointFlag10, 0), "10 Point Flag");
    row(flagged(Tile::PointFlag2x, 0), "2x Point Flag");
    // Wires are set here but do not appear in the name.
    row(plain(Tile::SwitchOff, 0x0F), "Switch - Off");
    row(flagged(Tile::Hook, 0), "Hook");
    row(plain(Tile::QX1CloningMachine, 0x0F), "QX1 Cloning Machine");
    row(plain(200, 0), "Invalid (200)");

    // Floor: wires are not named; tunnels are listed North, South, East, West.
    row(plain(Tile::Floor, 0x0F), "Floor");
    // Of 0x1F only the north tunnel 0x10 counts, and the four wire bits are passed over.
    row(plain(Tile::Floor, 0x1F), "Wire Tunnel - North");
    row(plain(Tile::Floor, 0x20), "Wire Tunnel - East");
    // 0x60 has the bits for east and south, but south is named first.
    row(plain(Tile::Floor, 0x60), "Wire Tunnel - South/East");
    row(plain(Tile::Floor, 0xA0), "Wire Tunnel - East/West");
    row(plain(Tile::Floor, 0xF0), "Wire Tunnel - North/South/East/West");

    // Exactly 15 reads as Any.
    row(plain(Tile::CloningMachine, 15), "Cloning Machine - Any");
    // The same four arrows with one more bit are no longer exactly 15, so they are listed one by
    // one.
    row(plain(Tile::CloningMachine, 0x1F), "Cloning Machine - North/South/East/West");
    row(plain(Tile::CloningMachine, 0x06), "Cloning Machine - South/East");
    // Without an arrow bit the name has no suffix at all.
    row(plain(Tile::CloningMachine, 0x10), "Cloning Machine");

    // The pieces are named in bit order: 0x01 is NE, 0x20 is NS and 0x40 the switch. The active
    // piece in bits 8 to 11 is left out.
    row(plain(Tile::TrainTrack, 0x0161), "Train Track - NE/NS/Switch");
    row(plain(Tile::TrainTrack, 0x1E), "Train Track - SE/SW/NW/EW");
    row(plain(Tile::TrainTrack, 0x40), "Train Track - Switch");
    // Only the higher fields are set, so there is no piece to name.
    row(plain(Tile::TrainTrack, 0xF500), "Train Track");

    row(plain(Tile::LogicGate, 0), "Inverter - North");
    // Four values make up a gate, one for each direction: 5 is gate 1 with direction 1, so And and
    // East.
    row(plain(Tile::LogicGate, 5), "And Gate - East");
    row(plain(Tile::LogicGate, 10), "Or Gate - South");
    row(plain(Tile::LogicGate, 15), "Xor Gate - West");
    row(plain(Tile::LogicGate, 17), "Latch Gate CW - East");
    row(plain(Tile::LogicGate, 23), "Nand Gate - West");
    // The values 30 to 39 carry a digit instead of a direction.
    row(plain(Tile::LogicGate, 30), "Counter Gate - 0");
    row(plain(Tile::LogicGate, 39), "Counter Gate - 9");
    row(plain(Tile::LogicGate, 64), "Latch Gate CCW - North");
    row(plain(Tile::LogicGate, 67), "Latch Gate CCW - West");
    // 0x18 is 24, the first value after the Nand gates and before the counters.
    row(plain(Tile::LogicGate, 0x18), "Invalid Logic Gate (0x18)");
    // The whole modifier is compared. Its low byte alone would be 0 and read as an inverter.
    row(plain(Tile::LogicGate, 0x100), "Invalid Logic Gate (0x100)");
    row(plain(Tile::LogicGate, 0xFFFFFFFF), "Invalid Logic Gate (0xffffffff)");

    row(plain(Tile::StyledFloor, 0), "Styled Floor - Camo");
    row(plain(Tile::StyledFloor, 1), "Styled Floor - Pink");
    row(plain(Tile::StyledWall, 2), "Styled Wall - Yellow Brick");
    row(plain(Tile::StyledWall, 3), "Styled Wall - Blue");
    // One past the last style, shown in hexadecimal without leading zeros.
    row(plain(Tile::StyledWall, 4), "Styled Wall - Invalid (0x4)");

    row(plain(Tile::Glyph, 0x1C), "Glyph - Up");
    row(plain(Tile::Glyph, 0x1D), "Glyph - Right");
    row(plain(Tile::Glyph, 0x1E), "Glyph - Down");
    row(plain(Tile::Glyph, 0x1F), "Glyph - Left");
    // A space could not be seen in the name, so it is spelled out.
    row(plain(Tile::Glyph, 0x20), "Glyph - Space");
    row(plain(Tile::Glyph, 0x21), "Glyph - !");
    row(plain(Tile::Glyph, 0x41), "Glyph - A");
    row(plain(Tile::Glyph, 0x5F), "Glyph - _");
    row(plain(Tile::Glyph, 0x1B), "Glyph - Invalid (0x1b)");
    row(plain(Tile::Glyph, 0x60), "Glyph - Invalid (0x60)");
    // The low byte is the letter A, but the higher bit makes the whole value invalid.
    row(plain(Tile::Glyph, 0x141), "Glyph - Invalid (0x141)");

    row(flagged(Tile::PanelCanopy, 0x11), "Canopy / Panel - North");
    // A panel without the canopy bit drops the word Canopy. 0x0C is south and west.
    row(flagged(Tile::PanelCanopy, 0x0C), "Panel - South/West");
    row(flagged(Tile::PanelCanopy, 0x06), "Panel - South/East");
    row(flagged(Tile::PanelCanopy, 0x1F), "Canopy / Panel - North/South/East/West");
    row(flagged(Tile::PanelCanopy, 0x10), "Canopy");
    // Zero is named as invalid, whereas a value with only unknown bits gets no name at all.
    row(flagged(Tile::PanelCanopy, 0x00), "Panel/Canopy - Invalid");
    // Needs a label of its own, since the expected name is empty and cannot serve as one.
    QTest::newRow("PanelCanopy 0x20 has no name") << flagged(Tile::PanelCanopy, 0x20) << QString();

    row(flagged(Tile::DirectionalBlock, 0x07), "Directional Block - North/South/East");
    row(flagged(Tile::DirectionalBlock, 0x0A), "Directional Block - East/West");
    row(flagged(Tile::DirectionalBlock, 0x0F), "Directional Block - Any");
    row(flagged(Tile::DirectionalBlock, 0x00), "Directional Block - None");
    // The value is neither 0 nor 15 and has no arrow bit, so neither None nor Any nor a list is
    // added.
    row(flagged(Tile::DirectionalBlock, 0x10), "Directional Block");
    // On a cloning machine the direction follows the arrows, so None can stand before a direction.
    row(Stack({ { Tile::DirectionalBlock, Tile::West, 0 }, { Tile::CloningMachine } }),
        "Directional Block - None - West");
    row(Stack({ { Tile::DirectionalBlock, Tile::North, 0x0F }, { Tile::QX1CloningMachine } }),
        "Directional Block - Any - North");

    // Direction suffixes follow the direction values North, East, South, West.
    row(Stack({ { Tile::Ship, Tile::North }, floor }), "Ship - North");
    row(Stack({ { Tile::Ship, Tile::East }, floor }), "Ship - East");
    row(Stack({ { Tile::Ship, Tile::South }, floor }), "Ship - South");
    row(Stack({ { Tile::Ship, Tile::West }, floor }), "Ship - West");
    // A value above 3 must not index past the four direction names.
    row(Stack({ { Tile::Ship, 7 }, floor }), "Ship - Invalid Direction");
    row(Stack({ { Tile::PlayerVessany, Tile::North }, floor }), "Vessany - North");
    // The direction is set but left out, because the block does not lie on a cloning machine.
    row(Stack({ { Tile::DirtBlock, Tile::East }, floor }), "Dirt Block");
    row(Stack({ { Tile::DirtBlock, Tile::East }, { Tile::CloningMachine } }), "Dirt Block - East");
    row(Stack({ { Tile::IceBlock, Tile::South }, { Tile::QX1CloningMachine } }), "Ice Block - South");
    // This type has no name of its own but still counts as one with a direction.
    row(Stack({ { Tile::Unnamed83, Tile::North }, floor }), "Invalid (83) - North");
}

void TestQX2ETileset::names()
{
    QFETCH(Tile, tile);
    QFETCH(QString, name);
    // getName is static, so no tileset is loaded. The tile and the layers beneath it are all it
    // works from.
    QCOMPARE(QX2ETileset::getName(&tile), name);
}

// Creates the application object first, which QPixmap and QIcon need.
QTEST_MAIN(TestQX2ETileset)
#include "tst_qx2etileset.moc"
