/*
 * Checks how a Map reads and writes the tagged fields of a map file, both by comparing whole byte
 * strings and by feeding it input built by hand. Small builders make fields, bare headers and
 * packed data; WriteMap and ReadMap pass bytes through memory streams, and Fields, Tags and
 * Content take written files apart with a parser of their own. SameMap decides whether two maps
 * match, so a new Map member goes untested in the round trips until it is compared there. Tests
 * with many cases keep them as rows in a _data slot, and the rows for valid maps carry a function
 * that fills in a map.
 */
#include "bufferstream.h"
#include "errors.h"
#include "filestream.h"
#include "map.h"
#include "taggedfieldfixture.h"

#include <QTemporaryDir>
#include <QtTest>

#include <functional>

using qx2::Map;
using qx2::MapData;
using qx2::MapOption;
using qx2::Tile;
using namespace fixture;

namespace {

using MapBuilder = std::function<void(Map&)>;

// Strings are stored with their terminator, so Text("7") is two bytes and an empty string still
// takes one.
QByteArray Text(const char* text)
{
    return QByteArray(text) + '\0';
}

// The version field has to come first in a file, so nearly every handmade file begins with this
// one. Version 7 is also what a new Map writes.
QByteArray Start()
{
    return Field("QX2M", Text("7"));
}

QByteArray End()
{
    return Header("END ", 0);
}

// Runs the same packer that Map::write is expected to use. Comparing against it shows that the
// right bytes were packed, not that the packing itself is right; the handmade PACK rows in
// damaged_data spell out the packed form.
QByteArray Packed(const QByteArray& plain)
{
    qxl::BufferStream source;
    source.write(plain.constData(), 1, size_t(plain.size()));
    qxl::BufferStream packed;
    packed.pack(&source);
    return Bytes(packed);
}

QByteArray WriteMap(const Map& map)
{
    qxl::BufferStream out;
    map.write(&out);
    return Bytes(out);
}

void ReadMap(const QByteArray& bytes, Map& map)
{
    qxl::BufferStream in;
    in.setFrom(bytes.constData(), size_t(bytes.size()));
    map.read(&in);
}

struct FileField {
    QByteArray tag;
    QByteArray content;
};

// Splits a written map file into its fields.
QVector<FileField> Fields(const QByteArray& file)
{
    // Meant for well-formed output of Map::write: lengths are not checked against the file, and
    // they must fit an int. A tail shorter than a header is dropped without notice.
    QVector<FileField> fields;
    int at = 0;
    while (at + 8 <= file.size()) {
        const QByteArray tag = file.mid(at, 4);
        // The length is little-endian and counts the content only. For "QX2M" 02 00 00 00 it is 2,
        // so the next field starts at 0 + 8 + 2 = 10.
        uint32_t length = 0;
        for (int i = 0; i < 4; ++i)
            length |= uint32_t(uint8_t(file[at + 4 + i])) << (8 * i);
        fields.push_back({ tag, file.mid(at + 8, int(length)) });
        at += 8 + int(length);
    }
    return fields;
}

QByteArrayList Tags(const QByteArray& file)
{
    QByteArrayList tags;
    for (const FileField& f : Fields(file))
        tags << f.tag;
    return tags;
}

QByteArray Content(const QByteArray& file, const char* tag)
{
    // The first field with the tag wins. A missing field and an empty one both give an empty
    // array, so tests that care about presence look at Tags instead.
    for (const FileField& f : Fields(file)) {
        if (f.tag == tag)
            return f.content;
    }
    return QByteArray();
}

// Gives the plain encoding of a grid: one byte each for width and height, then the cells row after
// row, with no field header and no packing.
QByteArray CellBytes(const MapData& grid)
{
    qxl::BufferStream out;
    grid.write(&out);
    return Bytes(out);
}

// Compares every member but refs; cells by their encoding and by equality.
bool SameMap(const Map& a, const Map& b)
{
    bool same = a.formatVersion == b.formatVersion && a.lock == b.lock && a.title == b.title
                && a.author == b.author && a.editorVersion == b.editorVersion && a.clue == b.clue
                && a.note == b.note && memcmp(a.key, b.key, sizeof a.key) == 0
                && a.replay == b.replay && a.readOnly == b.readOnly;
    const MapOption& p = a.option;
    const MapOption& q = b.option;
    same = same && p.view == q.view && p.blobPattern == q.blobPattern && p.timeLimit == q.timeLimit
           && memcmp(p.replayMD5, q.replayMD5, sizeof p.replayMD5) == 0
           && p.optionFlag3 == q.optionFlag3 && p.optionFlag4 == q.optionFlag4
           && p.optionFlag5 == q.optionFlag5 && p.hideLogic == q.hideLogic
           && p.qx1Boots == q.qx1Boots;
    // Comparing the sizes first, and testing same in the loop condition, keeps the loop from
    // indexing past the end of b's list.
    same = same && a.unknownFields.size() == b.unknownFields.size();
    for (size_t i = 0; same && i < a.unknownFields.size(); ++i) {
        same = a.unknownFields[i].tag == b.unknownFields[i].tag
               && a.unknownFields[i].data == b.unknownFields[i].data;
    }
    // The sizes and the presence of tiles must agree before the cell loop runs, because it uses
    // a's dimensions to index both arrays. A map without cells has null tiles.
    same = same && a.mapData.width == b.mapData.width && a.mapData.height == b.mapData.height
           && bool(a.mapData.tiles) == bool(b.mapData.tiles);
    if (same && a.mapData.tiles) {
        for (int i = 0; i < a.mapData.width * a.mapData.height; ++i)
            same = same && a.mapData.tiles[i] == b.mapData.tiles[i];
    }
    return same && CellBytes(a.mapData) == CellBytes(b.mapData);
}

// Gives a two-layer tile. The type has to be set before checkLower(), which creates the layer
// below only for types that have one; that new layer starts as Floor, as copyFrom() relies on.
Tile Walker(Tile::Direction facing)
{
    Tile t;
    t.type = Tile::Walker;
    t.direction = facing;
    t.checkLower();
    return t;
}

// Says which exception a damaged file must raise: IOError when bytes run out or unpacking fails,
// FormatError when the bytes are there but break a rule of the format.
enum ErrorClass { IOErrorClass, FormatErrorClass };

}

