/*
 * Checks that a MendSettings record survives the way into a .qxp patch file and back, and how
 * faulty or odd files are treated. Each test works in its own temporary folder: it puts a file
 * there, through writeToPatch or as raw bytes, loads it with loadFromPatch and compares the
 * fields, the return value, the thrown error or the warnings. Warnings come through one handler
 * set on the class, not on a record, and collect in a list that init empties before each run.
 * Slots ending in _data supply the rows for the test of the same name.
 */
#include "errors.h"
#include "filebytes.h"
#include "mendfields.h"
#include "mendsettings.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

namespace {

using fixture::ReadAll;
using fixture::WriteBytes;

// The first line that differs, for a readable failure.
QString LineDiff(const QByteArray& actual, const QByteArray& expected)
{
    // Both texts are cut at line breaks and compared in step. An empty result means that no line
    // differs.
    const QList<QByteArray> a = actual.split('\n');
    const QList<QByteArray> e = expected.split('\n');
    for (int i = 0; i < std::max(a.size(), e.size()); ++i) {
        const QByteArray left = i < a.size() ? a[i] : "<end>";
        const QByteArray right = i < e.size() ? e[i] : "<end>";
        if (left != right)
            return QString("line %1:\n  written:  %2\n  expected: %3").arg(i + 1).arg(QString(left), QString(right));
    }
    return QString();
}

// A value for every field: texts with line breaks, quotes, commas, spaces
// at the ends and bytes above 127; numbers, truth values and raw bytes.
MendSettings FullRecord()
{
    MendSettings r;
    int i = 0;
    for (const MendFields::TextField& text : MendFields::Texts) {
        // The running number makes each text different, so two fields that swapped their values
        // would be noticed. The backslash right before the line break and the signs ; # = are the
        // ones a line-based format could take for its own syntax.
        std::string value = " T" + std::to_string(i++) + ", \"q\"\\\n\xe0\xff;#=";
        (r.*text.field).set(value);
    }
    // Both truth values occur, because a flag set to false has to be told from a flag that was
    // never set.
    r.alwaysFirstTry.set(true);
    r.qxPatch.set(false);
    r.fullSec.set(true);
    r.glacix.set(false);
    r.fakeLastLevel.set(65535);
    r.lastLevel.set(-1);
    for (const MendFields::ResourceField& resource : MendFields::Resources) {
        QByteArray bytes;
        // 37 is odd, so the first 256 steps run through every byte value once, and 300 bytes
        // therefore hold all of them, zero included. The type only shifts where the sequence
        // begins.
        for (int b = 0; b < 300; ++b)
            bytes += char((b * 37 + resource.type) & 0xff);
        (r.*resource.field).set(bytes);
    }
    return r;
}

}

class TestPatchFile : public QObject {
    Q_OBJECT

private slots:
    // Qt Test calls this before each test function and again before each data row, so a warning
    // from one row can't be counted in the next.
    void init()
    {
        warnings.clear();
        // Title and text are joined into one string, so a test can search for a word from either
        // with a single contains.
        MendSettings::SetWarningHandler(
            [this](const QString& title, const QString& text) { warnings << title + ": " + text; });
    }

    // To update the reference after a deliberate change, write the record
    // below with writeToPatch and check the result by hand.
    void goldenText()
    {
        // The fields cover the cases that need care in the file: a comma, spaces at the ends, an
        // empty text, a false flag, a negative number and raw bytes. Fields not set here must not
        // appear in the output at all.
        MendSettings r;
        r.prgTitle.set("Brick, bolt");
        r.entPack.set(" spaced ");
        r.quibsDat.set("QUIBS.DAT");
        r.alwaysFirstTry.set(true);
        r.glacix.set(false);
        r.fakeLastLevel.set(144);
        r.lastLevel.set(-5);
        r.soundTool.set("a\"b\\c=d;e#f");
        // The last two bytes are not valid UTF-8, so the text has to be carried byte by byte and
        // not by way of a decoded string.
        r.part1.set("Line one\nline two \xe9\xff");
        r.endGameMsg1.set("");
        // The length is given because the third byte is zero; without it the array would end after
        // "BM".
        r.bitmapRc200.set(QByteArray("BM\x00\x01\xff\n=,", 8));
        r.menu.set(QByteArray(""));
        r.cheat.set("&Ignore Passwords");

        QTemporaryDir dir;
        const QString path = dir.filePath("golden.qxp");
        // The old content shares no key with the record. If the writer merged instead of
        // replacing, LeftOver would show up in the byte comparison below.
        WriteBytes(path, "[Old]\nLeftOver=1\n");
        QVERIFY(r.writeToPatch(path));
        const QByteArray written = ReadAll(path);
        const QByteArray expected = ReadAll(QX_TEST_DATA_DIR "/patcher/golden.qxp");
        QVERIFY2(written == expected, qPrintable(LineDiff(written, expected)));

        // This loads the stored reference, not the file just written, so a mistake made alike in
        // writing and reading can't cancel itself out.
        MendSettings back;
        QVERIFY(back.loadFromPatch(QX_TEST_DATA_DIR "/patcher/golden.qxp"));
        QCOMPARE(back.prgTitle.value, r.prgTitle.value);
        QCOMPARE(back.entPack.value, r.entPack.value);
        QCOMPARE(back.soundTool.value, r.soundTool.value);
        QCOMPARE(back.part1.value, r.part1.value);
        // An empty text counts as set: present is true although the value has no characters.
        QVERIFY(back.endGameMsg1.present && back.endGameMsg1.value.empty());
        QCOMPARE(back.lastLevel.value, -5);
        QVERIFY(back.alwaysFirstTry.value && back.glacix.present && !back.glacix.value);
        QVERIFY(!back.qxPatch.present && !back.fullSec.present && !back.soundDoor.present);
        QCOMPARE(back.bitmapRc200.value, r.bitmapRc200.value);
        QVERIFY(back.menu.present && back.menu.value.isEmpty());
        QVERIFY(!back.menuAccel.present);
    }

