#include "../patcher/fixture.h"
#include "support.h"

#include "accelresource.h"
#include "bufferstream.h"
#include "errors.h"
#include "menuresource.h"
#include "pagebitmap.h"
#include "pagegeneral.h"
#include "pagemenus.h"
#include "pagemisc.h"
#include "pagescores.h"
#include "pagesounds.h"
#include "pagestoryline.h"

#include <QAction>
#include <QCheckBox>
#include <QImage>
#include <QPainter>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QtTest>
#include <memory>

using namespace Support;

namespace {

using TextField = OptionalField<std::string> MendSettings::*;

// Builds the page that a data row names. Any name not tested for falls through to the menus page,
// so a misspelt page name in a row shows up later as a label that can't be found, not as an error
// here.
std::unique_ptr<Hexmender::MendPage> MakePage(const QString& name)
{
    if (name == "General")
        return std::make_unique<Hexmender::PageGeneral>();
    if (name == "Sounds")
        return std::make_unique<Hexmender::PageSounds>();
    if (name == "Storyline")
        return std::make_unique<Hexmender::PageStoryline>();
    if (name == "Scores")
        return std::make_unique<Hexmender::PageScores>();
    if (name == "Misc")
        return std::make_unique<Hexmender::PageMisc>();
    return std::make_unique<Hexmender::PageMenus>();
}

// Looks a settings key up in the MendFields table and returns a pointer to the matching member, so
// one test body can reach a different field for each row. An unknown key gives a null member
// pointer, which textRows would go on to use, so the keys in its rows have to match the table
// exactly.
TextField FieldByKey(const QString& key)
{
    for (const MendFields::TextField& text : MendFields::Texts) {
        if (key == text.key)
            return text.field;
    }
    return nullptr;
}

// Serialises a hand-made item tree with MenuResource itself, for tests that need a menu the
// fixture doesn't have. The returned array takes its own copy of the bytes, because the stream's
// buffer ends with this function.
QByteArray MenuBytes(const std::vector<Win16::RcMenuItem>& items)
{
    Win16::MenuResource menu;
    menu.items = items;
    qxl::BufferStream stream;
    menu.write(&stream);
    return QByteArray(reinterpret_cast<const char*>(stream.buffer()), int(stream.length));
}

// Parses saved menu bytes back into items, so tests can check single texts, ids and flags instead
// of comparing whole byte strings.
Win16::MenuResource ReadMenu(const QByteArray& bytes)
{
    Win16::MenuResource menu;
    qxl::BufferStream stream;
    stream.setFrom(bytes.constData(), size_t(bytes.size()));
    menu.read(&stream);
    return menu;
}

std::vector<Win16::Accelerator> ReadAccelerators(const QByteArray& bytes)
{
    Win16::AccelResource table;
    qxl::BufferStream stream;
    stream.setFrom(bytes.constData(), size_t(bytes.size()));
    table.read(&stream);
    return table.entries;
}

// Builds one menu item in a single expression, so that calls can be nested to describe a tree. An
// item without children is a leaf.
Win16::RcMenuItem Item(uint16_t flags, uint16_t id, const char* text, std::vector<Win16::RcMenuItem> children = {})
{
    Win16::RcMenuItem item;
    item.flags = flags;
    item.id = id;
    item.text = text;
    item.children = std::move(children);
    return item;
}

// Searches all levels of the tree for an exact text, or returns null. The text includes the tab
// and shortcut, so an item shown with F3 is found as "&Pause\tF3" and not as "&Pause". Where
// several items share a text, as separators do, the first one found is returned.
QTreeWidgetItem* FindItem(QTreeWidget* tree, const QString& text)
{
    const QList<QTreeWidgetItem*> found = tree->findItems(text, Qt::MatchExactly | Qt::MatchRecursive);
    return found.isEmpty() ? nullptr : found.first();
}

// Seeds a new generator on each call, so equal arguments give equal bytes whatever ran before.
// Tests can therefore build a bitmap on the spot and still get the same result on every run.
QByteArray Dib(int headerSize, int width, int height, int bitCount, int coloursUsed)
{
    std::mt19937 random(7);
    return Fixture::MakeDib(headerSize, width, height, bitCount, coloursUsed, random);
}

// Draws opaque runs three pixels wide that move on by one colour per row. At x = 4, y = 2 the
// index is (4 / 3 + 2) % 5 = 3, which is yellow. With just five colours the image fits an indexed
// palette without loss, and the slant makes a flipped or shifted image compare as different.
QImage Pattern(int width, int height, QImage::Format format = QImage::Format_RGB32)
{
    QImage image(width, height, format);
    const QRgb colours[] = { qRgb(255, 0, 0), qRgb(0, 128, 0), qRgb(0, 0, 255), qRgb(255, 255, 0), qRgb(9, 9, 9) };
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, colours[(x / 3 + y) % 5]);
    }
    return image;
}

}

// QtTest runs the private slots as tests in the order they are declared. A slot ending in _data
// isn't a test of its own: it fills the table for the slot with the same name before the suffix,
// which then runs once per row.
class TestPages : public QObject {
    Q_OBJECT

private slots:
    void textRows_data();
    void textRows();
    void multiLineRowTakesExactLimit();
    void defaultsShowStockValues();

    void generalPatchBoxes();
    void generalNumbers();
    void generalClearedRecordSavesNothing();

    void bitmapFileFromDib_data();
    void bitmapFileFromDib();
    void bitmapDamagedDib();
    void bitmapImportSize_data();
    void bitmapImportSize();
    void bitmapDigitsStoredAtEightBits();
    void bitmapImportAndExportFailures();
    void bitmapReset();

    void menusShowTree();
    void menusRoundTripKeepsEveryAccelerator();
    void menusPanelEditsReachTheMenu();
    void menusTextSplitsAtLastTab();
    void menusAddAndRemove();
    void menusWriteErrors();
    void menusReadErrors();
    void menusCheatLimit();

private:
    // Gives a record with the fixture's menu and its accelerators, the usual start for the menu
    // tests. It stands outside the slots section so that QtTest doesn't run it as a test.
    MendSettings fixtureRecord()
    {
        MendSettings record;
        record.menu.set(Fixture::MakeMenu());
        record.menuAccel.set(Fixture::MakeAccelerators());
        return record;
    }
};