// Lets QVariant hold these types, which addColumn and QFETCH need. The macro has to stand outside
// any namespace, hence its place after the anonymous one.
Q_DECLARE_METATYPE(MapBuilder)
Q_DECLARE_METATYPE(ErrorClass)

class TestMap : public QObject {
    Q_OBJECT

private slots:
    // Qt Test runs the private slots in this order and calls a slot named like a test plus _data
    // first, to fill its table. A test without such a slot runs once.
    void newMapWritesExactly();
    void damaged_data();
    void damaged();
    void roundTrip_data();
    void roundTrip();
    void plainFieldsArePackedAgain();
    void repeatedFieldsReplace();
    void readKeepsAbsentMembers();
    void unknownFieldsAreKept();
    void lineEnds();
    void optionRecordLength_data();
    void optionRecordLength();
    void shortAndLongOptionRecords();
    void bytesAfterEndIgnored();
    void refusesWhatCannotBeStored();
    void shortWritesFail();
    void copyFrom();
    void fieldWriters();
    void referenceCount();
};

void TestMap::newMapWritesExactly()
{
    Map map;
    QCOMPARE(map.refs, 1);
    map.mapData.resize(32, 32);
    // 0x20 0x20 is the 32 by 32 size, followed by 1024 floor cells of one byte each, 1026 bytes
    // before packing.
    const QByteArray cells = QByteArray::fromHex("2020") + QByteArray(1024, '\x01');
    // Options, cells and key are written even when they hold nothing but defaults, while empty
    // strings, an empty replay and a cleared read-only flag leave no field at all.
    const QByteArray expected = Field("QX2M", Text("7")) + Field("OPTN", QByteArray(3, '\0'))
                                + Field("PACK", Packed(cells)) + Field("KEY ", QByteArray(16, '\0'))
                                + End();
    QCOMPARE(WriteMap(map).toHex(), expected.toHex());
}

