/*
 * Checks how QX2Save and QX2HighScore read and write their files of tagged fields, each a
 * four-byte tag, a 32-bit length and content, closed by an END field. Expected files are either
 * spelled out byte by byte or built with the fixture's Header, Field and StringField, then
 * compared whole with what write produced. Reading goes through the Read helper or a real file and
 * is judged by the members it fills in. The later tests damage, cut short or refuse the data and
 * expect an exception each time.
 */
#include "filestream.h"
#include "qx2highscore.h"
#include "qx2save.h"
#include "taggedfieldfixture.h"

#include <QTemporaryDir>
#include <QtTest>

using namespace fixture;
using qx2::QX2HighScore;
using qx2::QX2Save;
using qx2::SaveData;

namespace {

// The records the playtest writes: a state with 32-bit values at bytes 0 and 24.
SaveData State(uint32_t first, uint32_t second)
{
    // The shifts store each value low byte first whatever the machine's own byte order. The other
    // bytes keep what SaveData starts with, which emptyTexts shows to be zero.
    SaveData state;
    for (int i = 0; i < 4; ++i) {
        state.data[i] = uint8_t(first >> (8 * i));
        state.data[24 + i] = uint8_t(second >> (8 * i));
    }
    return state;
}

QX2Save PlaytestSave()
{
    QX2Save save;
    save.formatVersion = "7";
    save.file = "playtest.q2g";
    save.path = "/opt/game/data/games/Tesslar-playtest";
    save.game = State(2, 1);
    return save;
}

QX2HighScore PlaytestHighScore()
{
    QX2HighScore scores;
    scores.formatVersion = "7";
    scores.entries.push_back({ "playtest.q2m", "Tesslar-playtest", "Map title", State(6, 1) });
    return scores;
}

// A 100-byte record with value a at byte 0 and b at byte 24, spelled out.
QByteArray Record(char a, char b)
{
    // Written independently of State, so the two check each other: State(2, 1) must equal
    // Record('\x02', '\x01').
    QByteArray record(100, '\0');
    record[0] = a;
    record[24] = b;
    return record;
}

// Works for both file types, which share the same form of write and read.
template <typename File>
QByteArray Write(const File& file)
{
    qxl::BufferStream out;
    file.write(&out);
    return Bytes(out);
}

template <typename File>
void Read(File& file, const QByteArray& bytes)
{
    qxl::BufferStream in;
    Load(in, bytes);
    file.read(&in);
}

// The same 100-byte form as the overload above, taken from a real SaveData, so both sides compare
// as byte arrays.
QByteArray Record(const SaveData& state)
{
    return QByteArray(reinterpret_cast<const char*>(state.data), int(SaveData::Size));
}

// An END field has no content, so its eight bytes are the tag and a zero length.
const QByteArray End = Header("END ", 0);

}

class TestSaveData : public QObject {
    Q_OBJECT

private slots:
    void playtestFiles();
    void emptyTexts();
    void saveRecordLength_data();
    void saveRecordLength();
    void highScoreEntries();
    void unknownFields();
    void damaged_data();
    void damaged();
    void everyTruncationFails();
    void writeFailures();
};

