/*
 * Checks the binary form of first-release levelsets and clipboard sections, together with the
 * level model behind it. Bytes, Field and RecordBytes lay records out by hand, so the reader and
 * the writer are each tested against known bytes before round trips test them against each other.
 * Damaged input must end in an exception with a fixed class name and message, while a wrong field
 * area size in a levelset gives just a warning on stderr. The remaining tests cover level
 * ownership, map editing, connections and the detection of a file's type. Levels are reference
 * counted, and LevelRef holds those that no levelset owns.
 */
#include "bufferstream.h"
#include "clipboarddata.h"
#include "errors.h"
#include "filestream.h"
#include "leveldata.h"
#include "levelmap.h"
#include "levelset.h"
#include "taggedfieldfixture.h"

#include <QTemporaryDir>
#include <QtTest>

#include <cstdlib>

using namespace qxl;
using fixture::StderrCapture;

namespace {

// Little-endian byte builder for fixtures laid out by hand.
struct Bytes {
    QByteArray data;

    // Keeps the low 8 bits and returns the builder, so calls chain in the order of the bytes.
    Bytes& u8(int value)
    {
        data.append(char(value & 0xFF));
        return *this;
    }
    Bytes& u16(int value) { return u8(value).u8(value >> 8); }
    // Low word first: 0x0002AAAC becomes AC AA 02 00.
    Bytes& u32(uint32_t value) { return u16(int(value & 0xFFFF)).u16(int(value >> 16)); }
    Bytes& raw(const QByteArray& bytes)
    {
        data.append(bytes);
        return *this;
    }
};

// 1024 zero bytes as one run-length layer: four runs of 255 and one of 4.
QByteArray ZeroLayer()
{
    Bytes layer;
    // Byte count of the packed data: five runs of three bytes each (0xFF, length, value).
    layer.u16(15);
    for (int i = 0; i < 4; ++i)
        layer.u8(0xFF).u8(255).u8(0);
    layer.u8(0xFF).u8(4).u8(0);
    return layer.data;
}

// The length is one byte, so content may have at most 255 bytes. Field(3, "ab") gives 03 02 61 62.
QByteArray Field(int type, const QByteArray& content)
{
    return Bytes().u8(type).u8(content.size()).raw(content).data;
}

// The ending zero counts toward the length, which leaves 254 bytes for the text itself.
QByteArray TextField(int type, const QByteArray& text)
{
    return Field(type, text + '\0');
}

// XOR with 0x99 undoes itself when applied twice: 'O' (0x4F) becomes 0xD6 and back. TextField adds
// the ending zero afterwards, so that byte stays unmasked.
QByteArray Masked(const QByteArray& text)
{
    QByteArray masked = text;
    for (char& ch : masked)
        ch = char(uint8_t(ch) ^ 0x99);
    return masked;
}

// One level record; the size words are the true ones unless given.
struct RecordBytes {
    int number = 0;
    int timeLimit = 0;
    int quibs = 0;
    int detail = 1;
    QByteArray top = ZeroLayer();
    QByteArray bottom = ZeroLayer();
    QByteArray fields;
    // Negative means the true size; other values let a test put a wrong one in the record.
    int fieldWord = -1;
    int recordSize = -1;

    // The clipboard form lacks the leading size word. A default record has 8 header bytes, two
    // layers of 17 and 2 bytes for the empty field area, so its size word is 44 and does not count
    // itself.
    QByteArray build(bool clipboard) const
    {
        Bytes body;
        body.u16(number).u16(timeLimit).u16(quibs).u16(detail).raw(top).raw(bottom);
        body.u16(fieldWord < 0 ? fields.size() : fieldWord).raw(fields);
        if (clipboard)
            return body.data;
        return Bytes().u16(recordSize < 0 ? body.data.size() : recordSize).raw(body.data).data;
    }
};

QByteArray LevelsetBytes(uint32_t magic, int count, const QByteArray& records)
{
    return Bytes().u32(magic).u16(count).raw(records).data;
}

// A 14-byte header: width, height, record size and a zero word of 4 bytes. A height of -1 goes in
// as 0xFFFFFFFF.
QByteArray ClipboardBytes(int width, int height, const QByteArray& record)
{
    return Bytes().u32(uint32_t(width)).u32(uint32_t(height))
        .u16(record.size()).u32(0).raw(record).data;
}

QByteArray Contents(const BufferStream& stream)
{
    return QByteArray(reinterpret_cast<const char*>(stream.data), int(stream.length));
}

void Fill(BufferStream& stream, const QByteArray& bytes)
{
    stream.setFrom(bytes.constData(), size_t(bytes.size()));
}

// A failed check returns from this helper but not from its caller, which has to ask
// QTest::currentTestFailed() if it goes on afterwards.
void CompareLevels(const LevelData* actual, const LevelData* expected)
{
    QVERIFY(memcmp(actual->map.top, expected->map.top, sizeof(actual->map.top)) == 0);
    QVERIFY(memcmp(actual->map.bottom, expected->map.bottom, sizeof(actual->map.bottom)) == 0);
    QCOMPARE(actual->title, expected->title);
    QCOMPARE(actual->hint, expected->hint);
    QCOMPARE(actual->password, expected->password);
    QCOMPARE(actual->author, expected->author);
    QCOMPARE(actual->levelNumber, expected->levelNumber);
    QCOMPARE(actual->quibs, expected->quibs);
    QCOMPARE(actual->timeLimit, expected->timeLimit);
    QVERIFY(actual->traps == expected->traps);
    QVERIFY(actual->clones == expected->clones);
    QVERIFY(actual->movers == expected->movers);
}

// Takes over one reference and gives it back when the scope ends, also when a test leaves by an
// exception or a failed check.
struct LevelRef {
    explicit LevelRef(LevelData* level = new LevelData) : level(level) { }
    ~LevelRef() { level->unref(); }
    LevelData* operator->() const { return level; }
    LevelData* level;
};

}