void TestMap::damaged_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<ErrorClass>("error");
    QTest::addColumn<QString>("message");

    const QString pastEnd = "Read past end of stream";
    const QString badCells = "Failed to parse map data";
    const QByteArray key = Field("KEY ", QByteArray(16, '\0'));
    const uint32_t huge = 0xFFFFFFF0u;

    QTest::newRow("empty file") << QByteArray() << IOErrorClass << pastEnd;
    QTest::newRow("three bytes") << QByteArray("QX2") << IOErrorClass << pastEnd;
    QTest::newRow("tag without length") << QByteArray("QX2M") << IOErrorClass << pastEnd;
    // The explicit size is needed because the literal contains zero bytes, at which the plain
    // constructor would stop. The tag is complete here but only three of the four length bytes
    // exist.
    QTest::newRow("seven bytes") << QByteArray("QX2M\x02\x00\x00", 7) << IOErrorClass << pastEnd;
    QTest::newRow("not a map") << Header("QX1M", 2) + Text("7") << FormatErrorClass
                               << QString("Invalid q2m file format");
    // The tag is judged before its length is used; otherwise this row would fail with the read
    // error.
    QTest::newRow("bad tag, huge length") << Header("ABCD", huge) << FormatErrorClass
                                          << QString("Invalid q2m file format");
    QTest::newRow("ends after version") << Start() << IOErrorClass << pastEnd;
    QTest::newRow("no end field") << Start() + key << IOErrorClass << pastEnd;
    QTest::newRow("ends inside a tag") << Start() + key + QByteArray("EN") << IOErrorClass << pastEnd;
    QTest::newRow("huge version") << Header("QX2M", huge) + Text("7") << IOErrorClass << pastEnd;
    // Zero is not the length of an empty string, which would still have its terminator. The read
    // must fail although the bytes of the end field follow.
    QTest::newRow("empty version field") << Header("QX2M", 0) + End() << IOErrorClass << pastEnd;
    QTest::newRow("version longer than file") << Header("QX2M", 9) + Text("7") << IOErrorClass << pastEnd;
    QTest::newRow("huge title") << Start() + Header("TITL", huge) + End() << IOErrorClass << pastEnd;
    QTest::newRow("huge lock") << Start() + Header("LOCK", 0x7FFFFFFF) + End() << IOErrorClass << pastEnd;
    QTest::newRow("key of 15") << Start() + Field("KEY ", QByteArray(15, 'k')) + End()
                               << FormatErrorClass << QString("Invalid KEY field size");
    QTest::newRow("key of 17") << Start() + Field("KEY ", QByteArray(17, 'k')) + End()
                               << FormatErrorClass << QString("Invalid KEY field size");
    // No content follows the header, so this passes only if the size is compared with 16 before
    // anything is read.
    QTest::newRow("huge key") << Start() + Header("KEY ", huge) << FormatErrorClass
                              << QString("Invalid KEY field size");
    // The size is right but only 10 of 16 bytes exist. This path reports a message of its own, not
    // pastEnd.
    QTest::newRow("key cut short") << Start() + Header("KEY ", 16) + QByteArray(10, 'k')
                                   << IOErrorClass << QString("Read past end of file");
    QTest::newRow("huge options") << Start() + Header("OPTN", huge) + End() << IOErrorClass << pastEnd;
    QTest::newRow("options cut short") << Start() + Header("OPTN", 30) + QByteArray(5, '\0')
                                       << IOErrorClass << pastEnd;
    QTest::newRow("huge replay") << Start() + Header("REPL", huge) + End() << IOErrorClass << pastEnd;
    QTest::newRow("replay cut short") << Start() + Header("REPL", 20) + QByteArray(3, 'r')
                                      << IOErrorClass << pastEnd;
    QTest::newRow("huge unknown field") << Start() + Header("ZZZZ", huge) + End() << IOErrorClass << pastEnd;
    QTest::newRow("huge read-only field") << Start() + Header("RDNY", huge) << IOErrorClass << pastEnd;
    QTest::newRow("huge plain cells") << Start() + Header("MAP ", huge) + QByteArray::fromHex("010101")
                                      << IOErrorClass << pastEnd;
    // The field claims 3 bytes, but a 1 by 1 grid whose cell is 16 00 01 takes 5. The key and end
    // fields supply enough bytes to read on, so the error has to come from comparing the bytes
    // used with the field length.
    QTest::newRow("plain cells past their field")
        << Start() + Header("MAP ", 3) + QByteArray::fromHex("0101" "1600" "01") + key + End()
        << FormatErrorClass << badCells;
    // The size and the single cell use 3 of the 4 bytes. Leftovers count as damage too.
    QTest::newRow("plain cells with bytes left over")
        << Start() + Field("MAP ", QByteArray::fromHex("01010101")) + key + End()
        << FormatErrorClass << badCells;
    // The size bytes ask for 255 * 255 = 65025 cells and only three follow, with no further field
    // to read into.
    QTest::newRow("plain cells run out") << Start() + Field("MAP ", QByteArray::fromHex("ffff010101"))
                                         << IOErrorClass << pastEnd;
    QTest::newRow("huge packed cells") << Start() + Header("PACK", huge) + QByteArray::fromHex("0000")
                                       << IOErrorClass << pastEnd;
    // Packed data opens with a two-byte unpacked length. The end field after it has bytes to
    // spare, so the failure shows that unpacking may not read beyond its own field.
    QTest::newRow("packed field of one byte") << Start() + Header("PACK", 1) + QByteArray::fromHex("00") + End()
                                              << IOErrorClass << pastEnd;
    // Promises 5 unpacked bytes through a literal run of 5, but only 2 of them lie inside the
    // field (2 + 1 + 2 = 5 bytes). The following key must not be taken for the rest.
    QTest::newRow("packed literals past the field")
        << Start() + Header("PACK", 5) + QByteArray::fromHex("0500" "05" "0101") + key + End()
        << IOErrorClass << pastEnd;
    // One literal byte, then 83 asks to copy 3 bytes, but the field ends before the offset byte
    // that should follow.
    QTest::newRow("packed copy past the field")
        << Start() + Header("PACK", 5) + QByteArray::fromHex("0300" "0101" "83") + key + End()
        << IOErrorClass << pastEnd;
    // Unpacked length 1, then a copy of 1 byte from 1 back, while nothing has been unpacked yet to
    // copy from.
    QTest::newRow("packed offset before the start")
        << Start() + Field("PACK", QByteArray::fromHex("0100" "8101")) + End()
        << IOErrorClass << QString("Pack offset invalid");
    // The literal run yields 3 bytes where the prefix announced 5.
    QTest::newRow("packed length differs")
        << Start() + Field("PACK", QByteArray::fromHex("0500" "03010101")) + End()
        << IOErrorClass << QString("Packed data did not match expected length");
    QTest::newRow("packed cells with bytes left over")
        << Start() + Field("PACK", Packed(QByteArray::fromHex("01010101"))) + key + End()
        << FormatErrorClass << badCells;
    // A 3 by 1 grid with a single cell. Here the unpacked data runs out, not the file, and the
    // error is the same as for plain cells.
    QTest::newRow("packed cells run out")
        << Start() + Field("PACK", Packed(QByteArray::fromHex("030101"))) + key + End()
        << IOErrorClass << pastEnd;
    QTest::newRow("huge packed replay") << Start() + Header("PRPL", huge) << IOErrorClass << pastEnd;
    QTest::newRow("packed replay offset")
        << Start() + Field("PRPL", QByteArray::fromHex("0400" "8401")) + End()
        << IOErrorClass << QString("Pack offset invalid");

    // A 1 by 1 grid whose cell has MaxStackDepth layers of type 18 and a floor below them, one
    // layer more than allowed. The "layered stacks" row of roundTrip_data holds the deepest stack
    // that still passes.
    QByteArray deep = QByteArray::fromHex("0101");
    for (int i = 0; i < Tile::MaxStackDepth; ++i)
        deep += QByteArray::fromHex("1800");
    deep += QByteArray::fromHex("01");
    const QString tooDeep = QString("Tile stack is deeper than %1 layers").arg(Tile::MaxStackDepth);
    QTest::newRow("deep plain stack") << Start() + Field("MAP ", deep) + key + End()
                                      << FormatErrorClass << tooDeep;
    QTest::newRow("deep packed stack") << Start() + Field("PACK", Packed(deep)) + key + End()
                                       << FormatErrorClass << tooDeep;
    // A stack that never reaches its terrain.
    QTest::newRow("endless stack") << Start() + Field("MAP ", QByteArray::fromHex("0101") + QByteArray(30000, '\x26'))
                                   << FormatErrorClass << tooDeep;
}

