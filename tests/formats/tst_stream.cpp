/*
 * Pins down how the stream classes treat positions, byte order, strings and errors. The memory
 * cases fill a BufferStream with a few bytes or write to it, then look at its position, length or
 * capacity. The file cases use FileStream on a temporary file and on /dev/full, where a write can
 * seem to succeed and fail later. The last test sends the writers of several file formats through
 * that same device and expects one and the same IOError message.
 */
#include "bufferstream.h"
#include "errors.h"
#include "filestream.h"
#include "levelset.h"
#include "map.h"
#include "qx2highscore.h"
#include "qx2save.h"

#include <QTemporaryDir>
#include <QtTest>

using namespace qxl;

class TestStream : public QObject {
    Q_OBJECT

private slots:
    void readPastEndKeepsPosition();
    void partialItemsAreNotRead();
    void bufferGrowth_data();
    void bufferGrowth();
    void seekClamps_data();
    void seekClamps();
    void invalidWhence();
    void integersAreLittleEndian();
    void readStringKeepsInnerZero();
    void maskedStrings();
    void zeroLengthStringFails();
    void errorWhatNamesClass();
    void fileStreamModes();
    void fileStreamRoundTrip();
    void closeReportsFullDisk();
    void writersReportFullDisk_data();
    void writersReportFullDisk();
};

void TestStream::readPastEndKeepsPosition()
{
    BufferStream s;
    const uint8_t bytes[] = { 1, 2, 3 };
    s.setFrom(bytes, 3);
    // One byte is left, half of what read16() needs. The failed read must not use it up.
    s.seek(2, 0);
    try {
        s.read16();
        QFAIL("read16 past the end did not throw");
    } catch (const IOError& e) {
        QCOMPARE(e.message, QString("Read past end of stream"));
    }
    QCOMPARE(s.position, size_t(2));
}

void TestStream::partialItemsAreNotRead()
{
    BufferStream s;
    const uint8_t bytes[5] = { 1, 2, 3, 4, 5 };
    s.setFrom(bytes, 5);
    uint16_t items[3] = {};
    // Five bytes hold two whole 2-byte items. The odd byte stays unread, so the position is 4 and
    // not 5.
    QCOMPARE(s.read(items, 2, 3), size_t(2));
    QCOMPARE(s.position, size_t(4));
}

void TestStream::bufferGrowth_data()
{
    QTest::addColumn<int>("bytes");
    QTest::addColumn<int>("capacity");
    QTest::newRow("one byte") << 1 << 4096;
    QTest::newRow("exactly 4096") << 4096 << 4096;
    QTest::newRow("5000 bytes") << 5000 << 8192;
    // Capacities are powers of two from 4096 up: 20000 is more than 16384 and so takes 32768,
    // where multiples of 4096 would give 20480.
    QTest::newRow("20000 bytes") << 20000 << 32768;
}

void TestStream::bufferGrowth()
{
    QFETCH(int, bytes);
    QFETCH(int, capacity);
    BufferStream s;
    const std::vector<uint8_t> data(bytes, 7);
    QCOMPARE(s.write(data.data(), 1, data.size()), data.size());
    QCOMPARE(s.capacity, size_t(capacity));
    QCOMPARE(s.length, size_t(bytes));
}

// Each row starts at position 4 of 10 bytes, and results are held between 0 and 10: 4 - 9 becomes
// 0, and 50 becomes 10. With whence 2 the offset counts back from the end, so 2 gives 10 - 2 = 8;
// FileStream takes -2 for that place.
void TestStream::seekClamps_data()
{
    QTest::addColumn<long>("offset");
    QTest::addColumn<int>("whence");
    QTest::addColumn<int>("position");
    QTest::newRow("from end") << 2L << 2 << 8;
    QTest::newRow("negative from start") << -3L << 0 << 0;
    QTest::newRow("past end") << 50L << 0 << 10;
    QTest::newRow("relative") << 3L << 1 << 7;
    QTest::newRow("relative back past start") << -9L << 1 << 0;
}

void TestStream::seekClamps()
{
    QFETCH(long, offset);
    QFETCH(int, whence);
    QFETCH(int, position);
    BufferStream s;
    const uint8_t bytes[10] = {};
    s.setFrom(bytes, 10);
    s.seek(4, 0);
    s.seek(offset, whence);
    QCOMPARE(s.tell(), long(position));
}