    // The text and resource tables drive both the filling and the comparison, so a field added to
    // them is covered without a change here. Flags are compared from their table too, but
    // FullRecord sets them by name.
    void roundTripOfEveryField()
    {
        const MendSettings r = FullRecord();
        QTemporaryDir dir;
        const QString path = dir.filePath("all.qxp");
        QVERIFY(r.writeToPatch(path));
        MendSettings back;
        QVERIFY(back.loadFromPatch(path));
        for (const MendFields::TextField& text : MendFields::Texts) {
            // The key is passed as the message, since the line number alone would not tell which
            // turn of the loop failed.
            QVERIFY2((back.*text.field).present, text.key);
            QCOMPARE((back.*text.field).value, (r.*text.field).value);
        }
        for (const MendFields::FlagField& flag : MendFields::Flags)
            QCOMPARE((back.*flag.field).value, (r.*flag.field).value);
        QCOMPARE(back.fakeLastLevel.value, 65535);
        QCOMPARE(back.lastLevel.value, -1);
        for (const MendFields::ResourceField& resource : MendFields::Resources)
            QCOMPARE((back.*resource.field).value, (r.*resource.field).value);
    }

    void emptyRecordWritesEmptyFile()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("none.qxp");
        QVERIFY(MendSettings().writeToPatch(path));
        // Even a record with nothing set must create its file; this tells an empty file from one
        // that was never made.
        QVERIFY(QFileInfo(path).isFile());
        QCOMPARE(ReadAll(path), QByteArray());
        MendSettings back;
        QVERIFY(back.loadFromPatch(path));
        QVERIFY(!back.prgTitle.present && !back.glacix.present && !back.lastLevel.present && !back.menu.present);