// Every damaged file fails with its error, read from memory and from disk.
void TestMap::damaged()
{
    QFETCH(QByteArray, file);
    QFETCH(ErrorClass, error);
    QFETCH(QString, message);
    QTemporaryDir dir;
    const QString path = dir.filePath("damaged.q2m");
    {
        // The inner scope closes the file, which flushes it, before FileStream opens the same
        // path.
        QFile out(path);
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write(file);
    }
    // Both kinds of stream must give the same exception and the same message, so a change to the
    // bounds checks in one has to be matched in the other.
    for (bool fromFile : { false, true }) {
        qxl::BufferStream buffer;
        buffer.setFrom(file.constData(), size_t(file.size()));
        qxl::FileStream disk;
        QVERIFY(disk.open(path, qxl::FileStream::Read));
        qxl::Stream* stream = fromFile ? static_cast<qxl::Stream*>(&disk) : &buffer;
        Map map;
        try {
            map.read(stream);
            // QFAIL records the failure and returns from the function; it does not throw, so the
            // handlers below never see it.
            QFAIL("the damaged file was read");
        } catch (const qxl::FormatError& e) {
            QCOMPARE(e.message, message);
            QCOMPARE(error, FormatErrorClass);
        } catch (const qxl::IOError& e) {
            QCOMPARE(e.message, message);
            QCOMPARE(error, IOErrorClass);
        }
    }
}