void TestStream::invalidWhence()
{
    BufferStream s;
    try {
        s.seek(0, 3);
        QFAIL("whence 3 did not throw");
    } catch (const RuntimeError& e) {
        QCOMPARE(e.message, QString("Invalid whence parameter"));
    }
}

void TestStream::integersAreLittleEndian()
{
    BufferStream s;
    s.write8(0x12);
    s.write16(0x3456);
    s.write32(0x789abcde);
    // The low byte comes first, so 0x3456 is stored as 56 34. The widths follow each other without
    // padding, seven bytes in all.
    const QByteArray expected("\x12\x56\x34\xde\xbc\x9a\x78", 7);
    QCOMPARE(QByteArray(reinterpret_cast<const char*>(s.data), int(s.length)), expected);
    s.seek(0, 0);
    QCOMPARE(s.read8(), uint8_t(0x12));
    QCOMPARE(s.read16(), uint16_t(0x3456));
    QCOMPARE(s.read32(), uint32_t(0x789abcde));
    QVERIFY(s.eof());
}

void TestStream::readStringKeepsInnerZero()
{
    BufferStream s;
    const uint8_t bytes[] = { 0x41, 0x00, 0x42, 0x43 };
    s.setFrom(bytes, 4);
    const std::string text = s.readString(4);
    // The length includes the terminator, so the last byte is dropped whatever its value, here
    // 0x43, while the zero inside is kept.
    QCOMPARE(text.size(), size_t(3));
    QCOMPARE(text, std::string("A\0B", 3));
    QVERIFY(s.eof());
}

void TestStream::maskedStrings()
{
    BufferStream s;
    s.writeString("PASS", true);
    // Each character is XORed with 0x99, so P, 0x50, becomes 0xc9. The closing zero is stored as
    // it is.
    const QByteArray expected("\xc9\xd8\xca\xca\x00", 5);
    QCOMPARE(QByteArray(reinterpret_cast<const char*>(s.data), int(s.length)), expected);
    s.seek(0, 0);
    QCOMPARE(s.readString(5, true), std::string("PASS"));

    BufferStream one;
    const uint8_t zero = 0;
    one.setFrom(&zero, 1);
    // A length of 1 is the terminator alone: the text is empty, but the byte is still consumed.
    QCOMPARE(one.readString(1, true), std::string());
    QCOMPARE(one.position, size_t(1));
}

void TestStream::zeroLengthStringFails()
{
    BufferStream s;
    const uint8_t bytes[] = { 1, 2 };
    s.setFrom(bytes, 2);
    // Since the length counts the terminator, 0 leaves no room for one and is an error, not an
    // empty string.
    QVERIFY_EXCEPTION_THROWN(s.readString(0), IOError);
    // A length beyond the data fails before anything is allocated.
    QVERIFY_EXCEPTION_THROWN(s.readString(size_t(1) << 40), IOError);
}

void TestStream::errorWhatNamesClass()
{
    try {
        throw IOError("anything at all");
    } catch (const RuntimeError& e) {
        // what() gives the name of the class thrown, even when caught as its base; the text passed
        // in is found in message.
        QCOMPARE(QString(e.what()), QString("qxl::IOError"));
    }
    QCOMPARE(QString(FormatError("x").what()), QString("qxl::FormatError"));
    QCOMPARE(QString(RuntimeError("x").what()), QString("qxl::RuntimeError"));
}

void TestStream::fileStreamModes()
{
    FileStream f;
    try {
        f.open("whatever", FileStream::OpenMode(5));
        QFAIL("mode 5 did not throw");
    } catch (const RuntimeError& e) {
        QCOMPARE(e.message, QString("Invalid file mode"));
    }
    // A file that cannot be opened gives false, while an invalid mode throws.
    QVERIFY(!f.open("/nonexistent/dir/file", FileStream::Read));
}