// Samples rows from the five pages that have text fields. The limit is the number of characters
// the row may hold, and the label must end in a colon, because textRows cuts the last character
// off to get the name used in the error message.
void TestPages::textRows_data()
{
    QTest::addColumn<QString>("page");
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("key");
    QTest::addColumn<int>("limit");

    QTest::newRow("title") << "General" << "Game Title:" << "PrgTitle" << 16;
    QTest::newRow("data file") << "General" << "Data File:" << "QuibsDAT" << 9;
    QTest::newRow("sound") << "Sounds" << "Pickup Tool:" << "Default Sounds/Tool" << 9;
    QTest::newRow("teleport") << "Sounds" << "Teleport:" << "Default Sounds/Teleporter" << 12;
    QTest::newRow("midi") << "Sounds" << "MIDI 3:" << "Default Sounds/Midi3" << 10;
    QTest::newRow("story") << "Storyline" << "Part 10:" << "Part Texts/Part10" << 60;
    QTest::newRow("endgame") << "Storyline" << "Endgame 2:" << "End Game/Msg2" << 154;
    QTest::newRow("score line") << "Scores" << "Improved Score:" << "End Level/IncScore" << 54;
    QTest::newRow("score text") << "Scores" << "Endgame Score:" << "End Game/MsgScore" << 381;
    QTest::newRow("death") << "Misc" << "Out of Time:" << "Miscellaneous/Death6" << 19;
    QTest::newRow("misc text") << "Misc" << "Skip Level:" << "Miscellaneous/SkipLev" << 88;
    QTest::newRow("corrupt") << "Misc" << "Corrupt DAT File:" << "Miscellaneous/CorruptDAT" << 39;
    QTest::newRow("cheat") << "Menus" << "Cheat Menu:" << "Menus/Cheat" << 17;
}

// One row through its states: shown from a record (cut to its limit),
// unticked with its text kept, ticked again, and absent.
void TestPages::textRows()
{
    QFETCH(QString, page);
    QFETCH(QString, label);
    QFETCH(QString, key);
    QFETCH(int, limit);

    std::unique_ptr<Hexmender::MendPage> widget = MakePage(page);
    auto* box = Labelled<QCheckBox>(widget.get(), label);
    QVERIFY(box);
    // Column 1 beside the label is the editor for the user's value and column 2 shows the stock
    // value.
    QWidget* editor = Beside(widget.get(), label, 1);
    QWidget* stock = Beside(widget.get(), label, 2);
    QVERIFY(editor && stock);
    QVERIFY(!box->isChecked() && !editor->isEnabled());
    const TextField field = FieldByKey(key);

    MendSettings record;
    // The value is four characters over the limit, and its tail has distinct letters so the cut is
    // visible. For a limit of 16 it is fourteen a's and "bcdefg", 20 characters, of which the a's
    // and "bc" must remain.
    const std::string longValue = std::string(size_t(limit) - 2, 'a') + "bcdefg";
    (record.*field).set(longValue);
    widget->setValues(&record);
    QVERIFY(box->isChecked());
    QVERIFY(editor->isEnabled());
    QCOMPARE(EditorText(editor), QString::fromStdString(longValue.substr(0, size_t(limit))));

    MendSettings saved;
    // The saved value must be the shortened one. A count of 1 shows that the other rows of the
    // page, all unticked, added nothing.
    widget->saveTo(&saved);
    QCOMPARE(PresentCount(saved), 1);
    QVERIFY((saved.*field).present);
    QCOMPARE((saved.*field).value, longValue.substr(0, size_t(limit)));

    // Typing stops at the limit; a character outside Latin-1 is refused
    // with the field's name.
    SetEditorText(editor, QString::fromUtf8("Zo\u00eb \u2603") + QString(limit, 'x'));
    QCOMPARE(EditorText(editor).size(), limit);
    box->setChecked(false);
    QVERIFY(!editor->isEnabled());
    QVERIFY(EditorText(editor).startsWith(QString::fromUtf8("Zo\u00eb \u2603")));
    // An unticked row is skipped before its text is converted: the snowman is still in the editor,
    // yet this save must not throw.
    MendSettings unticked;
    widget->saveTo(&unticked);
    QCOMPARE(PresentCount(unticked), 0);

    // Ticking the box again brings the kept text back into play, so the same text that was ignored
    // a moment ago now has to be refused.
    box->setChecked(true);
    MendSettings ticked;
    try {
        widget->saveTo(&ticked);
        // Reached only if saveTo returns normally. Without it the test would pass when the bad
        // character was accepted, because the checks on the message sit in the handler.
        QFAIL("stored a character outside Latin-1");
    } catch (const qxl::FormatError& error) {
        QString name = label;
        name.chop(1);
        QCOMPARE(error.message, QString::fromUtf8("\"%1\" (%2) holds \"\u2603\", which the executable cannot "
                                                  "store: only Latin-1 characters can be written").arg(name, key));
    }
    // With the snowman gone the same page saves again, so a refused save leaves it usable. The
    // letter ë must arrive as the single Latin-1 byte 0xeb, not as a two-byte UTF-8 sequence.
    SetEditorText(editor, QString::fromUtf8("Zo\u00eb x"));
    widget->saveTo(&ticked);
    QCOMPARE((ticked.*field).value, std::string("Zo\xeb x"));

    // Loading a record without the field must also empty the editor, unlike unticking the box,
    // which keeps the text. Otherwise the previous record's text would return as soon as the row
    // was ticked.
    widget->setValues(&unticked);
    QVERIFY(!box->isChecked() && !editor->isEnabled());
    QCOMPARE(EditorText(editor), QString());
}

