/*
 * Checks the clipboard form of a map block byte by byte: a PACK field with the packed cells, a
 * CLUE field with the texts, then END. The expected bytes are put together by helpers here, apart
 * from ClipboardMap::write(), and the reader is given good, odd, damaged and cut-off payloads.
 * Reading fails by exception, IOError when the bytes run out and FormatError when they do not fit
 * the format, so the tests for damage compare type and message.
 */
#include "clipboardmap.h"
#include "taggedfieldfixture.h"

#include <QtTest>

using namespace fixture;
using qx2::ClipboardMap;
using qx2::Tile;

using Texts = std::vector<std::string>;
Q_DECLARE_METATYPE(Texts)

namespace {

// A 3 x 2 block: two clue tiles, one with an item on it, and a creature.
ClipboardMap Sample(const Texts& clues)
{
    ClipboardMap payload;
    payload.mapData.resize(3, 2);
    payload.mapData.tileAt(0, 0).type = Tile::Clue;
    Tile& item = payload.mapData.tileAt(2, 0);
    item.type = Tile::ICQuib;
    item.lower = new Tile;
    item.lower->type = Tile::Clue;
    Tile& walker = payload.mapData.tileAt(1, 1);
    walker.type = Tile::Walker;
    walker.direction = Tile::West;
    walker.lower = new Tile;
    payload.clues = clues;
    return payload;
}

QByteArray Write(const ClipboardMap& payload)
{
    qxl::BufferStream out;
    payload.write(&out);
    return Bytes(out);
}

void Read(ClipboardMap& payload, const QByteArray& bytes)
{
    qxl::BufferStream in;
    Load(in, bytes);
    payload.read(&in);
}

QByteArray PackField(const qx2::MapData& cells)
{
    // Cells are written plain, then packed, then given tag and length; roundTrip() takes the
    // result as the expected first field.
    qxl::BufferStream plain;
    cells.write(&plain);
    qxl::BufferStream packed;
    packed.pack(&plain);
    return Field("PACK", Bytes(packed));
}

QByteArray CellBytes(const qx2::MapData& cells)
{
    qxl::BufferStream plain;
    cells.write(&plain);
    return Bytes(plain);
}

}

class TestClipboardMap : public QObject {
    Q_OBJECT

private slots:
    void roundTrip_data();
    void roundTrip();
    void fieldsBetween();
    void damaged_data();
    void damaged();
    void everyTruncationFails();
    void writeFailures();
};

void TestClipboardMap::roundTrip_data()
{
    QTest::addColumn<Texts>("clues");
    QTest::addColumn<QByteArray>("clueField");

    // An empty list still has its field, holding just the zero that ends it.
    QTest::newRow("no clues") << Texts() << Field("CLUE", Le32(0));
    // Each text is stored with its length, which counts the final zero byte: Hi and a line feed
    // make 3 + 1 = 4, the empty text 0 + 1 = 1. A length of 0 therefore cannot be a text and is
    // free to end the list.
    QTest::newRow("texts, one empty")
        << Texts { "Hi\n", "" }
        << Field("CLUE", Le32(4) + QByteArray("Hi\n", 4) + Le32(1) + QByteArray(1, '\0') + Le32(0));
    // Four letters, a line feed, 8 characters, a line feed and the zero byte make 15; the byte E9
    // goes through without conversion to UTF-8.
    QTest::newRow("Latin-1 and line ends")
        << Texts { "caf\xe9\nline two\n", "x" }
        << Field("CLUE", Le32(15) + QByteArray("caf\xe9\nline two\n", 15) + Le32(2)
                             + QByteArray("x", 2) + Le32(0));
}

void TestClipboardMap::roundTrip()
{
    QFETCH(Texts, clues);
    QFETCH(QByteArray, clueField);

    const ClipboardMap source = Sample(clues);
    const QByteArray bytes = Write(source);
    QCOMPARE(bytes, PackField(source.mapData) + clueField + Header("END ", 0));

    ClipboardMap copy;
    // Must be gone after the read, which shows that the list is replaced and not added to.
    copy.clues = { "stale" };
    Read(copy, bytes);
    QCOMPARE(copy.mapData.width, uint8_t(3));
    QCOMPARE(copy.mapData.height, uint8_t(2));
    QCOMPARE(CellBytes(copy.mapData), CellBytes(source.mapData));
    QVERIFY(copy.mapData.tileAt(2, 0) == source.mapData.tileAt(2, 0));
    QCOMPARE(copy.clues, clues);
}

void TestClipboardMap::fieldsBetween()
{
    const ClipboardMap source = Sample({});
    const QByteArray cells = PackField(source.mapData);
    const QByteArray clues = Field("CLUE", Le32(2) + QByteArray("a", 2) + Le32(0));

    // An unknown field is skipped with one warning.
    {
        ClipboardMap payload;
        StderrCapture capture;
        Read(payload, cells + Field("ABCD", "xyz") + clues + Header("END ", 0));
        QCOMPARE(capture.finish(),
                 QByteArray("Warning: Unrecognized field 'ABCD' in clipboard data.\n"));
        QCOMPARE(payload.clues, Texts { "a" });
    }
    // Without "CLUE" the texts stay as they were; a later one replaces an earlier one.
    {
        ClipboardMap payload;
        payload.clues = { "kept" };
        Read(payload, cells + Header("END ", 0));
        QCOMPARE(payload.clues, Texts { "kept" });
        // Reads into the same object again, so both the kept text and the first list, a, have to
        // give way to b.
        Read(payload, cells + clues + Field("CLUE", Le32(2) + QByteArray("b", 2) + Le32(0))
                          + Header("END ", 0));
        QCOMPARE(payload.clues, Texts { "b" });
    }
    // The list ends at its zero count, whatever length the field claims;
    // bytes after "END " are not read.
    {
        ClipboardMap payload;
        // The field claims 99 bytes but holds 4 + 2 + 4 = 10. END is found right after those 10,
        // so the claimed length plays no part.
        Read(payload, cells + Header("CLUE", 99) + Le32(2) + QByteArray("c", 2) + Le32(0)
                          + Header("END ", 3) + "abc" + "trailing");
        QCOMPARE(payload.clues, Texts { "c" });
    }
}