void TestMap::roundTrip_data()
{
    QTest::addColumn<MapBuilder>("build");

    // The lambda is wrapped explicitly because a row value must have exactly the type its column
    // was declared with.
    QTest::newRow("new map") << MapBuilder([](Map& m) { m.mapData.resize(32, 32); });
    QTest::newRow("no cells, empty version") << MapBuilder([](Map& m) { m.formatVersion.clear(); });
    QTest::newRow("every type byte") << MapBuilder([](Map& m) {
        m.mapData.resize(16, 16);
        // 16 * 16 cells give each type byte its own cell, at the index equal to its value,
        // including bytes that name no known type.
        for (int type = 0; type < 256; ++type) {
            Tile& t = m.mapData.tiles[type];
            t.type = uint8_t(type);
            // Direction and flags are set only on the types that store them. Anything set
            // elsewhere would be missing after the read and make SameMap fail.
            t.direction = Tile::haveDirection(type) ? uint8_t(type % 4) : 0;
            if (type == Tile::PanelCanopy || type == Tile::DirectionalBlock)
                t.tileFlags = uint8_t(type & 0x1F);
            // Mixes tiles with and without a modifier: type 6 gets 0, type 7 gets 7.
            t.modifier = uint32_t(type % 3 == 0 ? 0 : type);
            if (Tile::haveLower(type))
                t.checkLower()->type = Tile::Ice;
        }
    });
    QTest::newRow("layered stacks") << MapBuilder([](Map& m) {
        m.mapData.resize(5, 3);
        Tile& a = m.mapData.tileAt(0, 0);
        a = Walker(Tile::West);
        a.lower->type = Tile::RedKey;
        a.lower->checkLower()->type = Tile::PanelCanopy;
        a.lower->lower->tileFlags = Tile::PanelN | Tile::Canopy;
        a.lower->lower->checkLower()->type = Tile::TrainTrack;
        a.lower->lower->lower->modifier = 0x3441;
        Tile& deep = m.mapData.tileAt(4, 2);
        Tile* t = &deep;
        // Starting at 1 leaves MaxStackDepth - 1 ships plus the terrain set after the loop,
        // exactly MaxStackDepth layers. The type is assigned before checkLower(), since it decides
        // whether a layer below exists.
        for (int i = 1; i < Tile::MaxStackDepth; ++i) {
            t->type = Tile::Ship;
            t->direction = uint8_t(i % 4);
            t = t->checkLower();
        }
        t->type = Tile::Modifier32; // a prefix type as the terrain
    });
    QTest::newRow("every modifier form") << MapBuilder([](Map& m) {
        // The values lie on both sides of the limits of one and two bytes (0xFF and 0x100, 0xFFFF
        // and 0x10000) and end at the largest 32-bit number. Columns are values and rows are
        // types, so the grid size must follow both arrays.
        const uint32_t values[] = { 0, 1, 0x75, 0x76, 0xFF, 0x100, 0xFFFF, 0x10000, 0xFFFFFFFF };
        const int types[] = { Tile::Floor, Tile::Modifier8, Tile::Modifier16, Tile::Modifier32,
                              Tile::Glyph, Tile::Ship, 255 };
        m.mapData.resize(9, 7);
        for (int y = 0; y < 7; ++y) {
            for (int x = 0; x < 9; ++x) {
                Tile& t = m.mapData.tileAt(x, y);
                t.type = uint8_t(types[y]);
                t.modifier = values[x];
                // checkLower() gives null for types with nothing below. The lower tile takes the
                // values in reverse, so in column 0 the top has 0 and the bottom 0xFFFFFFFF.
                if (Tile* below = t.checkLower())
                    below->modifier = values[8 - x];
            }
        }
    });
    QTest::newRow("every optional field") << MapBuilder([](Map& m) {
        m.formatVersion = "8";
        // The lock holds a full line end because it is stored as it is, while the title, author,
        // clue and note have their line ends converted; see lineEnds().
        m.lock = "secret\r\nlock";
        m.title = "Two\nlines";
        m.author = "A. Uthor\r";
        m.editorVersion = "Tesslar 1.0";
        m.clue = "Look\nbehind\n";
        m.note = "Intro\n[CLUE]\nA\n[CLUE]\n";
        m.option.view = MapOption::ViewportSplit;
        m.option.blobPattern = MapOption::BlobExtraRandom;
        m.option.timeLimit = 999;
        for (int i = 0; i < 16; ++i) {
            m.option.replayMD5[i] = uint8_t(0xA0 + i);
            m.key[i] = uint8_t(i * 7);
        }
        m.option.optionFlag3 = m.option.optionFlag4 = m.option.optionFlag5 = true;
        m.option.hideLogic = m.option.qx1Boots = true;
        for (int i = 0; i < 3000; ++i)
            m.replay.push_back(uint8_t(i * i));
        m.readOnly = true;
        // The number is the tag "ABCD" read as little-endian. The second entry has no data, which
        // must survive as well.
        m.unknownFields.push_back({ 0x44434241, { 1, 2, 3 } });
        m.unknownFields.push_back({ 0x5A5A5A5A, {} });
        m.mapData.resize(2, 2);
    });
    // With one byte per floor the cells take 2 + 65025 = 65027 bytes, still below the 65535 that
    // the two-byte unpacked length can express.
    QTest::newRow("largest grid that fits") << MapBuilder([](Map& m) {
        m.mapData.resize(255, 255);
        m.mapData.tileAt(254, 254).type = Tile::Exit;
    });
}

void TestMap::roundTrip()
{
    QFETCH(MapBuilder, build);
    Map map;
    build(map);
    const QByteArray file = WriteMap(map);
    Map back;
    // Reading has to overwrite this even when the stored version is empty, as in one of the rows.
    back.formatVersion = "junk";
    ReadMap(file, back);
    QVERIFY(SameMap(map, back));
    // Writing the result again must give identical bytes, which also catches differences in field
    // order or encoding that SameMap cannot see.
    QCOMPARE(WriteMap(back), file);
}

void TestMap::plainFieldsArePackedAgain()
{
    // The grid is 2 wide and 1 high, and its first cell has more than one layer.
    const QByteArray cells = QByteArray::fromHex("0201" "1802" "76050101");
    const QByteArray replay("moves moves moves moves");
    const QByteArray file = Start() + Field("MAP ", cells) + Field("REPL", replay)
                            + Field("KEY ", QByteArray(16, '\0')) + End();
    Map map;
    ReadMap(file, map);
    QCOMPARE(int(map.mapData.width), 2);
    QCOMPARE(QByteArray(reinterpret_cast<const char*>(map.replay.data()), int(map.replay.size())), replay);

    const QByteArray written = WriteMap(map);
    // MAP and REPL are only read; their contents go out as PACK and PRPL. The options appear
    // though the input had none, and the replay moves behind the key. The extra parentheses keep
    // the commas of the list from splitting the macro's arguments.
    QCOMPARE(Tags(written), (QByteArrayList { "QX2M", "OPTN", "PACK", "KEY ", "PRPL", "END " }));
    QCOMPARE(Content(written, "PACK"), Packed(cells));
    QCOMPARE(Content(written, "PRPL"), Packed(replay));
    Map back;
    ReadMap(written, back);
    QVERIFY(SameMap(map, back));
}