// The class keeps no state: each test builds its own streams and levels, and none relies on an
// earlier one.
class TestLevelset : public QObject {
    Q_OBJECT

private slots:
    void readsHandBuiltLevelset();
    void fieldSequences_data();
    void fieldSequences();
    void fieldAreaSize_data();
    void fieldAreaSize();
    void writesRecordLayout();
    void roundTrip();
    void renumbersLevelsOnWrite();
    void writerRefusesOversizedFields_data();
    void writerRefusesOversizedFields();
    void clipboardRecord();
    void clipboardWriteChecks();
    void damagedInput_data();
    void damagedInput();
    void newLevelset();
    void levelOwnership();
    void levelMapEditing();
    void connections();
    void determineLevelsetType_data();
    void determineLevelsetType();
};

void TestLevelset::readsHandBuiltLevelset()
{
    // Upper layer: two literals, four runs of 255 zeros, two more literals.
    Bytes top;
    // 16 packed bytes: two literals, four runs of 3 bytes and two literals. They unpack to 2 +
    // 1020 + 2 = 1024 cells, with 0x0B in the last two.
    top.u16(16).u8(1).u8(2);
    for (int i = 0; i < 4; ++i)
        top.u8(0xFF).u8(255).u8(0);
    top.u8(0x0B).u8(0x0B);

    RecordBytes first;
    first.number = 9;
    // Fields 1 and 2 further down replace this value and the quib count, which become 450 and
    // 65535.
    first.timeLimit = 100;
    first.quibs = 3;
    first.top = top.data;
    // A trap entry takes ten bytes: four coordinates and a fifth word, here 0x7777 and 0, that
    // does not reach the connection. A clone entry takes eight bytes, a mover two.
    first.fields = TextField(3, "Caf\xe9") + TextField(7, "Look out")
                   + TextField(6, Masked("SECRET"))
                   + Field(4, Bytes().u16(1).u16(2).u16(3).u16(4).u16(0x7777)
                                  .u16(5).u16(6).u16(7).u16(8).u16(0).data)
                   + Field(5, Bytes().u16(10).u16(11).u16(12).u16(13).data)
                   + Field(10, Bytes().u8(4).u8(5).u8(31).u8(0).data)
                   + TextField(9, "Someone")
                   + Field(1, Bytes().u16(450).data) + Field(2, Bytes().u16(65535).data);

    RecordBytes second;
    second.number = 2;

    const QByteArray firstBytes = first.build(false);
    BufferStream stream;
    Fill(stream, LevelsetBytes(0x0103AAAC, 2, firstBytes + second.build(false)));
    Levelset set;
    set.read(&stream);

    QCOMPARE(set.magic, uint32_t(0x0103AAAC));
    QCOMPARE(int(set.levels.size()), 2);
    QVERIFY(stream.eof());

    const LevelData* level = set.levels[0];
    QCOMPARE(level->refs, 1);
    // Reading keeps the stored number, 9 for the first level; writing is what renumbers.
    QCOMPARE(level->levelNumber, 9);
    QCOMPARE(level->timeLimit, 450);
    QCOMPARE(level->quibs, 65535);
    QCOMPARE(level->map.top[0], uint8_t(1));
    QCOMPARE(level->map.top[1], uint8_t(2));
    QCOMPARE(level->map.top[1021], uint8_t(0));
    QCOMPARE(level->map.top[1022], uint8_t(0x0B));
    QCOMPARE(level->map.top[1023], uint8_t(0x0B));
    QCOMPARE(level->title, std::string("Caf\xe9"));
    QCOMPARE(level->hint, std::string("Look out"));
    QCOMPARE(level->password, std::string("SECRET"));
    QCOMPARE(level->author, std::string("Someone"));
    const std::list<TrapConnection> traps { { 1, 2, 3, 4 }, { 5, 6, 7, 8 } };
    QVERIFY(level->traps == traps);
    const std::list<CloneConnection> clones { { 10, 11, 12, 13 } };
    QVERIFY(level->clones == clones);
    const std::list<LevelPoint> movers { { 4, 5 }, { 31, 0 } };
    QVERIFY(level->movers == movers);

    const LevelData* empty = set.levels[1];
    QCOMPARE(empty->levelNumber, 2);
    QVERIFY(empty->title.empty() && empty->password.empty());
    QVERIFY(empty->traps.empty() && empty->clones.empty() && empty->movers.empty());

    // A record read on its own reports every byte it took.
    BufferStream single;
    Fill(single, firstBytes);
    LevelRef alone;
    QCOMPARE(alone->read(&single, false), long(firstBytes.size()));
}