void TestSaveData::playtestFiles()
{
    // The sizes are passed because the content holds NUL bytes, where a plain conversion would
    // stop. Lengths count the closing NUL: 0d is 13 for the 12 characters of playtest.q2g, and the
    // field takes 4 + 4 + 13 = 21 bytes. The literal is split before the 7 because \0 directly
    // followed by 7 would read as one octal escape.
    const QByteArray save = QByteArray("QX2S\x02\0\0\0" "7\0", 10)
                            + QByteArray("FILE\x0d\0\0\0" "playtest.q2g\0", 21)
                            + QByteArray("PATH\x26\0\0\0" "/opt/game/data/games/Tesslar-playtest\0", 46)
                            + QByteArray("GAME\x64\0\0\0", 8) + Record('\x02', '\x01')
                            + QByteArray("END \0\0\0\0", 8);
    // One entry is the group FILE, TYPE, NAME, SAVE, in that order; the save file calls its own
    // 100-byte record GAME.
    const QByteArray highScore = QByteArray("QX2H\x02\0\0\0" "7\0", 10)
                                 + QByteArray("FILE\x0d\0\0\0" "playtest.q2m\0", 21)
                                 + QByteArray("TYPE\x11\0\0\0" "Tesslar-playtest\0", 25)
                                 + QByteArray("NAME\x0a\0\0\0" "Map title\0", 18)
                                 + QByteArray("SAVE\x64\0\0\0", 8) + Record('\x06', '\x01')
                                 + QByteArray("END \0\0\0\0", 8);

    // Written the way the playtest writes them: through a file.
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString savePath = dir.filePath("save.q2s");
    const QString highScorePath = dir.filePath("save.q2h");
    {
        // The inner block destroys the stream before the file is opened again for reading.
        qxl::FileStream out;
        QVERIFY(out.open(savePath, qxl::FileStream::Write));
        PlaytestSave().write(&out);
    }
    {
        qxl::FileStream out;
        QVERIFY(out.open(highScorePath, qxl::FileStream::Write));
        PlaytestHighScore().write(&out);
    }
    QFile saveFile(savePath);
    QVERIFY(saveFile.open(QIODevice::ReadOnly));
    QCOMPARE(saveFile.readAll(), save);
    QFile highScoreFile(highScorePath);
    QVERIFY(highScoreFile.open(QIODevice::ReadOnly));
    QCOMPARE(highScoreFile.readAll(), highScore);

    QX2Save saveCopy;
    {
        qxl::FileStream in;
        QVERIFY(in.open(savePath, qxl::FileStream::Read));
        saveCopy.read(&in);
    }
    // The NUL that the file stores must not turn up in the string that is read back.
    QCOMPARE(saveCopy.formatVersion, std::string("7"));
    QCOMPARE(saveCopy.file, PlaytestSave().file);
    QCOMPARE(saveCopy.path, PlaytestSave().path);
    QCOMPARE(Record(saveCopy.game), Record('\x02', '\x01'));

    QX2HighScore scoresCopy;
    Read(scoresCopy, highScore);
    QCOMPARE(scoresCopy.formatVersion, std::string("7"));
    QCOMPARE(scoresCopy.entries.size(), size_t(1));
    QCOMPARE(scoresCopy.entries[0].file, std::string("playtest.q2m"));
    QCOMPARE(scoresCopy.entries[0].type, std::string("Tesslar-playtest"));
    QCOMPARE(scoresCopy.entries[0].name, std::string("Map title"));
    QCOMPARE(Record(scoresCopy.entries[0].save), Record('\x06', '\x01'));
}

void TestSaveData::emptyTexts()
{
    // An untouched QX2Save still writes each of its fields, with empty texts and a record of 100
    // zeros.
    QX2Save save;
    QCOMPARE(Write(save), StringField("QX2S", "") + StringField("FILE", "")
                              + StringField("PATH", "") + Field("GAME", QByteArray(100, '\0')) + End);

    QX2HighScore scores;
    scores.formatVersion = "7";
    // Without entries nothing stands between the first field and END.
    QCOMPARE(Write(scores), StringField("QX2H", "7") + End);

    // No newline conversion in either file.
    save.path = "a\r\nb\n";
    QX2Save copy;
    Read(copy, Write(save));
    QCOMPARE(copy.path, save.path);
}

void TestSaveData::saveRecordLength_data()
{
    // The record is fixed at 100 bytes, and the rows store fewer, as many, more and none.
    QTest::addColumn<int>("length");
    QTest::newRow("short") << 40;
    QTest::newRow("exact") << 100;
    QTest::newRow("long") << 120;
    QTest::newRow("empty") << 0;
}

void TestSaveData::saveRecordLength()
{
    QFETCH(int, length);

    QByteArray content(length, '\0');
    // Bytes count up from 1, so the content holds no zero and cannot be mistaken for padding.
    for (int i = 0; i < length; ++i)
        content[i] = char(i + 1);
    // A short record is filled up with zeros and a long one cut: 40 stored bytes leave 60 zeros,
    // and of 120 the last 20 are dropped.
    QByteArray expected = content.left(100);
    expected.append(QByteArray(100 - expected.size(), '\0'));

    // The field after it must still be found where it is.
    QX2Save save;
    // Old values at bytes 0 and 24 make the empty row meaningful: it must clear them, not just
    // leave the record alone.
    save.game = State(0xFFFFFFFF, 0xFFFFFFFF);
    // For the long row, FILE is found only if the 20 surplus bytes are skipped. GAME before FILE
    // also shows that reading does not depend on the order in which write puts them.
    Read(save, StringField("QX2S", "7") + Field("GAME", content) + StringField("FILE", "after") + End);
    QCOMPARE(Record(save.game), expected);
    QCOMPARE(save.file, std::string("after"));

    QX2HighScore scores;
    Read(scores, StringField("QX2H", "7") + StringField("FILE", "m") + Field("SAVE", content)
                     + StringField("NAME", "after") + End);
    QCOMPARE(Record(scores.entries.at(0).save), expected);
    QCOMPARE(scores.entries.at(0).name, std::string("after"));
}