void TestMap::repeatedFieldsReplace()
{
    // MAP follows PACK and PRPL follows REPL, so the plain and packed forms of a value replace
    // each other, and the last one in the file wins.
    const QByteArray file = Start() + Field("TITL", Text("one")) + Field("PACK", Packed(QByteArray::fromHex("010102")))
                            + Field("REPL", "abc") + Field("ZZZ1", "x") + Field("TITL", Text("two"))
                            + Field("MAP ", QByteArray::fromHex("0101" "03")) + Field("PRPL", Packed("de"))
                            + Field("ZZZ1", "y") + End();
    Map map;
    // The two unknown fields cause warnings on stderr, which are caught here to keep the test
    // output readable.
    StderrCapture quiet;
    ReadMap(file, map);
    QCOMPARE(map.title, std::string("two"));
    QCOMPARE(int(map.mapData.tileAt(0, 0).type), int(Tile::Ice));
    QCOMPARE(map.replay, (std::vector<uint8_t> { 'd', 'e' }));
    // Unknown fields are collected, not replaced, so both ZZZ1 entries stay.
    QCOMPARE(map.unknownFields.size(), size_t(2));
}

void TestMap::readKeepsAbsentMembers()
{
    Map map;
    map.title = "kept";
    map.readOnly = true;
    map.replay = { 9 };
    // read() does not reset the map first: a member whose field is absent keeps its old value.
    // Callers that want only the file's contents must pass a new Map.
    ReadMap(Field("QX2M", Text("6")) + End(), map);
    QCOMPARE(map.formatVersion, std::string("6"));
    QCOMPARE(map.title, std::string("kept"));
    QVERIFY(map.readOnly);
    QCOMPARE(map.replay.size(), size_t(1));
}

void TestMap::unknownFieldsAreKept()
{
    const QByteArray file = Start() + Field("ABCD", QByteArray("\x01\x02\x00\x03", 4)) + Field("OPTN", QByteArray(3, '\0'))
                            + Field("RDNY", "") + Field("KEY ", QByteArray(16, 'k')) + End();
    Map map;
    StderrCapture capture;
    ReadMap(file, map);
    // The comparison is exact, so the known fields in the file must not cause any output.
    QCOMPARE(capture.finish(), QByteArray("Warning: Unrecognized field 'ABCD' in map file.\n"));
    QCOMPARE(map.unknownFields.size(), size_t(1));
    // The first character of the tag is the lowest byte, giving 0x44434241.
    QCOMPARE(map.unknownFields[0].tag, uint32_t('A' | ('B' << 8) | ('C' << 16) | ('D' << 24)));

    map.replay = { 1, 2, 3 };
    const QByteArray written = WriteMap(map);
    // Unknown fields are written between the key and the replay, wherever they stood in the input.
    // PACK is present even though this map has no cells.
    QCOMPARE(Tags(written), (QByteArrayList { "QX2M", "OPTN", "PACK", "KEY ", "ABCD", "PRPL", "RDNY", "END " }));
    QCOMPARE(Content(written, "ABCD"), QByteArray("\x01\x02\x00\x03", 4));
}

void TestMap::lineEnds()
{
    // Reading drops one \r directly before each \n, so "a\r\r\nb\rc" becomes "a\r\nb\rc" and a
    // lone \r stays. Writing puts a \r before each \n, which restores the original bytes. The lock
    // and editor version are left alone both ways.
    const QByteArray file = Start() + Field("TITL", Text("one\r\ntwo")) + Field("AUTH", Text("a\r\r\nb\rc"))
                            + Field("LOCK", Text("l\r\nk")) + Field("VERS", Text("v\r\n"))
                            + Field("CLUE", Text("\r\n")) + Field("NOTE", Text("n\r\n\r\n")) + End();
    Map map;
    ReadMap(file, map);
    QCOMPARE(map.title, std::string("one\ntwo"));
    QCOMPARE(map.author, std::string("a\r\nb\rc"));
    QCOMPARE(map.lock, std::string("l\r\nk"));
    QCOMPARE(map.editorVersion, std::string("v\r\n"));
    QCOMPARE(map.clue, std::string("\n"));
    QCOMPARE(map.note, std::string("n\n\n"));

    const QByteArray written = WriteMap(map);
    QCOMPARE(Content(written, "TITL"), Text("one\r\ntwo"));
    QCOMPARE(Content(written, "AUTH"), Text("a\r\r\nb\rc"));
    QCOMPARE(Content(written, "LOCK"), Text("l\r\nk"));
    QCOMPARE(Content(written, "VERS"), Text("v\r\n"));
    Map back;
    ReadMap(written, back);
    QVERIFY(SameMap(map, back));
}