void TestLevelset::fieldSequences_data()
{
    QTest::addColumn<QByteArray>("fields");
    QTest::addColumn<QByteArray>("title");
    QTest::addColumn<QByteArray>("password");
    QTest::addColumn<int>("traps");

    // Fields 6 (masked) and 8 (plain) fill the same password, and whichever comes later stays.
    QTest::newRow("masked then plain password")
        << TextField(6, Masked("ONE")) + TextField(8, "TWO") << QByteArray() << QByteArray("TWO") << 0;
    QTest::newRow("plain then masked password")
        << TextField(8, "TWO") + TextField(6, Masked("ONE")) << QByteArray() << QByteArray("ONE") << 0;
    QTest::newRow("later title replaces")
        << TextField(3, "First") + TextField(3, "Second") << QByteArray("Second") << QByteArray() << 0;
    // One zero byte, so the length is 1. A text field of length 0 is refused instead, as
    // damagedInput shows.
    QTest::newRow("empty text keeps its zero")
        << TextField(3, "") << QByteArray() << QByteArray() << 0;
    // The explicit size keeps the zero inside the array. The reader must take the text by the
    // field length and not stop at the first zero.
    QTest::newRow("inner zero kept")
        << TextField(3, QByteArray("a\0b", 3)) << QByteArray("a\0b", 3) << QByteArray() << 0;
    // The last byte is dropped whatever its value, so the X goes.
    QTest::newRow("terminator byte ignored")
        << Field(3, "abcX") << QByteArray("abc") << QByteArray() << 0;
    QTest::newRow("empty trap field")
        << Field(4, QByteArray()) << QByteArray() << QByteArray() << 0;
    // Ten bytes give one connection and twenty give two. Those two are equal and both stay, since
    // reading does not drop duplicates as trapConnect does.
    QTest::newRow("trap fields append")
        << Field(4, QByteArray(10, '\1')) + Field(4, QByteArray(20, '\2'))
        << QByteArray() << QByteArray() << 3;
}

void TestLevelset::fieldSequences()
{
    QFETCH(QByteArray, fields);
    QFETCH(QByteArray, title);
    QFETCH(QByteArray, password);
    QFETCH(int, traps);

    RecordBytes record;
    record.fields = fields;
    BufferStream stream;
    Fill(stream, record.build(true));
    LevelRef level;
    QCOMPARE(level->read(&stream, true), long(stream.length));
    QCOMPARE(QByteArray::fromStdString(level->title), title);
    QCOMPARE(QByteArray::fromStdString(level->password), password);
    QCOMPARE(int(level->traps.size()), traps);
}

void TestLevelset::fieldAreaSize_data()
{
    QTest::addColumn<int>("fieldWord");
    QTest::addColumn<QByteArray>("warning");

    // 18 is what the record size leaves for fields: 2 + 6 for "Hello" and 2 + 8 for "Hint!!!",
    // each with its ending zero. The reader warns and goes on with that size.
    QTest::newRow("too large") << 20
        << QByteArray("Warning: Ignoring invalid field data size: 20 (expected 18)\n");
    QTest::newRow("zero") << 0
        << QByteArray("Warning: Ignoring invalid field data size: 0 (expected 18)\n");
    QTest::newRow("right") << 18 << QByteArray();
}

void TestLevelset::fieldAreaSize()
{
    QFETCH(int, fieldWord);
    QFETCH(QByteArray, warning);

    // 8 + 10 bytes of fields, followed by a second record the reader must not eat.
    RecordBytes record;
    record.fields = TextField(3, "Hello") + TextField(7, "Hint!!!");
    // The record size stays true, and that is what the reader falls back on to find the next
    // record.
    record.fieldWord = fieldWord;
    RecordBytes next;
    next.number = 77;
    const QByteArray first = record.build(false);

    BufferStream stream;
    Fill(stream, LevelsetBytes(0x0002AAAC, 2, first + next.build(false)));
    Levelset set;
    StderrCapture capture;
    set.read(&stream);
    QCOMPARE(capture.finish(), warning);

    QCOMPARE(set.levels[0]->title, std::string("Hello"));
    QCOMPARE(set.levels[0]->hint, std::string("Hint!!!"));
    QCOMPARE(set.levels[1]->levelNumber, 77);
}