// Checks a multi-line editor at its limit of 57, where the line break counts as one character: 20
// + 1 + 36. It then covers bytes that a text editor could easily change, and the difference
// between an empty value and an absent one.
void TestPages::multiLineRowTakesExactLimit()
{
    Hexmender::PageStoryline page;
    QWidget* editor = Beside(&page, "Endgame 1:", 1);
    MendSettings record;
    const std::string exact = std::string(20, 'a') + "\n" + std::string(36, 'b');
    QCOMPARE(int(exact.size()), 57);
    record.endGameMsg1.set(exact);
    page.setValues(&record);
    QCOMPARE(EditorText(editor).size(), 57);

    // One character more is refused whole.
    auto* edit = qobject_cast<QPlainTextEdit*>(editor);
    // The cursor goes to the end first, so that the key would append a 58th character.
    edit->moveCursor(QTextCursor::End);
    QTest::keyClick(edit, Qt::Key_C);
    QCOMPARE(EditorText(editor).size(), 57);

    MendSettings saved;
    page.saveTo(&saved);
    QCOMPARE(saved.endGameMsg1.value, exact);

    // Every Latin-1 byte comes back as it went in, no-break space included.
    MendSettings latin1;
    // The literal is split after \xa0 because a hex escape takes every hex digit that follows, and
    // the letter b is one. Qt's plain text conversion turns a no-break space into an ordinary
    // space, so this byte also shows that the page doesn't rely on that conversion alone. The
    // final line break checks that trailing empty lines aren't trimmed.
    latin1.endGameMsg1.set("a\xa0" "b\n\xe9\xff\n");
    page.setValues(&latin1);
    MendSettings same;
    page.saveTo(&same);
    QCOMPARE(same.endGameMsg1.value, latin1.endGameMsg1.value);

    // A ticked, empty row is stored present and empty.
    SetEditorText(editor, QString());
    MendSettings empty;
    page.saveTo(&empty);
    QVERIFY(empty.endGameMsg1.present);
    QCOMPARE(empty.endGameMsg1.value, std::string());
}

// Stock values go in through setDefaults and appear in the Default column, apart from the values
// that setValues loads. The test reads that column on five pages and then confirms that none of it
// leaks into a save.
void TestPages::defaultsShowStockValues()
{
    MendSettings stock;
    stock.setKnownDefaults();

    Hexmender::PageStoryline story;
    story.setDefaults(&stock);
    QCOMPARE(EditorText(Beside(&story, "Part 1:", 2)), Latin1(stock.part1.value));
    QVERIFY(EditorText(Beside(&story, "Part 1:", 2)).size() > 129);

    // The stock texts can be read and selected, not only looked at.
    auto* part = qobject_cast<QPlainTextEdit*>(Beside(&story, "Part 1:", 2));
    QVERIFY(part && part->isEnabled() && part->isReadOnly());

    Hexmender::PageScores scores;
    scores.setDefaults(&stock);
    auto* record = qobject_cast<QLabel*>(Beside(&scores, "New Time Record:", 2));
    QVERIFY(record);
    QCOMPARE(record->text(), Latin1(stock.timeRecord.value));
    QVERIFY(record->isEnabled() && (record->textInteractionFlags() & Qt::TextSelectableByMouse));

    Hexmender::PageSounds sounds;
    sounds.setDefaults(&stock);
    QCOMPARE(EditorText(Beside(&sounds, "Pickup Tool:", 2)), QString("blip2.wav"));

    Hexmender::PageGeneral general;
    general.setDefaults(&stock);
    QCOMPARE(EditorText(Beside(&general, "\"Fake\" Last Level:", 2)), QString("144"));
    QCOMPARE(EditorText(Beside(&general, "Actual Last Level:", 2)), QString("149"));

    Hexmender::PageMenus menus;
    menus.setDefaults(&stock);
    QCOMPARE(EditorText(Beside(&menus, "Cheat Menu:", 2)), QString("&Ignore Passwords"));

    // Nothing the pages save comes from the Default column.
    MendSettings saved;
    // The element type is spelled out because the addresses have different pointer types, from
    // which no common type can be deduced. All five pages save into the same record, so a single
    // count covers them together.
    for (Hexmender::MendPage* page : std::initializer_list<Hexmender::MendPage*> { &story, &scores, &sounds, &general, &menus })
        page->saveTo(&saved);
    QCOMPARE(PresentCount(saved), 0);
}

// Patch boxes have three states: checked for true, unchecked for a stored false, and partially
// checked for a field the record doesn't hold. Saving must keep false and absent apart, so two
// fields come back here although one of them is false.
void TestPages::generalPatchBoxes()
{
    Hexmender::PageGeneral page;
    MendSettings record;
    record.fullSec.set(false);
    record.glacix.set(true);
    page.setValues(&record);

    auto state = [&](const char* prefix) {
        for (QCheckBox* box : page.findChildren<QCheckBox*>()) {
            if (box->text().startsWith(prefix))
                return box->checkState();
        }
        // No real check state has the value -1, so a prefix that matches no box fails the
        // comparison instead of passing as unchecked.
        return Qt::CheckState(-1);
    };
    QCOMPARE(state("Always grant"), Qt::PartiallyChecked);
    QCOMPARE(state("QXPatch"), Qt::PartiallyChecked);
    QCOMPARE(state("FullSec"), Qt::Unchecked);
    QCOMPARE(state("Glacix"), Qt::Checked);

    MendSettings saved;
    page.saveTo(&saved);
    QCOMPARE(PresentCount(saved), 2);
    QVERIFY(saved.fullSec.present && !saved.fullSec.value);
    QVERIFY(saved.glacix.present && saved.glacix.value);
}

// Level numbers are held to the top of the 16-bit range: 70000 is shown and saved as 65535. A row
// ticked by hand without a number saves 0 and is marked present.
void TestPages::generalNumbers()
{
    Hexmender::PageGeneral page;
    auto* fake = Labelled<QCheckBox>(&page, "\"Fake\" Last Level:");
    auto* actual = Labelled<QCheckBox>(&page, "Actual Last Level:");
    auto* fakeBox = qobject_cast<QSpinBox*>(Beside(&page, "\"Fake\" Last Level:"));
    auto* actualBox = qobject_cast<QSpinBox*>(Beside(&page, "Actual Last Level:"));
    QVERIFY(fake && actual && fakeBox && actualBox);

    MendSettings record;
    record.fakeLastLevel.set(70000);
    page.setValues(&record);
    QVERIFY(fake->isChecked() && fakeBox->isEnabled());
    QCOMPARE(fakeBox->value(), 65535);
    QVERIFY(!actual->isChecked() && !actualBox->isEnabled());

    actual->setChecked(true);
    MendSettings saved;
    page.saveTo(&saved);
    QCOMPARE(saved.fakeLastLevel.value, 65535);
    QVERIFY(saved.lastLevel.present);
    QCOMPARE(saved.lastLevel.value, 0);
}