void TestMap::optionRecordLength_data()
{
    QTest::addColumn<MapBuilder>("build");
    QTest::addColumn<int>("length");
    // The record is cut after its last nonzero value but never below 3 bytes: two for the time
    // limit and one for the view. The three flags follow at offsets 3 to 5, the digest at 6 to 21,
    // then hideLogic, qx1Boots and blobPattern, 25 bytes in full.
    QTest::newRow("all zero") << MapBuilder([](Map&) {}) << 3;
    QTest::newRow("time limit") << MapBuilder([](Map& m) { m.option.timeLimit = 0x100; }) << 3;
    QTest::newRow("flag 3") << MapBuilder([](Map& m) { m.option.optionFlag3 = true; }) << 4;
    QTest::newRow("flag 5") << MapBuilder([](Map& m) { m.option.optionFlag5 = true; }) << 6;
    // The digest is kept whole: one nonzero byte anywhere in it gives 6 + 16 = 22.
    QTest::newRow("first digest byte") << MapBuilder([](Map& m) { m.option.replayMD5[0] = 1; }) << 22;
    QTest::newRow("last digest byte") << MapBuilder([](Map& m) { m.option.replayMD5[15] = 1; }) << 22;
    QTest::newRow("hide logic") << MapBuilder([](Map& m) { m.option.hideLogic = true; }) << 23;
    QTest::newRow("QX1 boots") << MapBuilder([](Map& m) { m.option.qx1Boots = true; }) << 24;
    QTest::newRow("blob pattern") << MapBuilder([](Map& m) { m.option.blobPattern = 2; }) << 25;
}

void TestMap::optionRecordLength()
{
    QFETCH(MapBuilder, build);
    QFETCH(int, length);
    Map map;
    build(map);
    const QByteArray record = Content(WriteMap(map), "OPTN");
    QCOMPARE(record.size(), length);
    Map back;
    ReadMap(WriteMap(map), back);
    QVERIFY(SameMap(map, back));
}

void TestMap::shortAndLongOptionRecords()
{
    Map map;
    map.option.view = 2;
    map.option.hideLogic = true;
    map.option.blobPattern = 1;
    // A present but short record sets what it lacks to zero, unlike an absent field, which leaves
    // the members alone. The bytes 2c 01 are 0x012C, or 300.
    ReadMap(Start() + Field("OPTN", QByteArray::fromHex("2c01")) + End(), map);
    QCOMPARE(int(map.option.timeLimit), 300);
    QCOMPARE(map.option.view, 0);
    QVERIFY(!map.option.hideLogic);
    QCOMPARE(map.option.blobPattern, 0);

    // Five bytes longer than the known layout. The surplus is ignored on reading and gone on
    // writing. The view byte 0x81 must come back as 129, not as a negative number.
    QByteArray record(30, '\x01');
    record[0] = '\x05';
    record[2] = '\x81';
    ReadMap(Start() + Field("OPTN", record) + End(), map);
    QCOMPARE(int(map.option.timeLimit), 0x105);
    QCOMPARE(map.option.view, 0x81);
    QVERIFY(map.option.optionFlag4 && map.option.qx1Boots);
    QCOMPARE(map.option.blobPattern, 1);
    QCOMPARE(Content(WriteMap(map), "OPTN"), record.left(25));

    // Values above one byte keep their low byte only.
    map.option.view = 0x102;
    QCOMPARE(Content(WriteMap(map), "OPTN").at(2), '\x02');
}

void TestMap::bytesAfterEndIgnored()
{
    const QByteArray file = Start() + Header("END ", 4) + "junkQX2M\xff\xff\xff\xff";
    qxl::BufferStream in;
    in.setFrom(file.constData(), size_t(file.size()));
    Map map;
    map.read(&in);
    // Reading stops after the end field's own content: 8 bytes of header and the 4 of "junk". What
    // follows looks like another header with a huge length and must stay untouched.
    QCOMPARE(in.tell(), long(Start().size() + 12));
}

void TestMap::refusesWhatCannotBeStored()
{
    Map map;
    // Each walker has a floor below it, so a cell takes at least two bytes and the grid at least
    // 130052, far beyond a two-byte length.
    map.mapData.resize(255, 255);
    for (int i = 0; i < 255 * 255; ++i)
        map.mapData.tiles[i] = Walker(Tile::South);
    qxl::BufferStream out;
    try {
        map.write(&out);
        QFAIL("an unstorable map was written");
    } catch (const qxl::FormatError& e) {
        QVERIFY(e.message.startsWith("Map data too large to save"));
    }
    // Not even the version field may have gone out: write() has to find out that the map cannot be
    // stored before it writes its first byte.
    QCOMPARE(out.length, size_t(0));

    Map longReplay;
    // One byte more than a two-byte length can count. As the refused write leaves the stream
    // empty, the same stream then takes the replay of 65535 bytes.
    longReplay.replay.assign(65536, 7);
    QVERIFY_EXCEPTION_THROWN(longReplay.write(&out), qxl::FormatError);
    QCOMPARE(out.length, size_t(0));
    longReplay.replay.pop_back();
    longReplay.write(&out);
    Map back;
    ReadMap(Bytes(out), back);
    QCOMPARE(back.replay.size(), size_t(65535));

    Map deep;
    deep.mapData.resize(1, 1);
    Tile* t = &deep.mapData.tiles[0];
    // Makes MaxStackDepth ships above a terrain layer, one too many. The writer enforces the same
    // limit as the reader, so no file is written that could not be read back.
    for (int i = 0; i < Tile::MaxStackDepth; ++i) {
        t->type = Tile::Ship;
        t = t->checkLower();
    }
    qxl::BufferStream untouched;
    QVERIFY_EXCEPTION_THROWN(deep.write(&untouched), qxl::FormatError);
    QCOMPARE(untouched.length, size_t(0));
}