void TestLevelset::writesRecordLayout()
{
    LevelRef level;
    // Wider than the 16-bit field; the low word 0x2345 is what gets written.
    level->levelNumber = 0x12345;
    level->timeLimit = 300;
    level->quibs = 7;
    level->title = "T";
    level->hint = "H";
    level->password = "PW";
    level->author = "A";
    level->trapConnect(1, 2, 3, 4);
    level->cloneConnect(5, 6, 7, 8);
    level->addMover(9, 10);

    RecordBytes expected;
    expected.number = 0x2345;
    expected.timeLimit = 300;
    expected.quibs = 7;
    // Pins the writer's field order 3, 7, 6, 4, 5, 10, 9 and a zero fifth word in the trap entry.
    // The untouched map must pack into the same five runs per layer as ZeroLayer.
    expected.fields = TextField(3, "T") + TextField(7, "H") + TextField(6, Masked("PW"))
                      + Field(4, Bytes().u16(1).u16(2).u16(3).u16(4).u16(0).data)
                      + Field(5, Bytes().u16(5).u16(6).u16(7).u16(8).data)
                      + Field(10, Bytes().u8(9).u8(10).data) + TextField(9, "A");

    BufferStream file;
    QCOMPARE(level->write(&file, false), long(expected.build(false).size()));
    QCOMPARE(Contents(file), expected.build(false));
    // The position must be left at the end so that the next record follows on.
    QCOMPARE(file.position, file.length);

    BufferStream clip;
    level->write(&clip, true);
    QCOMPARE(Contents(clip), expected.build(true));

    // Empty members give no fields at all.
    LevelRef blank;
    BufferStream bare;
    blank->write(&bare, false);
    QCOMPARE(Contents(bare), RecordBytes().build(false));
}

// The first level sits at the limits of the one-byte field length: 254 text bytes and a zero make
// 255, 25 traps 250, 31 clones 248 and 127 movers 254.
void TestLevelset::roundTrip()
{
    Levelset set;
    set.magic = 0x0102AAAC;

    auto full = new LevelData;
    for (int i = 0; i < LevelMap::Cells; ++i) {
        full->map.top[i] = uint8_t(i * 7 / 13);
        // Every fifth cell holds 0xFF, the byte that starts a run in a packed layer, so a lone one
        // cannot be stored as a literal.
        full->map.bottom[i] = i % 5 == 0 ? 0xFF : uint8_t(i / 100);
    }
    full->title = std::string("Caf\xe9 ") + std::string(1, '\0') + "end";
    full->hint = std::string(254, 'h');
    // 0x99 masks to zero, so the stored password has a zero inside it and must be read by its
    // length.
    full->password = "\xff\x99Q";
    full->author = std::string(254, 'a');
    full->timeLimit = 65535;
    full->quibs = 42;
    for (int i = 0; i < 25; ++i)
        full->trapConnect(i, i + 1, 31 - i, 0);
    for (int i = 0; i < 31; ++i)
        full->cloneConnect(i, 0, 0, i);
    // Spreads the movers over different cells, because addMover ignores one that is already
    // listed: i = 126 gives (30, 3).
    for (int i = 0; i < 127; ++i)
        full->addMover(i % 32, i / 32);
    // The set takes over the reference from new, so no unref follows.
    set.addLevel(full);

    set.addLevel(new LevelData);

    auto small = new LevelData;
    small->password = "ABCD";
    small->map.top[1023] = 0x6C;
    set.addLevel(small);

    QTemporaryDir dir;
    const QString path = dir.filePath("set.dat");
    {
        // The block ends the output stream's life before the file is opened for reading.
        FileStream out;
        QVERIFY(out.open(path, FileStream::Write));
        set.write(&out);
    }
    FileStream in;
    QVERIFY(in.open(path, FileStream::Read));
    Levelset back;
    back.read(&in);
    QVERIFY(in.eof());

    QCOMPARE(back.magic, set.magic);
    QCOMPARE(back.levels.size(), set.levels.size());
    for (size_t i = 0; i < set.levels.size(); ++i) {
        // Level numbers agree because write() has renumbered the set in memory as well.
        CompareLevels(back.levels[i], set.levels[i]);
        if (QTest::currentTestFailed()) {
            qWarning("level %d differs", int(i + 1));
            return;
        }
    }
}

