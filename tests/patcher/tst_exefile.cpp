/*
 * Checks how MendSettings loads its fields from an executable and writes them back. A typical test
 * builds an image with Make, stores it in a temporary directory through WriteFile, calls
 * loadFromExe or writeToExe on that path, and compares the fields or the file bytes with an
 * expectation built from the same fixture tables. Text, switches, level numbers and resources are
 * covered, as are refusals that must leave the record or the file as it was. Warnings arrive
 * through a handler that init installs before each run, so the list describes the current run
 * alone.
 */
#include "fixture.h"

#include "errors.h"
#include "filebytes.h"
#include "mendfields.h"
#include "mendsettings.h"
#include "quibsmods.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using namespace Fixture;

namespace {

// The path is valid only while dir lives, because QTemporaryDir deletes its contents when it is
// destroyed. Callers therefore keep the directory in a local variable for the whole test.
QString WriteFile(const QTemporaryDir& dir, const QByteArray& bytes, const QString& name = "QUIBS.EXE")
{
    const QString path = dir.filePath(name);
    fixture::WriteAll(path, bytes);
    return path;
}

using fixture::ReadAll;

// Names the first byte that differs, which says more than "not equal".
QString FirstDifference(const QByteArray& actual, const QByteArray& expected)
{
    // Sizes come first, so that the loop below can index both arrays with the same i.
    if (actual.size() != expected.size())
        return QString("sizes %1 and %2").arg(actual.size()).arg(expected.size());
    for (int i = 0; i < actual.size(); ++i) {
        if (actual[i] != expected[i]) {
            // The cast to uint8_t keeps a byte such as 0xE9 from turning negative where char is
            // signed, so it prints as the two digits e9.
            return QString("offset %1: %2 instead of %3")
                .arg(i)
                .arg(uint8_t(actual[i]), 2, 16, QChar('0'))
                .arg(uint8_t(expected[i]), 2, 16, QChar('0'));
        }
    }
    return QString();
}

// Both arguments appear twice in the expansion, so an argument like ReadAll(path) may be evaluated
// twice. Pass only expressions that can be repeated without side effects.
#define COMPARE_BYTES(actual, expected) \
    QVERIFY2((actual) == (expected), qPrintable(FirstDifference(actual, expected)))

// Linear search by key. An unknown key is a mistake in the test itself, so qFatal ends the program
// and no return value is needed after it.
const TextPlace& Place(const char* key)
{
    for (const TextPlace& place : TextPlaces()) {
        // Wrapping the key in a QByteArray compares the characters; two plain char pointers would
        // be compared by address.
        if (QByteArray(place.key) == key)
            return place;
    }
    qFatal("no text place %s", key);
}

// Expected bytes of a text field: the value cut to capacity, then zeros up to capacity + 1, so a
// terminator remains even for a value that is too long. "&Skip Passwords" has 15 characters, so
// with capacity 17 it gives 18 bytes, the last three of them zero.
QByteArray Area(const QByteArray& value, int capacity)
{
    QByteArray area(capacity + 1, '\0');
    PutBytes(area, 0, value.left(capacity));
    return area;
}

// The bytes that the Glacix apply script changes: where the stock and the
// patched fixture differ outside the other code regions.
QByteArray WithGlacix(QByteArray bytes)
{
    // The patched image differs from stock in other settings too, so their bytes are marked and
    // left alone, and the remaining ones are copied. If the patched fixture gains another changed
    // setting, its bytes must be marked here as well, or they will count as Glacix bytes.
    const QByteArray patched = Make(Patched).bytes;
    QByteArray untouched(bytes.size(), '\0');
    // A marked byte is 1, the others stay 0. Replacing a range by one of equal length keeps the
    // map aligned with the file offsets.
    auto keep = [&](int offset, int length) { untouched.replace(offset, length, QByteArray(length, 1)); };
    for (const CodeRegion& r : QXPatchRegion())
        keep(r.offset, r.unpatched.size());
    for (const CodeRegion& r : FullSecRegions())
        keep(r.offset, r.unpatched.size());
    keep(FirstTryOffset, 4);
    for (int o : LastLevelOffsets)
        keep(o, 2);
    for (int o : FakeLevelOffsets)
        keep(o, 2);
    for (int o : FakePlusOneOffsets)
        keep(o, 2);
    for (int i = 0; i < bytes.size(); ++i) {
        // Copying an unmarked byte that is the same in both images changes nothing, so only real
        // differences show up in the result.
        if (!untouched[i])
            bytes[i] = patched[i];
    }
    return bytes;
}

// Takes area bytes rather than the length of data, so the padding behind the resource is included.
// The type and name must exist in the fixture, since the result of find is used directly.
QByteArray FileArea(const GameExe& exe, int type, const char* name)
{
    const PlacedResource* r = exe.find(type, name);
    return exe.bytes.mid(r->offset, r->area);
}

// A bitmap of the same units as the fixture's VGA tileset, other pixels.
QByteArray OtherBitmap(const GameExe& exe, int type, const char* name, int extra = 0)
{
    // XOR with a nonzero value is sure to change a byte, so every seventh byte from offset 60 on
    // differs from the fixture, while the first 60 bytes stay as they are.
    QByteArray data = exe.find(type, name)->data;
    for (int i = 60; i < data.size(); i += 7)
        data[i] = char(data[i] ^ 0x5a);
    // The extra bytes are nonzero, which keeps them distinguishable from the zero padding that
    // follows a resource.
    return data + QByteArray(extra, '\x33');
}

}