// Loads a full record first, so that the empty one has something to clear. Boxes that were set by
// the first record must fall back to their absent state, or its values would be saved with the
// second.
void TestPages::generalClearedRecordSavesNothing()
{
    Hexmender::PageGeneral page;
    MendSettings full;
    full.setKnownDefaults();
    page.setValues(&full);
    MendSettings cleared;
    page.setValues(&cleared);
    // The absent state depends on the kind of box: three-state patch boxes go to partially
    // checked, while ordinary row boxes go to unchecked.
    for (QCheckBox* box : page.findChildren<QCheckBox*>())
        QVERIFY2(box->checkState() == (box->isTristate() ? Qt::PartiallyChecked : Qt::Unchecked), qPrintable(box->text()));
    MendSettings saved;
    page.saveTo(&saved);
    QCOMPARE(PresentCount(saved), 0);
}

// The offset of the pixels is 14 bytes of file header, plus the DIB header, plus the colour table.
// The file size adds height times the row length, where each row is padded to a multiple of four
// bytes. These rows vary the header size, the colour count and the padding.
void TestPages::bitmapFileFromDib_data()
{
    QTest::addColumn<QByteArray>("dib");
    QTest::addColumn<int>("bitsOffset");
    QTest::addColumn<int>("fileSize");
    QTest::addColumn<int>("kept"); // bytes of the DIB in the file

    // 14 + 40 + 256 colours of 4 bytes = 1078, and a row of 17 one-byte pixels is padded to 20.
    const QByteArray info = Dib(40, 17, 552, 8, 0);
    QTest::newRow("info header, 8 bits") << info << 1078 << 1078 + 20 * 552 << info.size();
    // The 12-byte core header goes with colour entries of 3 bytes, so the offset is 14 + 12 + 768
    // = 794.
    const QByteArray core = Dib(12, 16, 8, 8, 0);
    QTest::newRow("core header, 8 bits") << core << 794 << 794 + 16 * 8 << core.size();
    const QByteArray os2 = Dib(64, 16, 8, 8, 0);
    QTest::newRow("64-byte header") << os2 << 1102 << 1102 + 16 * 8 << os2.size();
    // A colour count of 16 gives a table of 64 bytes, so the pixels start at 202. A row of 154
    // four-bit pixels takes 77 bytes and is padded to 80.
    const QByteArray used = Dib(124, 154, 300, 4, 16);
    QTest::newRow("colours used") << used << 14 + 124 + 64 << 202 + 80 * 300 << used.size();
    // 24-bit pixels need no colour table, so the offset is 14 + 40. A row takes 93 * 3 = 279
    // bytes, padded to 280.
    const QByteArray trueColour = Dib(40, 93, 142, 24, 0);
    QTest::newRow("24 bits, no table") << trueColour << 54 << 54 + 280 * 142 << trueColour.size();
    // Thirteen bytes past the end of the image must not reach the exported file or the stored DIB,
    // so the kept size is that of the DIB before they were added.
    QTest::newRow("fill dropped") << info + QByteArray(13, '\x5a') << 1078 << 1078 + 20 * 552 << info.size();
    // No pixels: the whole DIB counts as the image.
    const QByteArray empty = Dib(40, 0, 10, 8, 0) + QByteArray(6, '\1');
    QTest::newRow("zero width") << empty << 1078 << 1078 + empty.size() << empty.size();
}

// The file that the page builds, as Export writes it, and the DIB that
// saveTo stores again.
void TestPages::bitmapFileFromDib()
{
    QFETCH(QByteArray, dib);
    QFETCH(int, bitsOffset);
    QFETCH(int, fileSize);
    QFETCH(int, kept);

    ScriptedPrompts prompts;
    QTemporaryDir dir;
    Hexmender::PageBitmap page(4);
    MendSettings record;
    record.bitmapRc200.set(dib);
    page.setValues(&record);
    QVERIFY(Labelled<QLabel>(&page, "Stored Bitmap"));

    const QString path = dir.filePath("out.bmp");
    prompts.fileNames << path;
    Labelled<QPushButton>(&page, "&Export...")->click();
    QVERIFY2(prompts.messages.isEmpty(), qPrintable(Describe(prompts.messages)));
    QCOMPARE(prompts.dialogs.value(0).caption, QString("Export bitmap"));
    QCOMPARE(prompts.dialogs.value(0).filter, QString("Bitmap files (*.bmp)"));

    const QByteArray file = ReadAll(path);
    QCOMPARE(file.left(2), QByteArray("BM"));
    QCOMPARE(Le32At(file, 6), 0u);
    QCOMPARE(int(Le32At(file, 2)), fileSize);
    QCOMPARE(int(Le32At(file, 10)), bitsOffset);
    QCOMPARE(file.mid(14), dib.left(kept));

    MendSettings saved;
    page.saveTo(&saved);
    if (QImage::fromData(file, "BMP").isNull()) {
        QCOMPARE(PresentCount(saved), 0);
    } else {
        QVERIFY(saved.bitmapRc200.present);
        QCOMPARE(saved.bitmapRc200.value, dib.left(kept));
    }
}

// Bytes too short for their header, or with numbers no file can hold, are
// kept for Export but never written back.
void TestPages::bitmapDamagedDib()
{
    QByteArray huge = Dib(40, 17, 552, 8, 0);
    Fixture::Put32(huge, 4, 0x7fffffff);
    QByteArray negative = Dib(40, 17, 552, 8, 0);
    Fixture::Put32(negative, 4, uint32_t(-17));
    for (const QByteArray& dib : { QByteArray("\x28\0\0", 3), QByteArray("\x28\0\0\0\x10\0\0\0", 8),
                                   QByteArray("\x0c\0\0\0\x10\0", 6), Dib(40, 4, 4, 8, 0).left(30), huge,
                                   negative }) {
        ScriptedPrompts prompts;
        QTemporaryDir dir;
        Hexmender::PageBitmap page(0);
        MendSettings record;
        record.bitmapObj32_4.set(dib);
        page.setValues(&record);
        QVERIFY(Labelled<QLabel>(&page, "Stored Bitmap"));
        MendSettings saved;
        page.saveTo(&saved);
        QCOMPARE(PresentCount(saved), 0);

        prompts.fileNames << dir.filePath("damaged.bmp");
        Labelled<QPushButton>(&page, "&Export...")->click();
        const QByteArray file = ReadAll(dir.filePath("damaged.bmp"));
        QVERIFY(file.startsWith("BM"));
        QVERIFY(file.mid(14) == dib || file.mid(14) == dib.left(int(Le32At(file, 2)) - 14));
    }
}