        // Over an existing file too.
        const QString old = dir.filePath("old.qxp");
        WriteBytes(old, "[General]\nPrgTitle=x\n[Other]\nFoo=1\n");
        QVERIFY(MendSettings().writeToPatch(old));
        QVERIFY(!ReadAll(old).contains("Foo") && !ReadAll(old).contains("PrgTitle"));
    }

    // Text as a user might type it, next to the files it names.
    void handWrittenFile()
    {
        QTemporaryDir dir;
        QDir(dir.path()).mkdir("art");
        // The 2 bytes "BM" and the 12 that follow make 14, the size of a bitmap file header.
        // Loading drops these 14 bytes, so only "DIB-BYTES" ends up in the field.
        QByteArray bmp("BM");
        bmp += QByteArray(12, '\x01');
        bmp += "DIB-BYTES";
        WriteBytes(dir.filePath("art/digits.bmp"), bmp);
        WriteBytes(dir.filePath("back.bmp"), bmp + "2");
        WriteBytes(dir.filePath("notabitmap.bmp"), "PNG and not a bitmap at all");
        QDir(dir.path()).mkdir("folder.bmp");
        const QString absolute = dir.filePath("back.bmp");
        // Section names carry their space as %20. Bitmap entries name files: art/digits.bmp is
        // looked up from the folder of the patch, BACKGROUND has the full path. The menu entries
        // hold the bytes themselves, in the @ByteArray spelling that QSettings uses.
        const QByteArray text =
            "[General]\n"
            "PrgTitle=Brickbolt, the sequel\n"
            "Unknown=kept out\n"
            "[Code%20Patches]\n"
            "QXPatch=1\n"
            "FullSec=0\n"
            "[End%20Game]\n"
            "FLevNum=12abc\n"
            "LevNum=  77\n"
            "Msg2=\n"
            "[Graphics]\n"
            "RC200=art/digits.bmp\n"
            "BACKGROUND=" + absolute.toUtf8() + "\n"
            "OBJ32_4=missing.bmp\n"
            "OBJ32_4E=notabitmap.bmp\n"
            "OBJ32_1=folder.bmp\n"
            "[Menus]\n"
            "QUIBSMENU=not bytes\n"
            "QUIBSMENU_Accel=@ByteArray(\\x1\\x2)\n";
        const QString path = dir.filePath("hand.qxp");
        WriteBytes(path, text);

        MendSettings r;
        // These two are set beforehand because their entries, 12abc and "not bytes", can't be
        // read. Such an entry must leave the earlier value in place and not reset it.
        r.fakeLastLevel.set(5);
        r.menu.set("earlier");
        QVERIFY(r.loadFromPatch(path));
        QCOMPARE(r.prgTitle.value, std::string("Brickbolt, the sequel"));
        QVERIFY(r.qxPatch.present && r.qxPatch.value);
        QVERIFY(r.fullSec.present && !r.fullSec.value);
        QCOMPARE(r.fakeLastLevel.value, 5);
        QCOMPARE(r.lastLevel.value, 77);
        QVERIFY(r.endGameMsg2.present && r.endGameMsg2.value.empty());
        QCOMPARE(r.bitmapRc200.value, QByteArray("DIB-BYTES"));
        QCOMPARE(r.bitmapBackground.value, QByteArray("DIB-BYTES2"));
        QVERIFY(!r.bitmapObj32_4.present && !r.bitmapObj32_4E.present && !r.bitmapObj32_1.present);
        QCOMPARE(r.menu.value, QByteArray("earlier"));
        QCOMPARE(r.menuAccel.value, QByteArray("\x01\x02"));
        // Only the bitmap without "BM" and the folder cause a warning. The missing bitmap, the
        // unknown key, the bad number and the bad menu entry pass silently, and the load still
        // returns true.
        QCOMPARE(warnings.size(), 2);
        QVERIFY(warnings[0].contains("notabitmap.bmp"));
        QVERIFY(warnings[1].contains("folder.bmp"));
    }

    void errors_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("message");
        // The zero bytes make this a binary file, which is refused as a whole, without a line
        // number.
        QTest::newRow("binary") << QByteArray("MZ\0\0PE", 6) << "The file is not a valid patch file";
        const QString line = "The file is not a valid patch file: line %1 is neither a section, a key=value pair nor a comment";
        QTest::newRow("open section") << QByteArray("[General\nPrgTitle=x\n") << line.arg(1);
        QTest::newRow("text file") << QByteArray("This is not a patch file.\n") << line.arg(1);
        QTest::newRow("stray line") << QByteArray("; made by hand\r\n[General]\r\nPrgTitle=x\r\nfree text\r\n")
                                    << line.arg(4);
        QTest::newRow("key without name") << QByteArray("[General]\n = x\n") << line.arg(2);
    }

    void errors()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, message);
        QTemporaryDir dir;
        const QString path = dir.filePath("bad.qxp");
        WriteBytes(path, content);
        MendSettings r;
        // The "stray line" row has a good PrgTitle=x before its bad line. That "kept" still stands
        // afterwards shows that the title is not taken over before the whole file has been
        // checked.
        r.prgTitle.set("kept");
        try {
            r.loadFromPatch(path);
            QFAIL("no error");
        } catch (const qxl::FormatError& e) {
            QCOMPARE(e.message, message);
        }
        QCOMPARE(r.prgTitle.value, std::string("kept"));
    }

    // Files without a field still load, and set nothing.
    void acceptedLines_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("title");
        QTest::newRow("empty") << QByteArray() << QString();
        QTest::newRow("comments") << QByteArray("; a patch\n# for nothing\n\n   \n") << QString();
        // A backslash at the end of a line continues the value on the next one. The blank before
        // "bolt" belongs to the value, which gives "Brick bolt".
        QTest::newRow("continued value") << QByteArray("[General]\nPrgTitle=Brick\\\n bolt\n") << "Brick bolt";
        QTest::newRow("section and comment") << QByteArray("[General]\n;PrgTitle=x\n") << QString();
    }

    void acceptedLines()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, title);
        QTemporaryDir dir;
        const QString path = dir.filePath("fine.qxp");
        WriteBytes(path, content);
        MendSettings r;
        QVERIFY(r.loadFromPatch(path));
        // An empty title in the row stands for a field that must stay unset.
        QCOMPARE(r.prgTitle.present, !title.isEmpty());
        QCOMPARE(QString::fromStdString(r.prgTitle.value), title);
        QVERIFY(!r.glacix.present && !r.menu.present);
        QVERIFY(warnings.isEmpty());
    }

    void flagWords_data()
    {
        QTest::addColumn<QByteArray>("word");
        QTest::addColumn<bool>("present");
        QTest::addColumn<bool>("value");
        // Case and surrounding blanks don't matter.
        for (const char* word : { "true", "1", "yes", "on", "TRUE", "Yes", " On " })
            QTest::newRow(word) << QByteArray(word) << true << true;
        for (const char* word : { "false", "0", "no", "off", "NO", "Off" })
            QTest::newRow(word) << QByteArray(word) << true << false;
        // Neither a single letter, another number nor an empty word counts. The prefix "not " also
        // gives the row of the empty word a name that can be seen.
        for (const char* word : { "maybe", "2", "", "y", "\"yes, please\"" })
            QTest::newRow(QByteArray("not " + QByteArray(word)).constData()) << QByteArray(word) << false << false;
    }

    // A flag is set only by a word that says which way.
    void flagWords()
    {
        QFETCH(QByteArray, word);
        QFETCH(bool, present);
        QFETCH(bool, value);
        QTemporaryDir dir;
        const QString path = dir.filePath("flag.qxp");
        WriteBytes(path, "[Code%20Patches]\nGlacix=" + word + "\n");
        MendSettings r;
        QVERIFY(r.loadFromPatch(path));
        QCOMPARE(r.glacix.present, present);
        QCOMPARE(r.glacix.value, value);
        if (present) {
            QVERIFY(warnings.isEmpty());
        } else {
            // A flag word that isn't understood gives exactly one warning, with the section name
            // in its decoded form, and the flag stays unset.
            QCOMPARE(warnings.size(), 1);
            QVERIFY2(warnings[0].contains("Code Patches/Glacix"), qPrintable(warnings[0]));
        }
    }

    // The patch is replaced whole: nothing of the earlier file, no scratch
    // file left beside it, and the permission bits it had.
    void writeReplacesWhole_data()
    {
        QTest::addColumn<int>("permissions");
        QTest::addColumn<bool>("written");
        QTest::newRow("rw-r--r--") << int(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther) << true;
        QTest::newRow("rw-------") << int(QFile::ReadOwner | QFile::WriteOwner) << true;
        QTest::newRow("read-only") << int(QFile::ReadOwner | QFile::ReadGroup) << false;
    }

    void writeReplacesWhole()
    {
        QFETCH(int, permissions);
        QFETCH(bool, written);
        QTemporaryDir dir;
        const QString path = dir.filePath("old.qxp");
        const QByteArray before = "[General]\nEntPack=old.ini\n[Other]\nFoo=1\n";
        WriteBytes(path, before);
        QFile::setPermissions(path, QFile::Permissions(permissions));
        // Some accounts, such as root, may write to read-only files, and then the refusal can't be
        // tested. Opening with ReadWrite does not truncate, so the attempt leaves the content as
        // it was.
        if (!written && QFile(path).open(QIODevice::ReadWrite))
            QSKIP("running with rights that ignore file permissions");

        MendSettings r;
        r.prgTitle.set("New");
        QCOMPARE(r.writeToPatch(path), written);
        // Qt reports the rights of the current user in bits of their own, next to those of the
        // owner. They were not part of the value set above, so they are masked out on both sides.
        const QFile::Permissions owner = QFile::ReadUser | QFile::WriteUser | QFile::ExeUser;
        QCOMPARE(QFile::permissions(path) & ~owner, QFile::Permissions(permissions) & ~owner);
        // Hidden files are listed too, so that a scratch file with a leading dot would be found.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList("old.qxp"));
        if (!written) {
            QCOMPARE(ReadAll(path), before);
            return;
        }
        QCOMPARE(ReadAll(path), QByteArray("[General]\nPrgTitle=New\n"));
    }

    void missingOrFolder()
    {
        QTemporaryDir dir;
        MendSettings r;
        QVERIFY(!r.loadFromPatch(dir.filePath("nothing.qxp")));
        QVERIFY(!r.loadFromPatch(dir.path()));
        // Refusing and creating the folders are both accepted. Reporting success without a file is
        // not.
        QVERIFY(!MendSettings().writeToPatch(dir.filePath("no/such/folder/x.qxp")) || QFileInfo::exists(dir.filePath("no/such/folder/x.qxp")));
    }

private:
    // Filled by the handler from init, one "title: text" string per warning, in order of arrival.
    QStringList warnings;
};

QTEST_GUILESS_MAIN(TestPatchFile)
#include "tst_patchfile.moc"