void TestStream::fileStreamRoundTrip()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("stream.bin");
    {
        FileStream f;
        QVERIFY(f.open(path, FileStream::Write));
        f.write32(0xdeadbeef);
        f.writeZString("hello");
        f.close();
    }
    FileStream f;
    QVERIFY(f.open(path, FileStream::Read));
    // Four bytes for the integer, five letters and the closing zero.
    QCOMPARE(f.size(), 10L);
    QCOMPARE(f.read32(), 0xdeadbeefu);
    QCOMPARE(f.readZString(), std::string("hello"));
    // True as soon as the last byte is read, where feof() would need a failed read first.
    QVERIFY(f.eof());
    f.seek(-2, 2);
    QCOMPARE(f.tell(), 8L);
    QVERIFY_EXCEPTION_THROWN({ f.seek(0, 2); f.read8(); }, IOError);
}

// Writes to /dev/full land in the stdio buffer and fail only when it is
// flushed, as the last bytes of a file do on a full disk.
const char FullDevice[] = "/dev/full";

void TestStream::closeReportsFullDisk()
{
    if (!QFile::exists(FullDevice))
        QSKIP("no /dev/full");
    FileStream f;
    QVERIFY(f.open(FullDevice, FileStream::Write));
    f.write32(1);
    QVERIFY_EXCEPTION_THROWN(f.close(), IOError);
    // The file is let go even though close() threw, so the second close() has nothing to do and
    // must not throw again.
    QVERIFY(!f.file);
    f.close();

    // Opening another file first closes the one held, and reports it.
    QVERIFY(f.open(FullDevice, FileStream::Write));
    f.write32(1);
    // The error is that of the file already held. The new one is not opened, which leaves file
    // null.
    QVERIFY_EXCEPTION_THROWN(f.open(FullDevice, FileStream::Write), IOError);
    QVERIFY(!f.file);

    // Reading never fails at close, and the destructor reports nothing. A
    // device is no file to read.
    QVERIFY(!f.open(FullDevice, FileStream::Read));
    // The running test program is a regular file that is sure to exist.
    QVERIFY(f.open(QCoreApplication::applicationFilePath(), FileStream::Read));
    f.close();
    // Leaves scope with unwritten data. An exception from its destructor would end the program.
    FileStream unclosed;
    QVERIFY(unclosed.open(FullDevice, FileStream::Write));
    unclosed.write32(1);
}

using Writer = std::function<void(qxl::Stream*)>;
// Lets a Writer be stored in a test data column.
Q_DECLARE_METATYPE(Writer)

void TestStream::writersReportFullDisk_data()
{
    QTest::addColumn<Writer>("writer");
    QTest::addColumn<QString>("message");
    const QString writeError = "Error writing to stream";

    QTest::newRow("map") << Writer([](qxl::Stream* s) {
        const qx2::MapRef map = qx2::MapRef::Adopt(new qx2::Map);
        map->title = "Small";
        map->mapData.resize(4, 4);
        map->write(s);
    }) << writeError;
    // Longer than the stdio buffer: the failure comes from a write, not the close.
    QTest::newRow("map larger than the buffer") << Writer([](qxl::Stream* s) {
        const qx2::MapRef map = qx2::MapRef::Adopt(new qx2::Map);
        // Makes stdio write to the device while map->write() is still running, so the writer
        // itself throws.
        map->note = std::string(100000, 'n');
        map->write(s);
    }) << writeError;
    QTest::newRow("save") << Writer([](qxl::Stream* s) {
        qx2::QX2Save save;
        save.formatVersion = "7";
        save.file = "game.q2g";
        save.write(s);
    }) << writeError;
    QTest::newRow("high score") << Writer([](qxl::Stream* s) {
        qx2::QX2HighScore scores;
        scores.formatVersion = "7";
        scores.entries.push_back({ "level1.q2m", "map", "First", {} });
        scores.write(s);
    }) << writeError;
    QTest::newRow("levelset") << Writer([](qxl::Stream* s) {
        qxl::Levelset levels(3);
        levels.write(s);
    }) << writeError;
}

void TestStream::writersReportFullDisk()
{
    QFETCH(Writer, writer);
    QFETCH(QString, message);
    if (!QFile::exists(FullDevice))
        QSKIP("no /dev/full");
    FileStream f;
    QVERIFY(f.open(FullDevice, FileStream::Write));
    try {
        writer(&f);
        // Inside the try because small outputs fail only here, when the buffer is flushed. Either
        // way the message must be the same.
        f.close();
        QFAIL("the write reported success");
    } catch (const IOError& e) {
        QCOMPARE(e.message, message);
    }
}

QTEST_GUILESS_MAIN(TestStream)
#include "tst_stream.moc"