// An empty message means the import must succeed. Bitmaps 0, 2 and 4 are given a wrong size and
// must name the expected one, including swapped sides. Bitmap 3 accepts a height of 511 where the
// tilesets require 512, and bitmaps 6 and 9 take an arbitrary 3x5 image.
void TestPages::bitmapImportSize_data()
{
    QTest::addColumn<int>("bitmap");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QString>("message");

    const QString wrong = "The selected image has an incorrect size.\nExpected: %1\nProvided: %2";
    QTest::newRow("tileset") << 0 << QSize(416, 511) << wrong.arg("416x512", "416x511");
    QTest::newRow("ega tileset") << 1 << QSize(416, 512) << QString();
    QTest::newRow("mono tileset") << 2 << QSize(512, 416) << wrong.arg("416x512", "512x416");
    QTest::newRow("background") << 3 << QSize(416, 511) << QString();
    QTest::newRow("digits") << 4 << QSize(17, 553) << wrong.arg("17x552", "17x553");
    QTest::newRow("info box") << 5 << QSize(154, 300) << QString();
    QTest::newRow("end graphic") << 6 << QSize(3, 5) << QString();
    QTest::newRow("outside the range") << 9 << QSize(3, 5) << QString();
}

void TestPages::bitmapImportSize()
{
    QFETCH(int, bitmap);
    QFETCH(QSize, size);
    QFETCH(QString, message);

    ScriptedPrompts prompts;
    QTemporaryDir dir;
    const QString path = dir.filePath("in.png");
    // PNG is lossless and keeps the exact dimensions, so the size that the page checks is the one
    // from the row.
    QVERIFY(Pattern(size.width(), size.height()).save(path));
    Hexmender::PageBitmap page(bitmap);
    prompts.fileNames << path;
    Labelled<QPushButton>(&page, "&Import...")->click();
    QCOMPARE(prompts.dialogs.value(0).caption, QString("Import bitmap"));
    QCOMPARE(prompts.dialogs.value(0).filter, QString("Image files (*.bmp *.jpg *.png);"));

    MendSettings saved;
    page.saveTo(&saved);
    // A refused import reports once and leaves the page as it was, empty here, so nothing is
    // saved.
    if (!message.isEmpty()) {
        QCOMPARE(prompts.messages.size(), 1);
        QCOMPARE(prompts.messages[0].title, QString("Import failure"));
        QCOMPARE(prompts.messages[0].text, message);
        QVERIFY(Labelled<QLabel>(&page, "No Graphic Loaded"));
        QCOMPARE(PresentCount(saved), 0);
        return;
    }
    QVERIFY2(prompts.messages.isEmpty(), qPrintable(Describe(prompts.messages)));
    QVERIFY(Labelled<QLabel>(&page, "Stored Bitmap"));
    QVERIFY(Labelled<QPushButton>(&page, "&Export...")->isEnabled());
    const QByteArray& dib = saved.bitmapField(bitmap).value;
    QVERIFY(saved.bitmapField(bitmap).present);
    QCOMPARE(PresentCount(saved), 1);
    // Width and height are at offsets 4 and 8 of the DIB header. The height has to be positive,
    // which in a DIB means that rows are stored from the bottom up.
    QCOMPARE(int(Le32At(dib, 4)), size.width());
    QCOMPARE(int(Le32At(dib, 8)), size.height());
}

// Imports a 32-bit image into bitmap 4 and expects an 8-bit DIB with a full table of 256 colours.
// The DIB is then loaded into a second page and exported, so the colours are compared after the
// whole path and not just after the import.
void TestPages::bitmapDigitsStoredAtEightBits()
{
    ScriptedPrompts prompts;
    QTemporaryDir dir;
    const QString path = dir.filePath("digits.png");
    const QImage source = Pattern(17, 552, QImage::Format_ARGB32);
    QVERIFY(source.save(path));
    Hexmender::PageBitmap page(4);
    prompts.fileNames << path;
    Labelled<QPushButton>(&page, "&Import...")->click();
    QVERIFY2(prompts.messages.isEmpty(), qPrintable(Describe(prompts.messages)));

    MendSettings saved;
    page.saveTo(&saved);
    const QByteArray dib = saved.bitmapRc200.value;
    QCOMPARE(int(Le32At(dib, 0)), 40);
    QCOMPARE(uchar(dib[14]), uchar(8)); // bits per pixel
    QCOMPARE(Le32At(dib, 32), 256u);    // colours used

    // The digits keep their colours through the indexed form.
    MendSettings record;
    record.bitmapRc200.set(dib);
    Hexmender::PageBitmap reloaded(4);
    reloaded.setValues(&record);
    prompts.fileNames << dir.filePath("digits.bmp");
    Labelled<QPushButton>(&reloaded, "&Export...")->click();
    const QImage exported(dir.filePath("digits.bmp"));
    QCOMPARE(exported.format(), QImage::Format_Indexed8);
    // Both images are brought to one format first, because an indexed image and a 32-bit one
    // wouldn't compare as equal even with the same colours.
    QCOMPARE(exported.convertToFormat(QImage::Format_RGB32), source.convertToFormat(QImage::Format_RGB32));
}

void TestPages::bitmapImportAndExportFailures()
{
    ScriptedPrompts prompts;
    QTemporaryDir dir;
    Hexmender::PageBitmap page(3);
    MendSettings record;
    const QByteArray dib = Dib(40, 20, 10, 8, 0);
    record.bitmapBackground.set(dib);
    page.setValues(&record);

    // Cancelled dialogs change nothing and say nothing.
    Labelled<QPushButton>(&page, "&Import...")->click();
    Labelled<QPushButton>(&page, "&Export...")->click();
    QCOMPARE(prompts.dialogs.size(), 2);
    QVERIFY(prompts.messages.isEmpty());

    const QString notImage = dir.filePath("notes.png");
    WriteBytes(notImage, "not an image at all");
    prompts.fileNames << notImage;
    Labelled<QPushButton>(&page, "&Import...")->click();
    QCOMPARE(prompts.messages.value(0).title, QString("Import failure"));
    QCOMPARE(prompts.messages.value(0).text, "Could not load image " + notImage);

    const QString nowhere = dir.filePath("missing/folder/out.bmp");
    prompts.fileNames << nowhere;
    Labelled<QPushButton>(&page, "&Export...")->click();
    QCOMPARE(prompts.messages.value(1).title, QString("Export failure"));
    QCOMPARE(prompts.messages.value(1).text, "Could not open " + nowhere + " for writing");

    MendSettings saved;
    page.saveTo(&saved);
    QCOMPARE(saved.bitmapBackground.value, dib);
}