// Qt Test runs the private slots as tests and feeds a test from the slot of the same name ending
// in _data. The helpers at the end stand in a plain private section so that they are not run as
// tests.
class TestExeFile : public QObject {
    Q_OBJECT

private slots:
    // Qt Test calls this before each test function and again before each data row, so a warning
    // from one row cannot spoil the check of the next.
    void init()
    {
        warnings.clear();
        MendSettings::SetWarningHandler(
            [this](const QString& title, const QString& text) { warnings << title + ": " + text; });
    }

    void readsEveryField()
    {
        const GameExe exe = Make(Stock);
        QTemporaryDir dir;
        MendSettings record;
        QVERIFY(record.loadFromExe(WriteFile(dir, exe.bytes)));

        for (const MendFields::TextField& text : MendFields::Texts) {
            // Texts holds pointers to members, so one loop reaches the matching field of whichever
            // record is given.
            const OptionalField<std::string>& field = record.*text.field;
            QVERIFY2(field.present, text.key);
            const QByteArray stock(text.stock);
            const int capacity = Place(text.key).capacity;
            // A stock text longer than its field is expected as its last capacity characters. This
            // is the opposite end from Area, which keeps the beginning of a value being written.
            QCOMPARE(QByteArray::fromStdString(field.value),
                     stock.size() > capacity ? stock.right(capacity) : stock);
        }
        // Presence is checked apart from the value: an unpatched file must yield a switch that is
        // known to be off, not one that was left unset.
        QVERIFY(record.alwaysFirstTry.present && !record.alwaysFirstTry.value);
        QVERIFY(record.qxPatch.present && !record.qxPatch.value);
        QVERIFY(record.fullSec.present && !record.fullSec.value);
        QVERIFY(record.glacix.present && !record.glacix.value);
        QCOMPARE(record.fakeLastLevel.value, 144);
        QCOMPARE(record.lastLevel.value, 149);

        // 2, 4 and 9 are the Windows resource types for bitmaps, menus and accelerator tables. The
        // menu and its accelerators share the name QUIBSMENU, so the type is what tells them
        // apart.
        const struct { OptionalField<QByteArray>* field; int type; const char* name; } resources[] = {
            { &record.bitmapObj32_4, 2, "OBJ32_4" }, { &record.bitmapObj32_4E, 2, "OBJ32_4E" },
            { &record.bitmapObj32_1, 2, "OBJ32_1" }, { &record.bitmapBackground, 2, "BACKGROUND" },
            { &record.bitmapRc200, 2, "200" }, { &record.bitmapInfoWnd, 2, "INFOWND" },
            { &record.bitmapQuibEnd, 2, "QUIBEND" }, { &record.menu, 4, "QUIBSMENU" },
            { &record.menuAccel, 9, "QUIBSMENU" },
        };
        for (const auto& r : resources) {
            QVERIFY2(r.field->present, r.name);
            // The whole area, padding included.
            QCOMPARE(r.field->value, FileArea(exe, r.type, r.name));
        }
    }