void TestMap::shortWritesFail()
{
    // Sets every optional string, the replay, the read-only flag and an unknown field, so that
    // running out of room is tried in each field's write. A new kind of field should be added here
    // too.
    Map map;
    map.lock = "l";
    map.title = "t\n";
    map.author = "a";
    map.editorVersion = "v";
    map.clue = "c";
    map.note = "n";
    map.option.blobPattern = 1;
    map.mapData.resize(3, 3);
    map.mapData.tileAt(1, 1) = Walker(Tile::North);
    map.replay = { 1, 2, 3 };
    map.readOnly = true;
    map.unknownFields.push_back({ 0x31313131, { 1 } });
    const QByteArray full = WriteMap(map);
    // Tries each size too small for the file, from no room to one byte short. Exactly enough room
    // must succeed, which is checked after the loop.
    for (int limit = 0; limit < full.size(); ++limit) {
        LimitedStream out { size_t(limit) };
        try {
            map.write(&out);
            QFAIL(qPrintable(QString("no error with %1 bytes of room").arg(limit)));
        } catch (const qxl::IOError& e) {
            QCOMPARE(e.message, QString("Error writing to stream"));
        }
        // Whatever went out is the start of the file; whole items only.
        QVERIFY(Bytes(out).size() <= limit && full.startsWith(Bytes(out)));
    }
    LimitedStream roomy { size_t(full.size()) };
    map.write(&roomy);
    QCOMPARE(Bytes(roomy), full);
}

void TestMap::copyFrom()
{
    Map* source = new Map;
    source->title = "title";
    source->option.qx1Boots = true;
    source->mapData.resize(3, 3);
    source->mapData.tileAt(1, 1) = Walker(Tile::East);
    source->key[3] = 4;
    source->replay = { 1, 2 };
    source->readOnly = true;
    source->unknownFields.push_back({ 1, { 5 } });
    // The count belongs to the object and not to its contents, so the copy must keep its own count
    // of 1.
    source->refs = 3;

    Map copy;
    copy.copyFrom(source);
    QCOMPARE(copy.refs, 1);
    QVERIFY(SameMap(copy, *source));
    // Cells and lower layers must be duplicates. Sharing them would let the later changes to the
    // source show up in the copy.
    QVERIFY(copy.mapData.tiles.get() != source->mapData.tiles.get());
    QVERIFY(copy.mapData.tileAt(1, 1).lower != source->mapData.tileAt(1, 1).lower);

    source->mapData.tileAt(1, 1).lower->type = Tile::Water;
    source->unknownFields[0].data[0] = 6;
    QCOMPARE(int(copy.mapData.tileAt(1, 1).lower->type), int(Tile::Floor));
    QCOMPARE(int(copy.unknownFields[0].data[0]), 5);

    // Copying a map onto itself must not clear its contents before they are read.
    copy.copyFrom(&copy);
    QCOMPARE(copy.title, std::string("title"));
    QCOMPARE(int(copy.mapData.tileAt(1, 1).type), int(Tile::Walker));
    // Deleted directly, because with refs set to 3 a single unref() would not free it.
    delete source;
}

void TestMap::fieldWriters()
{
    qxl::BufferStream out;
    // The string is written by its length, so the zero byte inside it is kept and the terminator
    // added: 5 bytes of content. The key, in contrast, is 16 raw bytes without a terminator.
    Map::writeStringField(&out, "CLUE", std::string("ab\0c", 4));
    Map::writeEmptyField(&out, "END ");
    const uint8_t key[16] = { 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16 };
    Map::writeKeyField(&out, "KEY ", key);
    QCOMPARE(Bytes(out), Field("CLUE", QByteArray("ab\0c\0", 5)) + End()
                             + Field("KEY ", QByteArray(reinterpret_cast<const char*>(key), 16)));
}

void TestMap::referenceCount()
{
    // A new Map starts with one reference, held by its creator. The last unref() deletes the
    // object, so this only works for maps made with new, and the pointer may not be used
    // afterwards.
    Map* map = new Map;
    map->ref();
    QCOMPARE(map->refs, 2);
    map->unref();
    QCOMPARE(map->refs, 1);
    map->unref(); // the sanitizer build catches a leak or a second free
}

// Runs the tests with a QCoreApplication, without any GUI. The moc include below is needed because
// the Q_OBJECT class is declared in a .cpp file.
QTEST_GUILESS_MAIN(TestMap)
#include "tst_map.moc"