// The page can be emptied by its Reset button or by loading a record without the bitmap. Either
// way Export has to be switched off along with the label, since there is nothing left to write.
// The first record is loaded again in between so that the second way has something to clear.
void TestPages::bitmapReset()
{
    Hexmender::PageBitmap page(6);
    MendSettings record;
    record.bitmapQuibEnd.set(Dib(40, 8, 8, 24, 0));
    page.setValues(&record);
    QVERIFY(Labelled<QPushButton>(&page, "&Export...")->isEnabled());

    QTest::mouseClick(Labelled<QPushButton>(&page, "&Reset"), Qt::LeftButton);
    QVERIFY(Labelled<QLabel>(&page, "No Graphic Loaded"));
    QVERIFY(!Labelled<QPushButton>(&page, "&Export...")->isEnabled());
    MendSettings saved;
    page.saveTo(&saved);
    QCOMPARE(PresentCount(saved), 0);

    page.setValues(&record);
    QVERIFY(Labelled<QLabel>(&page, "Stored Bitmap"));
    MendSettings other;
    page.setValues(&other);
    QVERIFY(Labelled<QLabel>(&page, "No Graphic Loaded"));
    QVERIFY(!Labelled<QPushButton>(&page, "&Export...")->isEnabled());
}

// Loads the fixture menu and selects items one after another, checking that the panel follows the
// current item. The tree shows an item's whole text, while the panel splits it into text and
// shortcut at the tab.
void TestPages::menusShowTree()
{
    ScriptedPrompts prompts;
    Hexmender::PageMenus page;
    const MendSettings record = fixtureRecord();
    page.setValues(&record);
    QVERIFY(prompts.messages.isEmpty());
    QVERIFY(Group(&page, "Replace &Menus")->isChecked());

    auto* tree = page.findChild<QTreeWidget*>();
    QCOMPARE(tree->topLevelItemCount(), 4);
    QTreeWidgetItem* game = tree->topLevelItem(0);
    QCOMPARE(game->text(0), QString("&Game"));
    QCOMPARE(game->childCount(), 6);
    QCOMPARE(game->child(4)->text(0), QString("----------------"));
    QVERIFY(game->isExpanded());
    QTreeWidgetItem* mono = FindItem(tree, "&Monochrome");
    QVERIFY(mono && mono->parent() && mono->parent()->text(0) == "&Graphics");
    QCOMPARE(mono->childCount(), 2);
    // Loading selects nothing, so the panel and the second action, Remove, stay disabled until an
    // item is made current.
    QVERIFY(!tree->currentItem());

    auto* panel = Beside(&page, "Text:")->parentWidget();
    QVERIFY(!panel->isEnabled());
    QVERIFY(!tree->actions().at(1)->isEnabled());

    tree->setCurrentItem(FindItem(tree, "&New Game\tF2"));
    QVERIFY(panel->isEnabled() && tree->actions().at(1)->isEnabled());
    QCOMPARE(EditorText(Beside(&page, "Text:")), QString("&New Game"));
    QCOMPARE(EditorText(Beside(&page, "Shortcut:")), QString("F2"));
    auto* id = qobject_cast<QSpinBox*>(Beside(&page, "ID:"));
    QCOMPARE(id->value(), 101);
    QVERIFY(id->isEnabled());
    QVERIFY(Group(&page, "Accelerator")->isChecked());
    // 0x71 is the Windows virtual-key code for F2, which agrees with the shortcut text and the
    // ticked Virtual Key box.
    QCOMPARE(qobject_cast<QSpinBox*>(Beside(&page, "Key Code:"))->value(), 0x71);
    QVERIFY(Labelled<QCheckBox>(&page, "Virtual Key")->isChecked());
    QVERIFY(!Labelled<QCheckBox>(&page, "CTRL")->isChecked());

    tree->setCurrentItem(FindItem(tree, "&Restart\tCtrl+R"));
    QVERIFY(Labelled<QCheckBox>(&page, "CTRL")->isChecked());

    // This item has no accelerator and comes right after one that does, so the panel must go back
    // to a key code of 0 and not keep the previous item's values.
    tree->setCurrentItem(FindItem(tree, "&Sound"));
    QVERIFY(Labelled<QCheckBox>(&page, "&Checked")->isChecked());
    QVERIFY(!Group(&page, "Accelerator")->isChecked());
    QCOMPARE(qobject_cast<QSpinBox*>(Beside(&page, "Key Code:"))->value(), 0);

    tree->setCurrentItem(FindItem(tree, "&Skip Level"));
    QVERIFY(Labelled<QCheckBox>(&page, "&Grayed")->isChecked());

    // A popup has no command id in a Win16 menu, so its ID box is disabled although the panel
    // itself is in use.
    tree->setCurrentItem(game);
    QVERIFY(!id->isEnabled());

    // No menu bytes: an empty tree, whatever accelerators there are.
    MendSettings onlyKeys;
    onlyKeys.menuAccel.set(Fixture::MakeAccelerators());
    page.setValues(&onlyKeys);
    QCOMPARE(tree->topLevelItemCount(), 0);
    QVERIFY(!Group(&page, "Replace &Menus")->isChecked());
    QVERIFY(!panel->isEnabled());
    MendSettings saved;
    page.saveTo(&saved);
    QCOMPARE(PresentCount(saved), 0);
}