void TestSaveData::highScoreEntries()
{
    // FILE opens a new entry and the fields after it belong to that entry in whatever order they
    // come. The second NAME replaces the first instead of starting another entry.
    const QByteArray bytes = StringField("QX2H", "7")
                             + StringField("FILE", "one.q2m") + Field("SAVE", Record('\x01', 0))
                             + StringField("NAME", "First") + StringField("TYPE", "t")
                             + StringField("NAME", "First again")
                             + StringField("FILE", "two.q2m") + StringField("NAME", "Second") + End;
    QX2HighScore scores;
    Read(scores, bytes);
    QCOMPARE(scores.entries.size(), size_t(2));
    QCOMPARE(scores.entries[0].file, std::string("one.q2m"));
    QCOMPARE(scores.entries[0].type, std::string("t"));
    QCOMPARE(scores.entries[0].name, std::string("First again"));
    QCOMPARE(Record(scores.entries[0].save), Record('\x01', 0));
    QCOMPARE(scores.entries[1].file, std::string("two.q2m"));
    QCOMPARE(scores.entries[1].type, std::string());
    QCOMPARE(scores.entries[1].name, std::string("Second"));
    // The second group has no SAVE, so its record stays zero and takes nothing over from the
    // first.
    QCOMPARE(Record(scores.entries[1].save), QByteArray(100, '\0'));

    // Written back in order, each group whole.
    QByteArray expected = StringField("QX2H", "7");
    // Writing uses the fixed order FILE, TYPE, NAME, SAVE and includes fields the input left out,
    // so the result differs from the bytes that were read.
    for (const auto& entry : scores.entries) {
        expected += StringField("FILE", entry.file.c_str()) + StringField("TYPE", entry.type.c_str())
                    + StringField("NAME", entry.name.c_str()) + Field("SAVE", Record(entry.save));
    }
    QCOMPARE(Write(scores), expected + End);
}

void TestSaveData::unknownFields()
{
    // The capture has to start before the first read, as it collects the warnings of both files in
    // order.
    StderrCapture capture;
    QX2Save save;
    Read(save, StringField("QX2S", "7") + Field("ABCD", "xyz") + StringField("FILE", "f") + End);
    QX2HighScore scores;
    // WXYZ comes before any FILE. An unknown field there is only warned about, whereas TYPE, NAME
    // or SAVE in that place is an error.
    Read(scores, StringField("QX2H", "7") + Field("WXYZ", "") + StringField("FILE", "f") + End);
    QCOMPARE(capture.finish(), QByteArray("Warning: Unrecognized field 'ABCD' in q2s file.\n"
                                          "Warning: Unrecognized field 'WXYZ' in q2h file.\n"));
    QCOMPARE(save.file, std::string("f"));
    // Unknown fields are not kept, so they are gone once the file is written again.
    QVERIFY(!Write(save).contains("ABCD"));
    QCOMPARE(scores.entries.size(), size_t(1));
    QVERIFY(!Write(scores).contains("WXYZ"));
}