void TestLevelset::renumbersLevelsOnWrite()
{
    Levelset set(3);
    // Writing numbers the levels from 1 by position, in the set itself and not just in the bytes,
    // so the two sevens become 1 and 2.
    set.levels[0]->levelNumber = 7;
    set.levels[1]->levelNumber = 7;
    BufferStream stream;
    set.write(&stream);
    QCOMPARE(set.levels[0]->levelNumber, 1);
    QCOMPARE(set.levels[1]->levelNumber, 2);
    QCOMPARE(set.levels[2]->levelNumber, 3);

    stream.seek(0, 0);
    Levelset back;
    back.read(&stream);
    QCOMPARE(back.levels[2]->levelNumber, 3);
    QCOMPARE(back.levels[1]->title, std::string("Level 2"));
}

void TestLevelset::writerRefusesOversizedFields_data()
{
    QTest::addColumn<int>("field");
    QTest::addColumn<QString>("message");
    QTest::newRow("title") << 0 << "A level text is longer than 254 characters";
    QTest::newRow("hint") << 1 << "A level text is longer than 254 characters";
    QTest::newRow("password") << 2 << "A level text is longer than 254 characters";
    QTest::newRow("author") << 3 << "A level text is longer than 254 characters";
    QTest::newRow("traps") << 4 << "A level has more than 25 trap connections";
    QTest::newRow("clones") << 5 << "A level has more than 31 clone connections";
    QTest::newRow("movers") << 6 << "A level has more than 127 moving creatures";
}

void TestLevelset::writerRefusesOversizedFields()
{
    QFETCH(int, field);
    QFETCH(QString, message);

    LevelRef level;
    // With its ending zero this needs 256 bytes, one more than the length byte can count.
    const std::string longText(255, 'x');
    switch (field) {
    case 0: level->title = longText; break;
    case 1: level->hint = longText; break;
    case 2: level->password = longText; break;
    case 3: level->author = longText; break;
    // One connection above the limit. The first coordinate changes with i, as trapConnect would
    // fold equal calls into one.
    case 4: for (int i = 0; i < 26; ++i) level->trapConnect(i, 0, 0, 0); break;
    case 5: for (int i = 0; i < 32; ++i) level->cloneConnect(i, 0, 0, 0); break;
    case 6: for (int i = 0; i < 128; ++i) level->addMover(i % 32, i / 32); break;
    }

    BufferStream stream;
    try {
        level->write(&stream, false);
        QFAIL("oversized level was written");
    } catch (const RuntimeError& e) {
        QCOMPARE(e.message, message);
    }
    // The limits must be checked before the first byte goes out, so a refused level leaves the
    // stream empty.
    QCOMPARE(stream.length, size_t(0));
}

void TestLevelset::clipboardRecord()
{
    // Laid out by hand: no fields, so the level takes 8 + 2 * 17 + 2 bytes.
    RecordBytes bare;
    bare.number = 4;
    BufferStream in;
    Fill(in, ClipboardBytes(12, 7, bare.build(true)));
    LevelRef target;
    ClipboardData clip {};
    // read() fills the level it is given, so the pointer has to be set first.
    clip.level = target.level;
    // Counts the record alone, without the 14 bytes of header.
    QCOMPARE(clip.read(&in), long(8 + 34 + 2));
    QCOMPARE(clip.width, 12);
    QCOMPARE(clip.height, 7);
    QCOMPARE(target->levelNumber, 4);
    QVERIFY(in.eof());

    // Written and read back.
    LevelRef source;
    source->title = "Section";
    source->password = "PASS";
    // Entry 33 is cell (1, 1), outside the 32 x 1 section written below. It must still come back,
    // since the record holds the whole map and the section is just a size beside it.
    source->map.top[33] = 0x2F;
    source->trapConnect(1, 1, 2, 2);
    source->addMover(3, 3);
    const ClipboardData out { 32, 1, source.level };
    BufferStream stream;
    out.write(&stream);

    const QByteArray bytes = Contents(stream);
    QCOMPARE(stream.position, stream.length);
    QCOMPARE(bytes.left(14), Bytes().u32(32).u32(1).u16(bytes.size() - 14).u32(0).data);

    stream.seek(0, 0);
    LevelRef back;
    ClipboardData read { 0, 0, back.level };
    QCOMPARE(read.read(&stream), long(bytes.size() - 14));
    QCOMPARE(read.width, 32);
    QCOMPARE(read.height, 1);
    CompareLevels(back.level, source.level);
}

void TestLevelset::clipboardWriteChecks()
{
    LevelRef level;
    BufferStream stream;
    stream.write8(0);
    try {
        ClipboardData { 5, 5, level.level }.write(&stream);
        QFAIL("wrote clipboard data after other bytes");
    } catch (const RuntimeError& e) {
        QCOMPARE(e.message, QString("Cannot write clipboard data to the middle of a stream"));
    }

    BufferStream empty;
    try {
        ClipboardData { 33, 5, level.level }.write(&empty);
        QFAIL("wrote a section wider than a level");
    } catch (const RuntimeError& e) {
        QCOMPARE(e.message, QString("Invalid map section size 33 x 5"));
    }
    QCOMPARE(empty.length, size_t(0));
}