// Loading and saving without an edit gives back the stored bytes, the
// accelerator that no menu item carries included.
void TestPages::menusRoundTripKeepsEveryAccelerator()
{
    ScriptedPrompts prompts;
    Hexmender::PageMenus page;
    MendSettings record = fixtureRecord();
    // The three extra bytes follow the table's last entry. The expected result is the table
    // without them, so the page has to write the accelerators afresh instead of passing the loaded
    // bytes through.
    record.menuAccel.value += QByteArray(3, '\x77'); // the resource's fill
    page.setValues(&record);
    auto* tree = page.findChild<QTreeWidget*>();
    // Moving between items fills the panel and leaves it again. Doing so without typing must not
    // change the menu, which the byte comparison below would reveal.
    tree->setCurrentItem(FindItem(tree, "&Pause\tF3"));
    tree->setCurrentItem(FindItem(tree, "&Level"));

    MendSettings saved;
    page.saveTo(&saved);
    QVERIFY2(prompts.messages.isEmpty(), qPrintable(Describe(prompts.messages)));
    QCOMPARE(saved.menu.value, Fixture::MakeMenu());
    QCOMPARE(saved.menuAccel.value, Fixture::MakeAccelerators());
    QCOMPARE(PresentCount(saved), 2);
}

// Edits several items through the panel, changing the current item in between, then parses the
// saved resources. It covers a changed id, a new accelerator, a removed one, a text turned into a
// separator, and an edit still in progress when the page is saved.
void TestPages::menusPanelEditsReachTheMenu()
{
    ScriptedPrompts prompts;
    Hexmender::PageMenus page;
    const MendSettings record = fixtureRecord();
    page.setValues(&record);
    auto* tree = page.findChild<QTreeWidget*>();

    // An edited item keeps its accelerator, which follows the new id.
    QTreeWidgetItem* pause = FindItem(tree, "&Pause\tF3");
    tree->setCurrentItem(pause);
    SetEditorText(Beside(&page, "Text:"), "&Hold");
    qobject_cast<QSpinBox*>(Beside(&page, "ID:"))->setValue(150);
    Labelled<QCheckBox>(&page, "&Disabled")->setChecked(true);
    Labelled<QCheckBox>(&page, "SHIFT")->setChecked(true);

    // An accelerator made here, and one removed.
    tree->setCurrentItem(FindItem(tree, "&Best Times..."));
    Group(&page, "Accelerator")->setChecked(true);
    qobject_cast<QSpinBox*>(Beside(&page, "Key Code:"))->setValue('B');
    Labelled<QCheckBox>(&page, "ALT")->setChecked(true);
    tree->setCurrentItem(FindItem(tree, "&Next\tCtrl+N"));
    Group(&page, "Accelerator")->setChecked(false);

    // Both texts emptied: a separator.
    tree->setCurrentItem(FindItem(tree, "&Music"));
    SetEditorText(Beside(&page, "Text:"), QString());
    // The row is read after another item has become current, by which time the edit of the item
    // before must have reached the tree. An item with empty text is shown as a line of dashes, but
    // those dashes are for display: the stored text is checked to be empty below.
    tree->setCurrentItem(FindItem(tree, "&Contents\tF1"));
    QCOMPARE(tree->topLevelItem(1)->child(1)->text(0), QString("----------------"));

    // Saved while still current: the unfinished edit counts.
    SetEditorText(Beside(&page, "Shortcut:"), "Shift+F1");
    MendSettings saved;
    page.saveTo(&saved);
    QVERIFY2(prompts.messages.isEmpty(), qPrintable(Describe(prompts.messages)));
    // Text and shortcut are joined by a tab again, so changing one half keeps the other.
    QCOMPARE(pause->text(0), QString("&Hold\tF3"));

    const Win16::MenuResource menu = ReadMenu(saved.menu.value);
    const Win16::RcMenuItem& hold = menu.items[0].children[1];
    QCOMPARE(hold.text, std::string("&Hold\tF3"));
    QCOMPARE(int(hold.id), 150);
    QCOMPARE(int(hold.flags), 0x02);
    QCOMPARE(menu.items[1].children[1].text, std::string());
    // Clearing the text leaves the item's id alone.
    QCOMPARE(int(menu.items[1].children[1].id), 202);
    QCOMPARE(menu.items[3].children[0].text, std::string("&Contents\tShift+F1"));

    const std::vector<Win16::Accelerator> keys = ReadAccelerators(saved.menuAccel.value);
    QCOMPARE(int(keys.size()), 9);
    // The stored order stays; the new entry comes last and ends the table.
    const int expectedIds[] = { 101, 150, 301, 303, 304, 401, 500, 105, 103 };
    for (int i = 0; i < 9; ++i)
        QCOMPARE(int(keys[size_t(i)].id), expectedIds[i]);
    // 0x05 is the virtual-key flag 0x01 with SHIFT, 0x04, added by the tick above.
    QCOMPARE(int(keys[1].flags), 0x05);
    QCOMPARE(int(keys[8].key), int('B'));
    // 0x10 is ALT and 0x80 marks the last entry of the table. The virtual-key flag isn't set, so
    // the key code is the character B itself.
    QCOMPARE(int(keys[8].flags), 0x10 | 0x80);
}

// An item text may hold more than one tab, and just the last one separates the shortcut: "A\tB\tC"
// becomes "A\tB" and "C". Joining them must give back the original bytes.
void TestPages::menusTextSplitsAtLastTab()
{
    ScriptedPrompts prompts;
    Hexmender::PageMenus page;
    MendSettings record;
    record.menu.set(MenuBytes({ Item(0, 0, "&File", { Item(0, 7, "A\tB\tC"), Item(0, 8, "") }) }));
    page.setValues(&record);
    auto* tree = page.findChild<QTreeWidget*>();
    tree->setCurrentItem(tree->topLevelItem(0)->child(0));
    QCOMPARE(EditorText(Beside(&page, "Text:")), QString("A\tB"));
    QCOMPARE(EditorText(Beside(&page, "Shortcut:")), QString("C"));
    QCOMPARE(tree->topLevelItem(0)->child(1)->text(0), QString("----------------"));
    // Making the separator current passes its empty text through the panel, so the dashes would
    // end up in the saved menu if the page took them for its text.
    tree->setCurrentItem(tree->topLevelItem(0)->child(1));

    // No item has an accelerator: the menu is stored, the table is not.
    MendSettings saved;
    page.saveTo(&saved);
    QCOMPARE(saved.menu.value, record.menu.value);
    QVERIFY(!saved.menuAccel.present);
    // The menu and the accelerators are written separately: the table refuses to be empty and
    // reports it, while the menu is still stored.
    QCOMPARE(prompts.messages.size(), 1);
    QCOMPARE(prompts.messages[0].title, QString("Error writing accelerators"));
    QCOMPARE(prompts.messages[0].text, QString("AccelResource cannot be empty!"));
}