void TestSaveData::damaged_data()
{
    QTest::addColumn<bool>("highScore");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("kind"); // 0 IOError, 1 FormatError
    QTest::addColumn<QString>("message");

    const QString pastEnd = "Read past end of stream";
    const QByteArray save = StringField("QX2S", "7");
    const QByteArray scores = StringField("QX2H", "7");

    for (bool h : { false, true }) {
        const char* file = h ? "q2h: " : "q2s: ";
        const QByteArray start = h ? scores : save;
        // The return type is spelled out because the lambda would otherwise return QTestData by
        // value, and that class cannot be copied.
        auto row = [&](const char* name) -> QTestData& {
            return QTest::newRow(qPrintable(file + QString(name)));
        };
        row("empty") << h << QByteArray() << 0 << pastEnd;
        // Six bytes hold the tag and only half of the four-byte length.
        row("no length") << h << start.left(6) << 0 << pastEnd;
        row("no END") << h << start << 0 << pastEnd;
        // The length is close to the 32-bit limit, where adding it to a position could wrap round
        // to a small number. It must still be reported as past the end.
        row("string longer than the file") << h << Header(h ? "QX2H" : "QX2S", 0xFFFFFFF0) + "7"
                                           << 0 << pastEnd;
        // A text holds at least its closing NUL, so a length of 0 is an error and not an empty
        // string.
        row("string of length 0") << h << Header(h ? "QX2H" : "QX2S", 0) + End << 0 << pastEnd;
        // Both tags are well formed, but each reader must refuse the other's with a FormatError,
        // unlike the IOError of the rows around it.
        row("other file's tag") << h << (h ? save : scores) + End << 1
                                << (h ? "Invalid q2h file format" : "Invalid q2s file format");
        row("unknown field past the end") << h << start + Header("ABCD", 0x7FFFFFFF) + End << 0
                                          << pastEnd;
    }
    QTest::newRow("q2s: record longer than the file")
        << false << save + Header("GAME", 0xFFFFFFFF) + QByteArray(100, '\0') + End << 0 << pastEnd;
    // The length of 200 is more than the 108 bytes that follow. Surplus record bytes may be
    // skipped only if the file really has them.
    QTest::newRow("q2h: record longer than the file")
        << true << scores + StringField("FILE", "f") + Header("SAVE", 200) + QByteArray(100, '\0') + End
        << 0 << pastEnd;
    // These fields need an entry to go into, and only FILE creates one.
    QTest::newRow("q2h: TYPE first") << true << scores + StringField("TYPE", "t") + End << 0
                                     << "Got a TYPE field with no FILE";
    QTest::newRow("q2h: NAME first") << true << scores + StringField("NAME", "n") + End << 0
                                     << "Got a NAME field with no FILE";
    QTest::newRow("q2h: SAVE first") << true << scores + Field("SAVE", Record(0, 0)) + End << 0
                                     << "Got a SAVE field with no FILE";
}

void TestSaveData::damaged()
{
    QFETCH(bool, highScore);
    QFETCH(QByteArray, bytes);
    QFETCH(int, kind);
    QFETCH(QString, message);

    // Holds back the warning that the row with the unknown field may print.
    StderrCapture quiet;
    QX2Save save;
    QX2HighScore scores;
    // The exception type must be known at compile time, so the row's kind chooses between branches
    // instead of being passed on.
    if (kind == 0 && highScore)
        QX_EXPECT_ERROR(Read(scores, bytes), qxl::IOError, message);
    else if (kind == 0)
        QX_EXPECT_ERROR(Read(save, bytes), qxl::IOError, message);
    else if (highScore)
        QX_EXPECT_ERROR(Read(scores, bytes), qxl::FormatError, message);
    else
        QX_EXPECT_ERROR(Read(save, bytes), qxl::FormatError, message);
}

void TestSaveData::everyTruncationFails()
{
    const QByteArray save = Write(PlaytestSave());
    // Stops one byte short of the whole file. Even that last cut must fail, since it leaves the
    // length of END incomplete.
    for (int size = 0; size < save.size(); ++size) {
        QX2Save copy;
        // Asks for RuntimeError, the base of IOError, because the kind of failure does not matter
        // here.
        QVERIFY_EXCEPTION_THROWN(Read(copy, save.left(size)), qxl::RuntimeError);
    }
    const QByteArray scores = Write(PlaytestHighScore());
    for (int size = 0; size < scores.size(); ++size) {
        QX2HighScore copy;
        QVERIFY_EXCEPTION_THROWN(Read(copy, scores.left(size)), qxl::RuntimeError);
    }
}

void TestSaveData::writeFailures()
{
    const QX2Save save = PlaytestSave();
    const QX2HighScore scores = PlaytestHighScore();
    // By the fields spelled out in playtestFiles these are 193 and 190 bytes, so the limits 190 to
    // 192 apply to the save file alone.
    const int saveSize = Write(save).size();
    const int scoresSize = Write(scores).size();
    for (int limit = 0; limit < std::max(saveSize, scoresSize); ++limit) {
        // The stream takes only limit bytes. Trying each limit puts the failure once at each byte
        // of the file, so a write whose result goes unchecked would show up. With enough room
        // nothing fails, hence the conditions.
        LimitedStream out { size_t(limit) };
        if (limit < saveSize)
            QX_EXPECT_ERROR(save.write(&out), qxl::IOError, "Error writing to stream");
        // The second file needs a stream of its own, because the first has used up its limit.
        LimitedStream other { size_t(limit) };
        if (limit < scoresSize)
            QX_EXPECT_ERROR(scores.write(&other), qxl::IOError, "Error writing to stream");
    }
}

// Runs without an application object, which QTemporaryDir and QFile do not need.
QTEST_APPLESS_MAIN(TestSaveData)
#include "tst_savedata.moc"