    void readsPatchedExecutable()
    {
        QTemporaryDir dir;
        MendSettings record;
        QVERIFY(record.loadFromExe(WriteFile(dir, Make(Patched).bytes)));
        QVERIFY(record.alwaysFirstTry.value && record.qxPatch.value && record.fullSec.value
                && record.glacix.value);
        // Both numbers differ from the stock 144 and 149, which shows that they are read from the
        // file and are not constants.
        QCOMPARE(record.fakeLastLevel.value, 120);
        QCOMPARE(record.lastLevel.value, 125);
    }

    void readerIgnoresBytesAfterTerminator()
    {
        GameExe exe = Make(Stock);
        const TextPlace& place = Place("Miscellaneous/Death1");
        // The length is given because the text has a zero inside: 4 characters, the terminator and
        // 10 more make 15. Without it the QByteArray would end after "Hot!" and the test would
        // check nothing.
        PutBytes(exe.bytes, place.offset, QByteArray("Hot!\0junk after", 15));
        QTemporaryDir dir;
        MendSettings record;
        QVERIFY(record.loadFromExe(WriteFile(dir, exe.bytes)));
        QCOMPARE(record.death1.value, std::string("Hot!"));
    }

    void readRefusals_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("message");
        QByteArray damaged = Make(Stock).bytes;
        // One altered byte, at 31931, is enough to make the code region unknown, and the whole
        // file is then refused.
        damaged[31891 + 40] = char(0x42);
        QTest::newRow("code region") << damaged << "Unrecognized EXE format";
        QByteArray fullSec = Make(Stock).bytes;
        // One region takes its patched bytes while the others stay stock. Such a mixture must be
        // refused, not reported as switched on or off.
        fullSec.replace(30194, 4, FullSecRegions()[5].patched);
        QTest::newRow("fullsec mixed") << fullSec << "Unrecognized EXE format";
        QTest::newRow("not an executable") << QByteArray(300000, 'x') << "Unrecognized EXE format";
        QTest::newRow("alignment shift") << Make(BadAlignShift).bytes << "Invalid resource alignment shift 16";
        QTest::newRow("truncated resources") << Make(TruncatedResources).bytes
                                             << "A resource lies beyond the end of the file; the file may be truncated";
        QTest::newRow("truncated fields") << Make(TruncatedFields).bytes << "The executable is truncated";
    }

    void readRefusals()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, message);
        QTemporaryDir dir;
        MendSettings record;
        // A value set beforehand shows that a failed load is all or nothing: it must neither
        // replace this title nor leave newly read fields behind.
        record.prgTitle.set("kept");
        try {
            record.loadFromExe(WriteFile(dir, bytes));
            // QFAIL returns from the test, so the checks after the catch block run only once the
            // expected exception has been caught.
            QFAIL("no error");
        } catch (const qxl::FormatError& e) {
            QCOMPARE(e.message, message);
        }
        QCOMPARE(record.prgTitle.value, std::string("kept"));
        QVERIFY(!record.lastLevel.present && !record.menu.present);
    }

    // An image without the new header is not refused. The text fields are still loaded and the
    // call succeeds, while the resource fields stay absent.
    void readWithoutNewHeaderFindsNoResources()
    {
        QTemporaryDir dir;
        MendSettings record;
        QVERIFY(record.loadFromExe(WriteFile(dir, Make(NotNE).bytes)));
        QVERIFY(record.prgTitle.present && record.cheat.present);
        QVERIFY(!record.bitmapObj32_4.present && !record.menu.present && !record.menuAccel.present);
    }

    // A file that cannot be opened is reported by the return value, whereas a file with unusable
    // contents raises an exception.
    void missingFile()
    {
        MendSettings record;
        QVERIFY(!record.loadFromExe("/nonexistent/QUIBS.EXE"));
        QVERIFY(!record.writeToExe("/nonexistent/QUIBS.EXE"));
    }

    // Each field alone changes its own bytes and no other.
    void writeSingleField_data()
    {
        // Values below TextCount index MendFields::Texts; those from 100 on choose a case in
        // writeSingleField. The two ranges must not meet, so TextCount has to stay at or below
        // 100.
        QTest::addColumn<int>("field");
        QTest::addColumn<QByteArray>("expected");
        const GameExe exe = Make(Stock);

        for (int i = 0; i < MendFields::TextCount; ++i) {
            const MendFields::TextField& text = MendFields::Texts[i];
            const TextPlace& place = Place(text.key);
            QByteArray expected = exe.bytes;
            const QByteArray value = Value(i);
            expected.replace(place.offset, place.capacity + 1, Area(value, place.capacity));
            // The title is stored in two places, and setting the one field must change both.
            if (QByteArray(text.key) == "PrgTitle")
                expected.replace(PrgTitleCopy, place.capacity + 1, Area(value, place.capacity));
            QTest::newRow(text.key) << i << expected;
        }

        QByteArray expected = exe.bytes;
        expected.replace(FirstTryOffset, 4, FirstTry(true));
        QTest::newRow("AlwaysFirstTry") << 100 << expected;
        expected = exe.bytes;
        expected.replace(QXPatchRegion()[0].offset, 82, QXPatchRegion()[0].patched);
        QTest::newRow("QXPatch") << 101 << expected;
        expected = exe.bytes;
        for (const CodeRegion& r : FullSecRegions())
            expected.replace(r.offset, r.patched.size(), r.patched);
        QTest::newRow("FullSec") << 102 << expected;
        QTest::newRow("Glacix") << 103 << WithGlacix(exe.bytes);
        expected = exe.bytes;
        // These places hold the level itself and the places below hold the level plus one, each in
        // 16 bits. With 65535 the sum is 65536, which wraps to 0.
        for (int o : FakeLevelOffsets)
            Put16(expected, o, 65535);
        for (int o : FakePlusOneOffsets)
            Put16(expected, o, 0);
        QTest::newRow("FLevNum 65535") << 104 << expected;
        // The level is stored in 16 bits, so 70000 keeps only 70000 - 65536 = 4464.
        expected = exe.bytes;
        for (int o : LastLevelOffsets)
            Put16(expected, o, 4464);
        QTest::newRow("LevNum 70000") << 105 << expected;

        // The new bitmap is as long as the old one and fits the same area, so no other resource
        // moves and the table stays the same.
        expected = exe.bytes;
        const PlacedResource* vga = exe.find(2, "OBJ32_4");
        expected.replace(vga->offset, vga->area, PaddedTo(OtherBitmap(exe, 2, "OBJ32_4"), vga->area));
        QTest::newRow("OBJ32_4 same units") << 106 << expected;
        expected = exe.bytes;
        const PlacedResource* digits = exe.find(2, "200");
        expected.replace(digits->offset, digits->area, PaddedTo(OtherBitmap(exe, 2, "200"), digits->area));
        QTest::newRow("RC200 same units") << 107 << expected;
    }

    void writeSingleField()
    {
        QFETCH(int, field);
        QFETCH(QByteArray, expected);
        const GameExe exe = Make(Stock);
        MendSettings record;
        if (field < MendFields::TextCount) {
            (record.*MendFields::Texts[field].field).set(Value(field).toStdString());
        } else {
            // The numbers must match the rows added in writeSingleField_data; a row without a case
            // here would write an empty record.
            switch (field) {
            case 100: record.alwaysFirstTry.set(true); break;
            case 101: record.qxPatch.set(true); break;
            case 102: record.fullSec.set(true); break;
            case 103: record.glacix.set(true); break;
            case 104: record.fakeLastLevel.set(65535); break;
            case 105: record.lastLevel.set(70000); break;
            case 106: record.bitmapObj32_4.set(OtherBitmap(exe, 2, "OBJ32_4")); break;
            case 107: record.bitmapRc200.set(OtherBitmap(exe, 2, "200")); break;
            }
        }
        QTemporaryDir dir;
        const QString path = WriteFile(dir, exe.bytes);
        QVERIFY(record.writeToExe(path));
        // Comparing the whole file, not just the field, is what catches stray writes elsewhere.
        COMPARE_BYTES(ReadAll(path), expected);
        QVERIFY(warnings.isEmpty());
    }

    void writeTitleCutsAtCapacity()
    {
        QTemporaryDir dir;
        const QString path = WriteFile(dir, Make(Stock).bytes);
        MendSettings record;
        // The title has 24 characters and the field holds 16, so "Brickbolt Deluxe" remains, with
        // a zero as the 17th byte, in both places where the title is kept.
        record.prgTitle.set("Brickbolt Deluxe Edition");
        // An empty string that was set is still a value to write. It must clear the 50 bytes of
        // the field and read back as present and empty.
        record.death1.set("");
        QVERIFY(record.writeToExe(path));
        const QByteArray bytes = ReadAll(path);
        QCOMPARE(bytes.mid(19734, 17), QByteArray("Brickbolt Deluxe\0", 17));
        QCOMPARE(bytes.mid(18536, 17), QByteArray("Brickbolt Deluxe\0", 17));
        QCOMPARE(bytes.mid(18806, 50), QByteArray(50, '\0'));
        MendSettings back;
        QVERIFY(back.loadFromExe(path));
        QCOMPARE(back.prgTitle.value, std::string("Brickbolt Deluxe"));
        QVERIFY(back.death1.present && back.death1.value.empty());
    }

    // A grown resource pushes the ones behind it, which arrive unchanged.
    void writeGrownResource()
    {
        const GameExe exe = Make(Stock);
        QTemporaryDir dir;
        const QString path = WriteFile(dir, exe.bytes);
        MendSettings record;
        const QByteArray digits = OtherBitmap(exe, 2, "200", 1000);
        record.bitmapRc200.set(digits);
        QVERIFY(record.writeToExe(path));

        const QByteArray after = ReadAll(path);
        const PlacedResource* changed = exe.find(2, "200");
        // Rounds up to whole units of 16 bytes: a length of 1001 becomes 1016 and then 1008. The
        // file grows by the difference between the areas, not by the 1000 bytes added to the data.
        const int grownArea = (digits.size() + 15) & ~15;
        const int delta = grownArea - changed->area;
        QCOMPARE(after.size(), exe.bytes.size() + delta);
        // Starts 178 bytes into the resource table, because the entries before that may change
        // when resources move, and ends where the resources begin.
        COMPARE_BYTES(after.left(ResourceArea).mid(ResourceTable + 2 + 176),
                      exe.bytes.left(ResourceArea).mid(ResourceTable + 2 + 176));
        QCOMPARE(after.mid(changed->offset, grownArea), PaddedTo(digits, grownArea));
        for (const PlacedResource& r : exe.resources) {
            // Only the resources behind the changed one move, and they share a single shift.
            if (r.offset > changed->offset)
                QCOMPARE(after.mid(r.offset + delta, r.area), exe.bytes.mid(r.offset, r.area));
        }
        MendSettings back;
        QVERIFY(back.loadFromExe(path));
        QCOMPARE(back.bitmapRc200.value, PaddedTo(digits, grownArea));
        QCOMPARE(back.bitmapQuibEnd.value, FileArea(exe, 2, "QUIBEND"));
        QCOMPARE(back.menu.value, FileArea(exe, 4, "QUIBSMENU"));
    }

    void writeEverythingReadsBack()
    {
        const GameExe exe = Make(Stock);
        QTemporaryDir dir;
        const QString path = WriteFile(dir, exe.bytes);
        MendSettings record;
        for (int i = 0; i < MendFields::TextCount; ++i)
            (record.*MendFields::Texts[i].field).set(Value(i).toStdString());
        record.alwaysFirstTry.set(true);
        record.qxPatch.set(true);
        record.fullSec.set(true);
        record.glacix.set(true);
        record.fakeLastLevel.set(77);
        record.lastLevel.set(88);
        // Several sizes change in one write: some resources get extra bytes, others are cut. The
        // untouched ones must follow the combined shift, which the comparisons with the stock
        // areas check further down.
        record.bitmapObj32_4E.set(OtherBitmap(exe, 2, "OBJ32_4E", 40));
        record.bitmapBackground.set(OtherBitmap(exe, 2, "BACKGROUND", 3));
        record.bitmapQuibEnd.set(exe.find(2, "QUIBEND")->data.left(5000));
        record.menu.set(exe.find(4, "QUIBSMENU")->data + QByteArray(20, '\0'));
        record.menuAccel.set(exe.find(9, "QUIBSMENU")->data.left(40));
        QVERIFY(record.writeToExe(path));
        QVERIFY(warnings.isEmpty());

        MendSettings back;
        QVERIFY(back.loadFromExe(path));
        for (int i = 0; i < MendFields::TextCount; ++i) {
            const MendFields::TextField& text = MendFields::Texts[i];
            // What comes back is the start of the value, up to the capacity of the field; shorter
            // values return whole.
            QCOMPARE(QByteArray::fromStdString((back.*text.field).value), Value(i).left(Place(text.key).capacity));
        }
        QVERIFY(back.alwaysFirstTry.value && back.qxPatch.value && back.fullSec.value && back.glacix.value);
        QCOMPARE(back.fakeLastLevel.value, 77);
        QCOMPARE(back.lastLevel.value, 88);
        // The reader returns the whole area, so the expectation is the given data padded with
        // zeros to units of 16. The 40 accelerator bytes, for example, come back as 48.
        QCOMPARE(back.bitmapObj32_4E.value, PaddedTo(record.bitmapObj32_4E.value, -16));
        QCOMPARE(back.bitmapBackground.value, PaddedTo(record.bitmapBackground.value, -16));
        QCOMPARE(back.bitmapQuibEnd.value, PaddedTo(record.bitmapQuibEnd.value, -16));
        QCOMPARE(back.menu.value, PaddedTo(record.menu.value, -16));
        QCOMPARE(back.menuAccel.value, PaddedTo(record.menuAccel.value, -16));
        QCOMPARE(back.bitmapObj32_4.value, FileArea(exe, 2, "OBJ32_4"));
        QCOMPARE(back.bitmapRc200.value, FileArea(exe, 2, "200"));
        QCOMPARE(back.bitmapInfoWnd.value, FileArea(exe, 2, "INFOWND"));

        // The Glacix pixels of the mono tileset moved along unchanged.
        const PlacedResource* mono = exe.find(2, "OBJ32_1");
        // The expected pixels are taken at the old offset of the stock layout, while the loaded
        // field comes from the new one.
        QCOMPARE(back.bitmapObj32_1.value, WithGlacix(exe.bytes).mid(mono->offset, mono->area));
    }

    // Writing back what was loaded must not undo the Glacix bytes that the
    // same write puts into the tileset bitmaps.
    void writingLoadedRecordKeepsGlacix()
    {
        QTemporaryDir dir;
        const QString path = WriteFile(dir, Make(Stock).bytes);
        MendSettings record;
        // Loading fills the resource fields with the stock bitmaps, so the write below has both
        // those bitmaps and the Glacix switch to apply to the same bytes.
        QVERIFY(record.loadFromExe(path));
        record.glacix.set(true);
        QVERIFY(record.writeToExe(path));
        COMPARE_BYTES(ReadAll(path), WithGlacix(Make(Stock).bytes));
    }

    void glacixOnCustomTileset()
    {
        GameExe exe = Make(Stock);
        // Flips a single bit in the tileset, which is enough to make the Glacix patch
        // inapplicable.
        exe.bytes[209879] = char(exe.bytes[209879] ^ 0x10);
        QTemporaryDir dir;
        const QString path = WriteFile(dir, exe.bytes);
        MendSettings record;
        record.glacix.set(true);
        record.cheat.set("&Skip Passwords");
        // The write still succeeds. The patch that cannot be applied is left out with one warning,
        // and the menu text set beside it is written.
        QVERIFY(record.writeToExe(path));
        QCOMPARE(warnings.size(), 1);
        // The handler in init joins the title and the text with a colon, hence this prefix.
        QVERIFY(warnings[0].startsWith("Cannot apply patch: Cannot apply Glacix Patch"));
        QByteArray expected = exe.bytes;
        expected.replace(20017, 18, Area("&Skip Passwords", 17));
        COMPARE_BYTES(ReadAll(path), expected);
    }

    void menuWithoutAccelerators()
    {
        const GameExe exe = Make(Stock);
        QTemporaryDir dir;
        const QString path = WriteFile(dir, exe.bytes);
        MendSettings record;
        QByteArray menu = exe.find(4, "QUIBSMENU")->data;
        // Four bytes replace four, so the menu keeps its length and its place in the file.
        menu.replace(5, 4, "Play");
        record.menu.set(menu);
        QVERIFY(record.writeToExe(path));
        const QByteArray after = ReadAll(path);
        QCOMPARE(after.mid(exe.find(4, "QUIBSMENU")->offset, menu.size()), menu);
        // A record that sets only the menu must leave the accelerator table as it was, although
        // both have the same name.
        QCOMPARE(after.mid(exe.find(9, "QUIBSMENU")->offset, 48), FileArea(exe, 9, "QUIBSMENU"));
    }

    void digitsWithoutId200()
    {
        // The entry's id is found by skipping 2 bytes of alignment shift, 8 of type header, four
        // entries of 12 and 6 within the fifth, 64 in all. The high bit marks a numeric id, so
        // 0x80C9 means 201 and no bitmap 200 is left.
        GameExe exe = Make(Stock);
        // The table entry of id 200 is the fifth bitmap.
        Put16(exe.bytes, ResourceTable + 2 + 8 + 4 * 12 + 6, 0x80C9);
        QTemporaryDir dir;
        const QString path = WriteFile(dir, exe.bytes);
        MendSettings record;
        record.bitmapRc200.set(QByteArray(100, 'x'));
        // A resource the file does not have is passed over without an error, and the file stays
        // the same.
        QVERIFY(record.writeToExe(path));
        COMPARE_BYTES(ReadAll(path), exe.bytes);
    }

    // Whatever goes wrong, the file stays exactly as it was.
    void writeRefusals_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        // Selects what writeRefusals adds to the record: 0 nothing more, 1 larger digits, 2 a huge
        // tileset, 3 the Glacix switch.
        QTest::addColumn<int>("change");
        QTest::addColumn<QString>("message");
        QByteArray damaged = Make(Stock).bytes;
        damaged[27110 + 10] = char(0x42);
        QTest::newRow("code region") << damaged << 0 << "Unrecognized EXE format";
        QTest::newRow("alignment shift") << Make(BadAlignShift).bytes << 0 << "Invalid resource alignment shift 16";
        QTest::newRow("truncated resources") << Make(TruncatedResources).bytes << 0
                                             << "A resource lies beyond the end of the file; the file may be truncated";
        QTest::newRow("truncated fields") << Make(TruncatedFields).bytes << 0 << "The executable is truncated";
        // The text appended behind the last resource would have to move when the digits grow, so
        // the write is refused.
        QTest::newRow("data behind resources") << Make(Stock).bytes + QByteArray("debug information")
                                               << 1 << "Cannot move the resources: the file holds other data behind the changed resource";
        // Resource offsets count units of 16 bytes in 16 bits, so the limit is 65535 * 16 =
        // 1048560. The bitmap has 1046560 bytes, below the limit by itself, but it starts too far
        // into the file to end before it.
        QTest::newRow("past 65535 units") << Make(Stock).bytes << 2
                                          << "The bitmap OBJ32_4 does not fit: the resources of the executable can reach no further "
                                             "than byte 1048560. A lower colour depth or a smaller image makes it fit";
        // A damaged file must raise the error here too, and not end in the mere warning that an
        // inapplicable Glacix patch gives.
        QTest::newRow("glacix on truncated") << Make(TruncatedResources).bytes << 3
                                             << "A resource lies beyond the end of the file; the file may be truncated";
    }

    void writeRefusals()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(int, change);
        QFETCH(QString, message);
        QTemporaryDir dir;
        const QString path = WriteFile(dir, bytes);
        MendSettings record;
        // These settings could be written without trouble on their own, so a write that stored
        // them before finding the problem would show up in the final comparison.
        record.prgTitle.set("Changed");
        record.lastLevel.set(3);
        record.fullSec.set(true);
        if (change == 3)
            record.glacix.set(true);
        if (change == 1)
            record.bitmapRc200.set(QByteArray(20000, 'd'));
        if (change == 2)
            record.bitmapObj32_4.set(QByteArray(0xFFFF * 16 - 2000, 'v'));
        try {
            record.writeToExe(path);
            QFAIL("no error");
        } catch (const qxl::RuntimeError& e) {
            QCOMPARE(e.message, message);
        }
        COMPARE_BYTES(ReadAll(path), bytes);
    }

    void readOnlyFile()
    {
        QTemporaryDir dir;
        const QString path = WriteFile(dir, Make(Stock).bytes);
        QFile::setPermissions(path, QFile::ReadOwner);
        MendSettings record;
        record.prgTitle.set("Changed");
        // Some accounts, such as root, can write despite the permissions. The test is then
        // skipped, since the write would succeed there.
        if (QFile(path).open(QIODevice::ReadWrite))
            QSKIP("running with rights that ignore file permissions");
        QVERIFY(!record.writeToExe(path));
        COMPARE_BYTES(ReadAll(path), Make(Stock).bytes);
    }

    void writeKeepsPermissions()
    {
        QTemporaryDir dir;
        const QString path = WriteFile(dir, Make(Stock).bytes);
        // An unusual combination, so that a file newly created with default permissions would not
        // match by chance.
        const QFile::Permissions permissions = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner
                                               | QFile::ReadGroup | QFile::ExeOther;
        QFile::setPermissions(path, permissions);
        MendSettings record;
        record.prgTitle.set("Changed");
        QVERIFY(record.writeToExe(path));
        // Qt also reports the rights of the current user as separate User flags. They were not
        // part of what was set, so they are masked out.
        QCOMPARE(QFile::permissions(path) & ~(QFile::ReadUser | QFile::WriteUser | QFile::ExeUser), permissions);
    }

private:
    // A distinct value for text field i, shorter than most capacities and
    // longer than some, with a Latin-1 character beyond ASCII.
    static QByteArray Value(int i)
    {
        // The number stands near the front, so values stay distinct even when cut. Value(3) has 23
        // bytes, with each accented letter stored as one byte, and toStdString hands these bytes
        // on without conversion.
        return QByteArray("T") + QByteArray::number(i) + "-\xe9t\xe9\n line of field " + QByteArray::number(i);
    }

    // Zero-padded to the area, or (negative) to whole units of that size.
    static QByteArray PaddedTo(const QByteArray& bytes, int area)
    {
        // Integer division rounds up to whole units: 5003 bytes with -16 give 5018 / 16 = 313
        // units, or 5008 bytes. A positive area must be at least as large as the data.
        if (area < 0)
            area = (bytes.size() + (-area) - 1) / (-area) * (-area);
        return bytes + QByteArray(area - bytes.size(), '\0');
    }

    // Filled by the handler from init as "title: text", in the order the warnings arrive.
    QStringList warnings;
};

// Runs the tests with a QCoreApplication, so no display is needed. The moc output is included
// below because the Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(TestExeFile)
#include "tst_exefile.moc"