void TestClipboardMap::damaged_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("kind"); // 0 IOError, 1 FormatError
    QTest::addColumn<QString>("message");

    const QString pastEnd = "Read past end of stream";
    const ClipboardMap source = Sample({ "a", "b" });
    const QByteArray cells = PackField(source.mapData);
    const QByteArray end = Header("END ", 0);

    QTest::newRow("empty") << QByteArray() << 0 << pastEnd;
    QTest::newRow("half a tag") << QByteArray("PA") << 0 << pastEnd;
    QTest::newRow("tag without length") << QByteArray("PACK\x01", 5) << 0 << pastEnd;
    QTest::newRow("clue list first")
        << Field("CLUE", Le32(0)) + cells + end << 1 << "Unrecognized clipboard format";
    QTest::newRow("ends after the cells") << cells << 0 << pastEnd;
    // Dropping 8 bytes takes off the true tag and length, leaving the packed data behind a false
    // length.
    QTest::newRow("packed length beyond the payload")
        << Header("PACK", 0xFFFFFFFF) + cells.mid(8) << 0 << pastEnd;
    // One byte more is packed after the map, so the field itself is well formed and the error has
    // to come from parsing the cells.
    QTest::newRow("cells left over")
        << [&] {
               qxl::BufferStream plain;
               source.mapData.write(&plain);
               plain.write8(1);
               qxl::BufferStream packed;
               packed.pack(&plain);
               return Field("PACK", Bytes(packed));
           }() + end
        << 1 << "Failed to parse map data";
    QTest::newRow("huge clue count")
        << cells + Header("CLUE", 8) + Le32(0x7FFFFFFF) + Le32(0) + end << 0 << pastEnd;
    QTest::newRow("largest clue count")
        << cells + Header("CLUE", 8) + Le32(0xFFFFFFFF) + Le32(0) + end << 0 << pastEnd;
    // A text of 12 bytes is announced, 5 are there.
    QTest::newRow("clue text past the end")
        << cells + Header("CLUE", 20) + Le32(12) + QByteArray("short") << 0 << pastEnd;
    // 4 + 2 = 6 bytes fill the field exactly, but the reader still wants the closing zero.
    QTest::newRow("list without its zero count")
        << cells + Header("CLUE", 6) + Le32(2) + QByteArray("a", 2) << 0 << pastEnd;
    // With its top bit set, this length would be negative if it were taken as a signed 32-bit
    // number.
    QTest::newRow("unknown field longer than the payload")
        << cells + Header("ABCD", 0x80000000) + end << 0 << pastEnd;
}

void TestClipboardMap::damaged()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, kind);
    QFETCH(QString, message);

    ClipboardMap payload;
    StderrCapture quiet;
    // The exception type is a macro argument, so it cannot come from the data row as a value.
    if (kind == 0)
        QX_EXPECT_ERROR(Read(payload, bytes), qxl::IOError, message);
    else
        QX_EXPECT_ERROR(Read(payload, bytes), qxl::FormatError, message);
}

void TestClipboardMap::everyTruncationFails()
{
    const QByteArray bytes = Write(Sample({ "first\n", "", "third" }));
    // Stops one byte short of the whole. END has to be read to its last byte, so even a payload
    // lacking just that byte must be refused.
    for (int size = 0; size < bytes.size(); ++size) {
        ClipboardMap payload;
        try {
            Read(payload, bytes.left(size));
            QFAIL(qPrintable(QString("a payload cut to %1 bytes was accepted").arg(size)));
        } catch (const qxl::RuntimeError&) {
        }
    }
}

void TestClipboardMap::writeFailures()
{
    const ClipboardMap source = Sample({ "a" });
    const int size = Write(source).size();
    // Each possible point of failure is tried, from no byte accepted to all but the last.
    for (int limit = 0; limit < size; ++limit) {
        LimitedStream out{size_t(limit)};
        QX_EXPECT_ERROR(source.write(&out), qxl::IOError, "Error writing to stream");
    }

    // More cells than a packed field can describe are refused before
    // anything is written, not stored as a payload that cannot be read.
    ClipboardMap large;
    // The largest size that fits a one-byte width and height: 65025 cells, each with two layers,
    // so 130050 tiles.
    large.mapData.resize(255, 255);
    for (int y = 0; y < 255; ++y) {
        for (int x = 0; x < 255; ++x) {
            Tile& cell = large.mapData.tileAt(x, y);
            cell.type = Tile::ICQuib;
            cell.lower = new Tile;
        }
    }
    qxl::BufferStream out;
    try {
        large.write(&out);
        QFAIL("an oversized block was written");
    } catch (const qxl::FormatError&) {
    }
    QCOMPARE(out.length, size_t(0));
}

QTEST_APPLESS_MAIN(TestClipboardMap)
#include "tst_clipboardmap.moc"