void TestLevelset::damagedInput_data()
{
    QTest::addColumn<bool>("clipboard");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("errorClass");
    QTest::addColumn<QString>("message");

    // The class name that what() returns; message holds the readable text.
    const QString io = "qxl::IOError";
    auto set = [](const RecordBytes& record) {
        return LevelsetBytes(0x0002AAAC, 1, record.build(false));
    };
    auto withFields = [&set](const QByteArray& fields) {
        RecordBytes record;
        record.fields = fields;
        return set(record);
    };

    QTest::newRow("bad magic") << false << LevelsetBytes(0x0002AAAD, 0, QByteArray())
                               << io << "Invalid levelset header";
    QTest::newRow("short header") << false << QByteArray("\xac\xaa", 2)
                                  << io << "Read past end of stream";
    QTest::newRow("no level count") << false << Bytes().u32(0x0002AAAC).data
                                    << io << "Read past end of stream";
    // 65535 levels cannot fit in one record of 46 bytes, and the error blames the count, not the
    // record.
    QTest::newRow("count beyond data")
        << false << LevelsetBytes(0x0002AAAC, 65535, RecordBytes().build(false))
        << io << "Level count exceeds the size of the levelset";
    // Here the count of 2 passes, and the second record fails: it claims 500 bytes with 38 left.
    QTest::newRow("missing level")
        << false << LevelsetBytes(0x0002AAAC, 2, RecordBytes().build(false)
                                                     + Bytes().u16(500).raw(QByteArray(38, '\0')).data)
        << io << "Level record runs past the end of the data";
    {
        RecordBytes record;
        record.recordSize = 47;
        QTest::newRow("record size beyond data") << false << set(record)
            << io << "Level record runs past the end of the data";
    }
    {
        RecordBytes record;
        record.recordSize = 20;
        QTest::newRow("record size too small") << false << set(record)
            << io << "Invalid level checksum";
    }
    {
        RecordBytes record;
        record.detail = 2;
        QTest::newRow("map detail") << false << set(record) << io << "Invalid map data field";
    }
    {
        RecordBytes record;
        record.top = Bytes().u16(0).data;
        QTest::newRow("empty layer") << false << set(record) << io << "RLE buffer underflow";
    }
    // The field claims 10 bytes where 4 remain. The literal is split because \x0a would otherwise
    // take the following abc as more hex digits.
    QTest::newRow("field overruns area") << false << withFields(QByteArray("\x03\x0a" "abc\0", 6))
                                         << io << "Invalid or corrupt level data";
    // Type 11 is unknown too, yet the overrun is what gets reported, so that check comes first.
    QTest::newRow("overrun before type") << false << withFields(QByteArray("\x0b\x0a" "abc\0", 6))
                                         << io << "Invalid or corrupt level data";
    QTest::newRow("type 0") << false << withFields(Field(0, QByteArray()))
                            << io << "Invalid / unrecognized field type";
    QTest::newRow("type 11") << false << withFields(Field(11, "ab"))
                             << io << "Invalid / unrecognized field type";
    QTest::newRow("time limit size") << false << withFields(Field(1, "abc"))
                                     << io << "Invalid time limit field size";
    QTest::newRow("quibs size") << false << withFields(Field(2, "a"))
                                << io << "Invalid quibs field size";
    // Sizes must be whole entries: 15 is not a multiple of 10 here, nor are 12 of 8 and 3 of 2 in
    // the next rows.
    QTest::newRow("trap size 15") << false << withFields(Field(4, QByteArray(15, '\0')))
                                  << io << "Invalid trap field size";
    QTest::newRow("clone size 12") << false << withFields(Field(5, QByteArray(12, '\0')))
                                   << io << "Invalid clone field size";
    QTest::newRow("odd move list") << false << withFields(Field(10, "abc"))
                                   << io << "Invalid move list field size";
    QTest::newRow("text of length 0") << false << withFields(Field(3, QByteArray()))
                                      << io << "Read past end of stream";

    QTest::newRow("clipboard header cut") << true << QByteArray(6, '\1')
                                          << io << "Read past end of stream";
    QTest::newRow("section width 0") << true << ClipboardBytes(0, 5, RecordBytes().build(true))
                                     << io << "Invalid map section size 0 x 5";
    QTest::newRow("section width 33") << true << ClipboardBytes(33, 5, RecordBytes().build(true))
                                      << io << "Invalid map section size 33 x 5";
    QTest::newRow("section height negative")
        << true << ClipboardBytes(5, -1, RecordBytes().build(true))
        << io << "Invalid map section size 5 x -1";
    QTest::newRow("section height 256")
        << true << ClipboardBytes(5, 256, RecordBytes().build(true))
        << io << "Invalid map section size 5 x 256";
    {
        RecordBytes record;
        // In a levelset the reader corrects a wrong field word from the record size; in clipboard
        // data a word that points past the end is an error.
        record.fieldWord = 50;
        QTest::newRow("clipboard fields beyond data")
            << true << ClipboardBytes(5, 5, record.build(true))
            << io << "Level record runs past the end of the data";
    }
    {
        RecordBytes record;
        record.fields = Field(3, "abc") + Field(12, QByteArray());
        QTest::newRow("clipboard bad field") << true << ClipboardBytes(5, 5, record.build(true))
                                             << io << "Invalid / unrecognized field type";
    }
}