// Uses the tree's two context actions, Add first and Remove second. A new item goes below the
// current one, or to the top level when none is current, and becomes current itself so that the
// panel can edit it at once.
void TestPages::menusAddAndRemove()
{
    ScriptedPrompts prompts;
    Hexmender::PageMenus page;
    const MendSettings record = fixtureRecord();
    page.setValues(&record);
    auto* tree = page.findChild<QTreeWidget*>();
    QAction* add = tree->actions().at(0);
    QAction* remove = tree->actions().at(1);
    QCOMPARE(add->text(), QString("Add Item"));
    QCOMPARE(remove->text(), QString("Remove Item"));

    // Under a leaf: the leaf becomes a popup.
    QTreeWidgetItem* best = FindItem(tree, "&Best Times...");
    tree->setCurrentItem(best);
    add->trigger();
    QCOMPARE(best->childCount(), 1);
    QCOMPARE(tree->currentItem(), best->child(0));
    QCOMPARE(tree->currentItem()->text(0), QString("New Item"));
    SetEditorText(Beside(&page, "Text:"), "&Fastest");
    qobject_cast<QSpinBox*>(Beside(&page, "ID:"))->setValue(120);

    // A whole popup goes with what is below it.
    tree->setCurrentItem(FindItem(tree, "&Graphics"));
    remove->trigger();
    QVERIFY(!FindItem(tree, "&Monochrome"));
    QVERIFY(tree->currentItem());

    MendSettings saved;
    page.saveTo(&saved);
    QVERIFY2(prompts.messages.isEmpty(), qPrintable(Describe(prompts.messages)));
    const Win16::MenuResource menu = ReadMenu(saved.menu.value);
    const Win16::RcMenuItem& popup = menu.items[0].children[2];
    QCOMPARE(popup.text, std::string("&Best Times..."));
    // The item was a leaf in the fixture, so the popup flag must have come from its having been
    // given a child.
    QVERIFY(popup.flags & Win16::RcMenuItem::Popup);
    QCOMPARE(int(popup.children.size()), 1);
    QCOMPARE(popup.children[0].text, std::string("&Fastest"));
    QCOMPARE(int(popup.children[0].id), 120);
    QCOMPARE(int(menu.items[1].children.size()), 2);

    // With nothing current, an item goes to the top level.
    tree->setCurrentItem(nullptr);
    QVERIFY(!remove->isEnabled());
    add->trigger();
    QCOMPARE(tree->topLevelItemCount(), 5);
}

// Ticking the group without loading a menu asks the page to write an empty tree. Both resources
// fail, each with its own message, so the first failure doesn't stop the second attempt. A value
// already in the target record stays as it was.
void TestPages::menusWriteErrors()
{
    ScriptedPrompts prompts;
    Hexmender::PageMenus page;
    Group(&page, "Replace &Menus")->setChecked(true);
    MendSettings saved;
    saved.menu.set("kept");
    page.saveTo(&saved);
    QCOMPARE(prompts.messages.size(), 2);
    QCOMPARE(prompts.messages[0].title, QString("Error writing menus"));
    QCOMPARE(prompts.messages[0].text, QString("MenuResource cannot be empty!"));
    QCOMPARE(prompts.messages[1].title, QString("Error writing accelerators"));
    QCOMPARE(prompts.messages[1].text, QString("AccelResource cannot be empty!"));
    QCOMPARE(saved.menu.value, QByteArray("kept"));
    QVERIFY(!saved.menuAccel.present);
}

// Feeds the page a menu and an accelerator table that both end too early. Each gives its own
// message, and whatever was read before the break is still shown and linked together.
void TestPages::menusReadErrors()
{
    ScriptedPrompts prompts;
    Hexmender::PageMenus page;
    MendSettings record;
    const QByteArray menu = Fixture::MakeMenu();
    // Cut inside the second popup: the first stays.
    record.menu.set(menu.left(menu.indexOf("&Sound")));
    // A Win16 accelerator entry takes five bytes, so twelve bytes hold two whole entries and part
    // of a third. The second one belongs to Pause.
    record.menuAccel.set(Fixture::MakeAccelerators().left(12));
    page.setValues(&record);
    QCOMPARE(prompts.messages.size(), 2);
    QCOMPARE(prompts.messages[0].title, QString("Error reading menus"));
    QCOMPARE(prompts.messages[1].title, QString("Error reading accelerators"));
    QVERIFY(!prompts.messages[0].text.isEmpty());
    auto* tree = page.findChild<QTreeWidget*>();
    QVERIFY(tree->topLevelItemCount() >= 1);
    QCOMPARE(tree->topLevelItem(0)->childCount(), 6);
    // The tree item keeps its accelerator under this role. It is valid for Pause, whose entry was
    // read, and stays unset for an item that has no entry in the table.
    QVERIFY(FindItem(tree, "&Pause\tF3")->data(0, Qt::UserRole + 1).isValid());
    QVERIFY(!FindItem(tree, "&Best Times...")->data(0, Qt::UserRole + 1).isValid());
}

// The cheat row works apart from the menu group: it saves while the group is unticked, and no menu
// or accelerator field is stored with it. The limit is 17 characters, so the text ends after the P
// of the last word.
void TestPages::menusCheatLimit()
{
    Hexmender::PageMenus page;
    auto* cheat = Labelled<QCheckBox>(&page, "Cheat Menu:");
    QWidget* editor = Beside(&page, "Cheat Menu:");
    QVERIFY(!editor->isEnabled());
    cheat->setChecked(true);
    QVERIFY(editor->isEnabled());
    SetEditorText(editor, "&Ignore All The Passwords");
    MendSettings saved;
    page.saveTo(&saved);
    QCOMPARE(saved.cheat.value, std::string("&Ignore All The P"));
    QCOMPARE(PresentCount(saved), 1);
}

// Supplies main, which creates the application object that widgets need and runs the tests. The
// moc output is included after it because the class is declared in a source file, and QtTest finds
// the slots through the meta-object defined there.
QTEST_MAIN(TestPages)
#include "tst_pages.moc"