void TestLevelset::damagedInput()
{
    QFETCH(bool, clipboard);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, errorClass);
    QFETCH(QString, message);

    BufferStream stream;
    Fill(stream, bytes);
    StderrCapture quiet;
    try {
        if (clipboard) {
            LevelRef level;
            ClipboardData { 0, 0, level.level }.read(&stream);
        } else {
            Levelset set;
            set.read(&stream);
        }
        QFAIL("damaged input was accepted");
    } catch (const RuntimeError& e) {
        QCOMPARE(QString(e.what()), errorClass);
        QCOMPARE(e.message, message);
    } catch (const std::exception& e) {
        // Another exception type, such as a failed allocation, fails this row with its own text
        // instead of ending the run.
        QFAIL(e.what());
    }
}

void TestLevelset::newLevelset()
{
    Levelset set(3);
    QCOMPARE(set.magic, uint32_t(0x0002AAAC));
    QCOMPARE(int(set.levels.size()), 3);
    for (int i = 0; i < 3; ++i) {
        const LevelData* level = set.levels[size_t(i)];
        QCOMPARE(level->title, "Level " + std::to_string(i + 1));
        // Numbers stay 0 until the set is written.
        QCOMPARE(level->levelNumber, 0);
        QCOMPARE(level->refs, 1);
        QCOMPARE(int(level->password.size()), 4);
        for (char ch : level->password)
            QVERIFY(ch >= 'A' && ch <= 'Z');
    }
    QCOMPARE(set.addLevel()->title, std::string("Level 4"));

    // The first letter comes from the first draw.
    srand(7);
    std::string expected;
    for (int i = 0; i < 4; ++i)
        expected.push_back(char('A' + rand() % 26));
    // The same seed makes RandomPassword repeat the four draws above.
    srand(7);
    QCOMPARE(Levelset::RandomPassword(), expected);
}

void TestLevelset::levelOwnership()
{
    Levelset set(2);
    set.levels[0]->traps.push_back({ 1, 2, 3, 4 });
    Levelset copy(set);
    QCOMPARE(int(copy.levels.size()), 2);
    // Copying a set duplicates its levels instead of sharing references to them.
    QVERIFY(copy.levels[0] != set.levels[0]);
    CompareLevels(copy.levels[0], set.levels[0]);
    copy.levels[0]->title = "changed";
    QCOMPARE(set.levels[0]->title, std::string("Level 1"));

    // The set hands its reference to the caller; insertLevel below gives it back, so there is no
    // unref here.
    LevelData* taken = set.takeLevel(0);
    QCOMPARE(taken->title, std::string("Level 1"));
    QCOMPARE(int(set.levels.size()), 1);
    QVERIFY(set.takeLevel(5) == nullptr);
    QVERIFY(set.takeLevel(-1) == nullptr);
    set.insertLevel(0, taken);
    QCOMPARE(set.levels[0], taken);
    // An index past the end appends, here after the taken level and Level 2.
    set.insertLevel(99, new LevelData);
    QCOMPARE(int(set.levels.size()), 3);
    QVERIFY(set.levels[2]->title.empty());
}

void TestLevelset::levelMapEditing()
{
    LevelMap map;
    map.top[0] = 5;
    map.bottom[31 + 32 * 31] = 5;
    // The search starts after the given cell, goes row by row through both layers and wraps from
    // (31, 31) to (0, 0).
    QCOMPARE(map.findNext(31, 31, 5), (LevelPoint { 0, 0 }));
    QCOMPARE(map.findNext(0, 0, 5), (LevelPoint { 31, 31 }));
    map.top[0] = 0;
    // The starting cell is looked at last, so a lone match finds itself.
    QCOMPARE(map.findNext(31, 31, 5), (LevelPoint { 31, 31 }));
    QCOMPARE(map.findNext(3, 0, 9), (LevelPoint { -1, -1 }));
    QCOMPARE(map.findNext(32, 0, 0), (LevelPoint { -1, -1 }));
    QCOMPARE(map.findNext(31, 0, 0), (LevelPoint { 0, 1 }));

    map.push(2, 3, 7);
    // The second push moves 7 to the bottom. The first pop hands back 8 and lifts 7 up, the second
    // leaves the cell at 0.
    map.push(2, 3, 8);
    QCOMPARE(map.top[2 + 32 * 3], uint8_t(8));
    QCOMPARE(map.bottom[2 + 32 * 3], uint8_t(7));
    QCOMPARE(map.pop(2, 3), uint8_t(8));
    QCOMPARE(map.pop(2, 3), uint8_t(7));
    QCOMPARE(map.top[2 + 32 * 3], uint8_t(0));
    map.push(-1, 40, 9);
    QCOMPARE(map.pop(32, 0), uint8_t(0));

    // A copy is cut at both maps' edges and reads the cells as they were.
    LevelMap source;
    for (int i = 0; i < LevelMap::Cells; ++i) {
        // Top holds the low byte of the index and bottom the high byte, so together they name the
        // source cell.
        source.top[i] = uint8_t(i);
        source.bottom[i] = uint8_t(i >> 8);
    }
    LevelMap dest;
    // Source columns 28 to 31 leave 4 of the 10, target rows 30 and 31 leave 2. So (31, 1) lands
    // at (4, 31), and (5, 30) stays untouched.
    dest.copyFrom(source, 28, 0, 1, 30, 10, 10);
    QCOMPARE(dest.top[1 + 32 * 30], source.top[28]);
    QCOMPARE(dest.top[4 + 32 * 31], source.top[31 + 32]);
    QCOMPARE(dest.bottom[4 + 32 * 31], source.bottom[31 + 32]);
    QCOMPARE(dest.top[5 + 32 * 30], uint8_t(0));
    dest.copyFrom(source, 0, 0, 0, 32, 5, 5);
    QCOMPARE(dest.top[0], uint8_t(0));

    LevelMap self = source;
    // Moves cells 0 to 2 one to the right in the same map. Copying in place from the left would
    // spread the first 0 over all three.
    self.copyFrom(self, 0, 0, 1, 0, 3, 1);
    QCOMPARE(self.top[1], uint8_t(0));
    QCOMPARE(self.top[2], uint8_t(1));
    QCOMPARE(self.top[3], uint8_t(2));
}

void TestLevelset::connections()
{
    LevelRef level;
    level->trapConnect(1, 1, 5, 5);
    level->trapConnect(1, 1, 6, 6);
    level->trapConnect(1, 1, 5, 5);
    level->trapConnect(2, 2, 5, 5);
    QCOMPARE(int(level->traps.size()), 3);
    QVERIFY(level->linkedTraps(1, 1) == (std::list<LevelPoint> { { 5, 5 }, { 6, 6 } }));
    QVERIFY(level->linkedTrapButtons(5, 5) == (std::list<LevelPoint> { { 1, 1 }, { 2, 2 } }));
    // The lookup goes one way: (5, 5) is a trap here and not a button.
    QVERIFY(level->linkedTraps(5, 5).empty());

    level->cloneConnect(3, 4, 7, 8);
    level->cloneConnect(3, 4, 7, 8);
    QCOMPARE(int(level->clones.size()), 1);
    QVERIFY(level->linkedCloners(3, 4) == (std::list<LevelPoint> { { 7, 8 } }));
    QVERIFY(level->linkedCloneButtons(7, 8) == (std::list<LevelPoint> { { 3, 4 } }));

    level->addMover(9, 9);
    level->addMover(9, 9);
    QCOMPARE(int(level->movers.size()), 1);
    QVERIFY(level->checkMove(9, 9));
    QVERIFY(!level->checkMove(9, 8));
}

void TestLevelset::determineLevelsetType_data()
{
    QTest::addColumn<QByteArray>("contents");
    QTest::addColumn<int>("type");
    // Too short for the four-byte magic, so the type is 0 even though the bytes present would fit
    // it.
    QTest::newRow("three bytes") << QByteArray("\xac\xaa\x02", 3) << 0;
    QTest::newRow("0102 magic") << QByteArray("\xac\xaa\x02\x01", 4) << 2;
    QTest::newRow("0003 magic with levels") << QByteArray("\xac\xaa\x03\x00\x05\x00", 6) << 2;
    QTest::newRow("other") << QByteArray("QXTILE02") << 1;
}

void TestLevelset::determineLevelsetType()
{
    QFETCH(QByteArray, contents);
    QFETCH(int, type);

    QTemporaryDir dir;
    const QString path = dir.filePath("probe.dat");
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(contents);
    // Closing flushes the contents to disk before the probe opens the file by its path.
    file.close();
    QCOMPARE(DetermineLevelsetType(path), type);
    QCOMPARE(DetermineLevelsetType(dir.filePath("missing.dat")), 0);
}

QTEST_GUILESS_MAIN(TestLevelset)
#include "tst_levelset.moc"
