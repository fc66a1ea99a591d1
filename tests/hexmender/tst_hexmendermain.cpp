/*
 * Drives a complete HexmenderMain window through its tree, toolbar and page editors, and checks
 * what reaches the files on disk and what comes back from them. Window finds the widgets and
 * gathers the pages into one MendSettings, the fixture supplies game executables, and
 * ScriptedPrompts answers the dialogs. Where exact bytes matter, the expected file is made a
 * second way, by applying the same changes to a record and writing that to a copy. Tests share no
 * files or settings, because init() renews both. File names have to be queued before the action
 * that opens the dialog.
 */
#include "../patcher/fixture.h"
#include "support.h"

#include "hexmendermain.h"
#include "menuresource.h"
#include "pagebitmap.h"
#include "pagegeneral.h"
#include "pagemenus.h"

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QPushButton>
#include <QSettings>
#include <QSpinBox>
#include <QStackedWidget>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QToolBar>
#include <QTreeWidget>
#include <QtTest>

using namespace Support;

namespace {

// Stack order of the pages.
enum Page { General, Sounds, Menus, Storyline, Scores, Misc, Vga, Ega, Mono, Background, InfoBox, EndGraphic, Digits };

// Owns one main window and looks its parts up at each call instead of caching pointers. The
// look-ups return null for an unknown index or text, and most callers use the result unchecked, so
// labels here must match the window's exactly.
class Window {
public:
    HexmenderMain main;

    QWidget* page(int index) { return stack()->widget(index); }
    QStackedWidget* stack() { return main.findChild<QStackedWidget*>(); }
    // The Menus page holds a QTreeWidget too; this counts on findChild() meeting the navigation
    // tree first, as it prefers the less deeply nested match.
    QTreeWidget* tree() { return main.findChild<QTreeWidget*>(); }
    QAction* action(const QString& text)
    {
        // Matches the text with its ampersand, so "&Save Patch" is found and "Save Patch" is not.
        for (QAction* action : main.findChild<QToolBar*>()->actions()) {
            if (action->text() == text)
                return action;
        }
        return nullptr;
    }
    QString text(int index, const QString& label) { return EditorText(Beside(page(index), label)); }
    // The label must belong to a check box on that page; a plain QLabel with the same text is not
    // found.
    bool ticked(int index, const QString& label) { return Labelled<QCheckBox>(page(index), label)->isChecked(); }
    void type(int index, const QString& label, const QString& text)
    {
        QCheckBox* box = Labelled<QCheckBox>(page(index), label);
        // qFatal() ends the whole run. A QVERIFY here would only return from this helper and let
        // the test go on without its edit.
        if (!box)
            qFatal("no row %s", qPrintable(label));
        // Ticked before typing, the order a user is held to, since the editor of an unticked row
        // is disabled.
        box->setChecked(true);
        SetEditorText(Beside(page(index), label), text);
    }

    // What every page would store, as Save Patch and Write EXE collect it.
    MendSettings collect()
    {
        MendSettings record;
        // Pages are handled as QWidget, so the cast crosses to their MendPage side. All of them
        // save into the same record, each adding its own fields, so a field no page sets keeps its
        // default.
        for (int i = 0; i < stack()->count(); ++i)
            dynamic_cast<Hexmender::MendPage*>(page(i))->saveTo(&record);
        return record;
    }
};

// Draws at most 13 colours: twelve shades that follow the column, and near-white on diagonals. At
// row 0, x = 7 gives 7 % 7 = 0 and so near-white, while x = 13 gives red 20 * 1 = 20.
QImage Pattern(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, (x + y) % 7 ? qRgb(20 * (x % 12), 90, 200) : qRgb(250, 250, 250));
    }
    return image;
}

}

class TestHexmenderMain : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    // QtTest calls this before each test function, and before each row of one that has data, so
    // rows cannot affect each other through files or settings.
    void init();

    void startsWithStockValues();
    void opensAtItsSize();
    void groupItemShowsItsFirstPage();
    void arrowKeysReachEveryPage_data();
    void arrowKeysReachEveryPage();
    void writeExecutableInPlace();
    void glacixWrites_data();
    void glacixWrites();
    void patchBitmapReachesExecutable();
    void refusedBeforeWriting_data();
    void refusedBeforeWriting();
    void savePatchAsksBeforeReplacing_data();
    void savePatchAsksBeforeReplacing();
    void loadPatchText_data();
    void loadPatchText();
    void patchFileRoundTrip();
    void loadFileBySuffix_data();
    void loadFileBySuffix();
    void failedLoadKeepsPages();
    void loadFromRemembersFolder();
    void writeFailures();
    void clearAll();

private:
    // The name may include a subfolder, which has to exist already. Returns the full path, ready
    // for loadFile() or the dialog queue.
    QString writeFixture(Fixture::Variant variant = Fixture::Stock, const QString& name = "QUIBS.EXE")
    {
        const QString path = dir->filePath(name);
        WriteBytes(path, Fixture::Make(variant).bytes);
        return path;
    }

    // Replacing the pointer in init() destroys the previous folder together with the files in it.
    std::unique_ptr<QTemporaryDir> dir;
};

// Runs once, before the first init(). QSettings() without arguments takes its store from these two
// names, so they must be set before init() clears it, and the separate application name gives the
// tests a store of their own.
void TestHexmenderMain::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
    QCoreApplication::setOrganizationName("Quarnex");
    QCoreApplication::setApplicationName("Hexmender-test");
}

void TestHexmenderMain::init()
{
    // Several tests check whether "DialogDir" exists at the end; a key left by an earlier test
    // would make those checks meaningless.
    QSettings().clear();
    dir = std::make_unique<QTemporaryDir>();
}

// Checks a window nobody has touched: the stock texts appear beside empty editors, and collecting
// the pages yields no field at all.
void TestHexmenderMain::startsWithStockValues()
{
    Window window;
    QCOMPARE(window.main.windowTitle(), QString("Hexmender 3.0"));
    QCOMPARE(window.stack()->count(), 13);
    QCOMPARE(window.stack()->currentIndex(), 0);
    // The first page is showing although no tree item is current yet.
    QVERIFY(!window.tree()->currentItem());

    QStringList texts;
    // Separators are written as "|", so one comparison covers the order, the texts and the
    // grouping of the toolbar.
    for (QAction* action : window.main.findChild<QToolBar*>()->actions())
        texts << (action->isSeparator() ? QString("|") : action->text());
    QCOMPARE(texts, QStringList({ "&Save Patch", "&Write EXE", "|", "&Load From...", "|", "&Clear All", "", "&About" }));
    // Separators and the one action with empty text are exempt from having an icon.
    for (QAction* action : window.main.findChild<QToolBar*>()->actions())
        QVERIFY(action->isSeparator() || action->text().isEmpty() || !action->icon().isNull());

    MendSettings stock;
    stock.setKnownDefaults();
    // Column 1 holds the editor for the override and column 2 the stock text. An empty result here
    // could also mean a missing row; the next check on the same row rules that out.
    QCOMPARE(window.text(General, "Game Title:"), QString());
    QCOMPARE(EditorText(Beside(window.page(General), "Game Title:", 2)), Latin1(stock.prgTitle.value));
    QCOMPARE(EditorText(Beside(window.page(Misc), "New Game:", 2)), Latin1(stock.newGame.value));
    QCOMPARE(PresentCount(window.collect()), 0);
}

// Every page fits the window at its starting size, scrolling where it
// needs more room, and nothing in it is squeezed below its own minimum.
void TestHexmenderMain::opensAtItsSize()
{
    Window window;
    window.main.show();
    // Layouts give widgets their real sizes when the window is shown, so measuring has to wait for
    // this.
    QVERIFY(QTest::qWaitForWindowExposed(&window.main));
    QCOMPARE(window.main.size(), QSize(800, 480));
    for (int i = 0; i < window.stack()->count(); ++i) {
        window.stack()->setCurrentIndex(i);
        // Changing the page posts layout requests; they have to run before anything is measured.
        QCoreApplication::processEvents();
        // Checked again for each page, because a page with too large a minimum would push the
        // window wider or taller.
        QCOMPARE(window.main.size(), QSize(800, 480));
        for (QWidget* widget : window.page(i)->findChildren<QWidget*>()) {
            QLayout* layout = widget->parentWidget()->layout();
            // Skips hidden widgets and those their parent's layout does not place, such as the
            // inner parts of a composite widget, whose sizes follow other rules.
            if (!widget->isVisibleTo(window.page(i)) || !layout || layout->indexOf(widget) < 0)
                continue;
            // A widget without a hint reports -1 by -1, which any size satisfies.
            const QSize minimum = widget->minimumSizeHint();
            QVERIFY2(widget->height() >= minimum.height() && widget->width() >= minimum.width(),
                     qPrintable(QString("%1 on page %2: %3x%4 < %5x%6").arg(widget->metaObject()->className()).arg(i)
                     .arg(widget->width()).arg(widget->height()).arg(minimum.width()).arg(minimum.height())));
        }
    }

    // The stock texts show whole: wrapped where their column is narrow.
    for (int i : { Scores, Misc, Sounds, General }) {
        window.stack()->setCurrentIndex(i);
        QCoreApplication::processEvents();
        for (QLabel* stock : window.page(i)->findChildren<QLabel*>()) {
            // heightForWidth() gives the height the wrapped text needs at the width the label
            // really got, so a smaller height would mean cut-off lines.
            if (stock->wordWrap())
                QVERIFY2(stock->height() >= stock->heightForWidth(stock->width()), qPrintable(stock->text()));
        }
    }
}

// Checks that tree and stack agree on the page order, then that choosing a group heading moves on
// to the first page below it, by call and by key, and that the delayed move does no harm once its
// window is gone.
void TestHexmenderMain::groupItemShowsItsFirstPage()
{
    Window window;
    QTreeWidget* tree = window.tree();
    QCOMPARE(tree->topLevelItemCount(), 3);
    const QStringList groups = { "General", "Strings", "Graphics" };
    const QVector<QStringList> items = {
        { "General", "Sounds & Music" },
        { "Menus", "Storyline", "Scores & Records", "Miscellaneous" },
        { "VGA Tileset", "EGA Tileset", "Mono Tileset", "Background", "Info Box", "End Graphic", "Digits" },
    };
    // Runs on across the groups, so the tree read from top to bottom must equal the stack order:
    // "Miscellaneous" is the fourth item after two general ones, index 2 + 3 = 5, which is Misc.
    int index = 0;
    for (int g = 0; g < 3; ++g) {
        QTreeWidgetItem* group = tree->topLevelItem(g);
        QCOMPARE(group->text(0), groups[g]);
        QVERIFY(group->font(0).italic() && group->font(0).bold());
        QCOMPARE(group->childCount(), items[g].size());
        for (int c = 0; c < group->childCount(); ++c, ++index) {
            QCOMPARE(group->child(c)->text(0), items[g][c]);
            tree->setCurrentItem(group->child(c));
            QCOMPARE(window.stack()->currentIndex(), index);
        }
    }

    tree->setCurrentItem(tree->topLevelItem(1));
    // The heading itself is still current here. The move to its first page is posted and takes
    // place only when the event loop runs, hence the same check on both sides of processEvents().
    QCOMPARE(tree->currentItem(), tree->topLevelItem(1));
    QCoreApplication::processEvents();
    QCOMPARE(tree->currentItem(), tree->topLevelItem(1)->child(0));
    QCOMPARE(window.stack()->currentIndex(), int(Menus));

    // By the keyboard: down from the last general page lands on Menus.
    tree->setCurrentItem(tree->topLevelItem(0)->child(1));
    tree->setFocus();
    // Down first reaches the "Strings" heading; the posted step then carries on to its first
    // child.
    QTest::keyClick(tree, Qt::Key_Down);
    QCoreApplication::processEvents();
    QCOMPARE(tree->currentItem(), tree->topLevelItem(1)->child(0));

    // The posted step dies with the window.
    auto* doomed = new Window;
    // Created on the heap so that it can be deleted between posting the step and running the event
    // loop. A step that outlived the window would touch a destroyed tree in the processEvents()
    // below.
    doomed->tree()->setCurrentItem(doomed->tree()->topLevelItem(2));
    delete doomed;
    QCoreApplication::processEvents();
}

// Each row gives a starting item, a key, and the page expected after each press, so the length of
// the list is also the number of presses.
void TestHexmenderMain::arrowKeysReachEveryPage_data()
{
    QTest::addColumn<QString>("start");
    QTest::addColumn<int>("key");
    QTest::addColumn<QVector<int>>("pages");

    // The last page appears twice: a further press at the end must stay there.
    QTest::newRow("down over all") << "General" << int(Qt::Key_Down)
                                   << QVector<int>({ 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 12 });
    // Above the first page there is only the "General" heading, so one more press up has to end on
    // page 0 again.
    QTest::newRow("up over all") << "Digits" << int(Qt::Key_Up)
                                 << QVector<int>({ 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0, 0 });
    // Going up from page 6 meets the "Graphics" heading and must pass on to page 5. Always
    // stepping from a heading to its own first child would bounce back to 6 and trap the user in
    // the group.
    QTest::newRow("up out of a group") << "VGA Tileset" << int(Qt::Key_Up) << QVector<int>({ 5, 4, 3 });
    QTest::newRow("down into a group") << "Sounds & Music" << int(Qt::Key_Down) << QVector<int>({ 2, 3 });
}

// Each press moves one page on, across the groups, and leaves the tree
// on that page after the event loop has run.
void TestHexmenderMain::arrowKeysReachEveryPage()
{
    QFETCH(QString, start);
    QFETCH(int, key);
    QFETCH(QVector<int>, pages);

    Window window;
    QTreeWidget* tree = window.tree();
    // "General" names both a heading and the page below it. The heading is found first, so last()
    // picks the page; for the other names there is a single match.
    tree->setCurrentItem(tree->findItems(start, Qt::MatchExactly | Qt::MatchRecursive).last());
    tree->setFocus();
    for (int expected : pages) {
        QTest::keyClick(tree, Qt::Key(key));
        QCoreApplication::processEvents();
        QCOMPARE(window.stack()->currentIndex(), expected);
        // An item without children is a page, so this proves that the selection did not stay on a
        // heading.
        QVERIFY(tree->currentItem() && !tree->currentItem()->childCount());
        // Each page item carries its stack index in the user role, which ties the tree's selection
        // to the page shown.
        QCOMPARE(tree->currentItem()->data(0, Qt::UserRole).toInt(), expected);
    }
}

// Load the game, change something on every page, write it back, and
// compare the file with what the data layer makes of the same changes.
void TestHexmenderMain::writeExecutableInPlace()
{
    ScriptedPrompts prompts;
    const Fixture::GameExe game = Fixture::Make();
    const QString exe = writeFixture();
    // The subfolder must exist before the second copy is written into it. The window writes to the
    // first copy and the data layer to this one, starting from equal bytes.
    QDir(dir->path()).mkdir("reference");
    const QString reference = writeFixture(Fixture::Stock, "reference/QUIBS.EXE");

    Window window;
    window.main.loadFile(exe);
    QVERIFY2(prompts.messages.isEmpty(), qPrintable(Describe(prompts.messages)));
    QVERIFY(window.ticked(General, "Game Title:"));
    QCOMPARE(window.text(General, "Game Title:"), Latin1(Fixture::StockText("PrgTitle").toStdString()));
    // Relies on the seven bitmap pages lying next to each other in the enum.
    for (int i = Vga; i <= Digits; ++i)
        QVERIFY(Labelled<QLabel>(window.page(i), "Stored Bitmap"));

    // Follows the window edit by edit from here on. A change made on one side only shows up by key
    // in the Differences() check further down.
    MendSettings expected;
    QVERIFY(expected.loadFromExe(reference));
    // The pages hold a bitmap without the fill of its resource.
    for (int i = 0; i < MendFields::BitmapCount; ++i) {
        // Assumes that the bitmaps come first in Resources, in the same order that bitmapField()
        // counts them.
        const Fixture::PlacedResource* placed = game.find(2, MendFields::Resources[i].name);
        QVERIFY(placed);
        OptionalField<QByteArray>& bitmap = expected.bitmapField(i);
        QVERIFY(bitmap.value.size() >= placed->data.size());
        bitmap.set(bitmap.value.left(placed->data.size()));
    }
    // Taken from the fixture's own bytes rather than from what was read out of the file.
    expected.menuAccel.set(Fixture::MakeAccelerators());

    window.type(General, "Game Title:", "Mended Bolt");
    expected.prgTitle.set("Mended Bolt");
    for (QCheckBox* box : window.page(General)->findChildren<QCheckBox*>()) {
        // Only the start of the label is compared, so the wording after it does not matter.
        if (box->text().startsWith("FullSec"))
            box->setCheckState(Qt::Checked);
    }
    expected.fullSec.set(true);
    // This editor is a spin box, which SetEditorText() would silently leave alone.
    qobject_cast<QSpinBox*>(Beside(window.page(General), "Actual Last Level:"))->setValue(140);
    expected.lastLevel.set(140);
    window.type(Sounds, "Pickup Tool:", "zap.wav");
    expected.soundTool.set("zap.wav");
    window.type(Storyline, "Part 1:", "Once upon a brick.\nThe end.");
    expected.part1.set("Once upon a brick.\nThe end.");
    window.type(Scores, "First Try:", "Bullseye!");
    expected.firstTry.set("Bullseye!");
    window.type(Misc, "Fire Death:", "Toasted.");
    expected.death1.set("Toasted.");
    window.type(Menus, "Cheat Menu:", "&Skip Passwords");
    expected.cheat.set("&Skip Passwords");

    auto* tree = window.page(Menus)->findChild<QTreeWidget*>();
    // value(0) yields null for an empty result where first() would fail, so a missing item leaves
    // nothing selected.
    tree->setCurrentItem(tree->findItems("&Pause\tF3", Qt::MatchExactly | Qt::MatchRecursive).value(0));
    // Only the caption is typed. The shortcut after the tab is kept by the page, so the stored
    // text becomes "&Hold" followed by a tab and "F3", as the expected menu has it.
    SetEditorText(Beside(window.page(Menus), "Text:"), "&Hold");
    {
        // Builds the expected menu resource by reading the fixture's menu, renaming one item and
        // writing it again. The second child of the first menu must be the same item that was
        // picked in the tree by its text.
        Win16::MenuResource menu;
        qxl::BufferStream in;
        const QByteArray bytes = Fixture::MakeMenu();
        in.setFrom(bytes.constData(), size_t(bytes.size()));
        menu.read(&in);
        menu.items[0].children[1].text = "&Hold\tF3";
        qxl::BufferStream out;
        menu.write(&out);
        expected.menu.set(QByteArray(reinterpret_cast<const char*>(out.buffer()), int(out.length)));
    }

    // Bitmaps: a new background of its own size, new digits, and the end
    // graphic reset (the executable keeps its own).
    const QString background = dir->filePath("background.png");
    QVERIFY(Pattern(200, 120).save(background));
    const QString digits = dir->filePath("digits.png");
    QVERIFY(Pattern(17, 552).save(digits));
    // Queued in the order of the two import clicks below; swapped, each page would get the other's
    // image.
    prompts.fileNames << background << digits;
    Labelled<QPushButton>(window.page(Background), "&Import...")->click();
    Labelled<QPushButton>(window.page(Digits), "&Import...")->click();
    Labelled<QPushButton>(window.page(EndGraphic), "&Reset")->click();
    QVERIFY2(prompts.messages.isEmpty(), qPrintable(Describe(prompts.messages)));
    // The converted bitmaps are taken over into the expectation, so this test proves that they
    // travel unchanged from page to file, not how the conversion is done. Only a width and a
    // colour depth are checked directly.
    const MendSettings imported = window.collect();
    // A bitmap info header holds its width at offset 4, low byte first, and its bits per pixel at
    // offset 14, so 8 there means a palette of up to 256 colours.
    QCOMPARE(int(Le32At(imported.bitmapBackground.value, 4)), 200);
    QCOMPARE(uchar(imported.bitmapRc200.value[14]), uchar(8));
    expected.bitmapBackground.set(imported.bitmapBackground.value);
    expected.bitmapRc200.set(imported.bitmapRc200.value);
    // A reset page stores no bitmap, and an absent field leaves the one in the executable alone.
    expected.bitmapQuibEnd.clear();

    prompts.fileNames << exe;
    window.action("&Write EXE")->trigger();
    QVERIFY2(prompts.messages.isEmpty(), qPrintable(Describe(prompts.messages)));
    QCOMPARE(prompts.dialogs.last().caption, QString("Write to EXE"));
    QCOMPARE(prompts.dialogs.last().filter, QString("EXE Files (*.exe)"));
    // Writing must not alter what the pages hold.
    QCOMPARE(Differences(window.collect(), expected).join(","), QString());

    // Resources that repeat what was loaded are left as the file has them.
    MendSettings loaded;
    // Read afresh, and before the reference is written, because expected already carries the edits
    // and can no longer tell what the file held.
    QVERIFY(loaded.loadFromExe(reference));
    MendSettings changed = expected;
    // Works on a copy, dropping the fields that still equal the file's own, so that the reference
    // is written from the changes alone.
    changed.dropUnchanged(loaded);
    QVERIFY(changed.writeToExe(reference));
    const QByteArray written = ReadAll(exe);
    // Without this, the comparison below would also pass if neither side had written anything.
    QVERIFY(written != game.bytes);
    QVERIFY2(written == ReadAll(reference), "the written executable differs from the reference");
    // A successful write remembers the folder for the next dialog.
    QCOMPARE(QSettings().value("DialogDir").toString(), QFileInfo(exe).absolutePath());

    // Read back, the executable shows the changes on a fresh window.
    Window again;
    again.main.loadFile(exe);
    QCOMPARE(again.text(General, "Game Title:"), QString("Mended Bolt"));
    QCOMPARE(again.text(Storyline, "Part 1:"), QString("Once upon a brick.\nThe end."));
    QCOMPARE(qobject_cast<QSpinBox*>(Beside(again.page(General), "Actual Last Level:"))->value(), 140);
    // The exact match includes the shortcut, and the count of one shows that no second item was
    // renamed.
    QVERIFY(again.page(Menus)->findChild<QTreeWidget*>()->findItems("&Hold\tF3", Qt::MatchExactly | Qt::MatchRecursive).size() == 1);
}

// The rows differ in whether the box is ticked and whether the tileset is the stock one.
void TestHexmenderMain::glacixWrites_data()
{
    QTest::addColumn<bool>("customTileset");
    QTest::addColumn<bool>("tick");

    QTest::newRow("ticked on the stock game") << false << true;
    QTest::newRow("untouched on the stock game") << false << false;
    QTest::newRow("untouched on a custom tileset") << true << false;
}

// Writing what was loaded, with or without Glacix ticked, gives exactly
// what a record holding nothing but that choice gives; writing the result
// again is accepted and changes nothing.
void TestHexmenderMain::glacixWrites()
{
    QFETCH(bool, customTileset);
    QFETCH(bool, tick);

    ScriptedPrompts prompts;
    Fixture::GameExe game = Fixture::Make();
    // An exclusive or with a non-zero mask always changes the byte, whatever it was. The offset
    // fits the fixture's present layout only and has to follow if that layout changes.
    if (customTileset)
        game.bytes[209879] = char(game.bytes[209879] ^ 0x10);
    const QString exe = dir->filePath("QUIBS.EXE");
    WriteBytes(exe, game.bytes);
    const QString reference = dir->filePath("REFERENCE.EXE");
    WriteBytes(reference, game.bytes);

    MendSettings cleared;
    if (tick)
        cleared.glacix.set(true);
    // Also written when the record is empty, so whatever a write without fields does to the file
    // is in the reference as well.
    QVERIFY(cleared.writeToExe(reference));
    QVERIFY(prompts.messages.isEmpty());

    Window window;
    window.main.loadFile(exe);
    // Without the tick the box stays as loading left it.
    if (tick) {
        for (QCheckBox* box : window.page(General)->findChildren<QCheckBox*>()) {
            if (box->text().startsWith("Glacix"))
                box->setCheckState(Qt::Checked);
        }
    }
    // The second pass writes to the result of the first without loading it again, while the
    // reference was written just once. Both passes must give the same bytes, so a repeated write
    // may not build on the earlier one.
    for (int write = 0; write < 2; ++write) {
        prompts.fileNames << exe;
        window.action("&Write EXE")->trigger();
        QVERIFY2(prompts.messages.isEmpty(), qPrintable(Describe(prompts.messages)));
        const QByteArray written = ReadAll(exe);
        QVERIFY2(written == ReadAll(reference), qPrintable(QString("write %1 differs").arg(write + 1)));
    }
    MendSettings back;
    QVERIFY(back.loadFromExe(exe));
    // Compares the value only, whether or not the field is marked present.
    QCOMPARE(back.glacix.value, tick);
}

// Only what the executable itself held counts as unchanged: a bitmap that
// came from a patch file is written even though the pages show it as loaded.
void TestHexmenderMain::patchBitmapReachesExecutable()
{
    ScriptedPrompts prompts;
    const QString exe = writeFixture();
    // The fixed seed makes the same bitmap on every run.
    std::mt19937 random(99);
    MendSettings patch;
    patch.bitmapBackground.set(Fixture::MakeDib(12, 160, 236, 8, 0, random));
    const QString patchFile = dir->filePath("background.qxp");
    QVERIFY(patch.writeToPatch(patchFile));

    Window window;
    window.main.loadFile(exe);
    // The patch has to come second: a load replaces what the pages hold, so loading the executable
    // last would discard the patch's bitmap.
    window.main.loadFile(patchFile);
    prompts.fileNames << exe;
    window.action("&Write EXE")->trigger();
    QVERIFY2(prompts.messages.isEmpty(), qPrintable(Describe(prompts.messages)));
    MendSettings back;
    QVERIFY(back.loadFromExe(exe));
    // The bitmap read back may carry the fill of its resource at the end, hence a comparison of
    // the beginning only.
    QVERIFY(back.bitmapBackground.value.startsWith(patch.bitmapBackground.value));
}

// Each row names a file to write to, one edit to make first, and the detail the error must give.
// An empty detail selects the "Could not open" wording instead.
void TestHexmenderMain::refusedBeforeWriting_data()
{
    QTest::addColumn<QString>("target");
    QTest::addColumn<int>("page");
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("message");

    // U+2603 lies above U+00FF, the last Latin-1 character. The message must name the field by
    // label, section and key, and quote the character.
    const QString latin1 = QString::fromUtf8("\"Part 1\" (Part Texts/Part1) holds \"\u2603\", which the executable "
                                             "cannot store: only Latin-1 characters can be written");
    QTest::newRow("snowman into the executable") << "QUIBS.EXE" << int(Storyline) << "Part 1:"
                                                 << QString::fromUtf8("Let it \u2603") << latin1;
    QTest::newRow("snowman into a patch") << "new.qxp" << int(Storyline) << "Part 1:"
                                          << QString::fromUtf8("Let it \u2603") << latin1;
    // The message shows the whole stored item, so the shortcut that was not typed appears after
    // the text.
    QTest::newRow("menu item") << "QUIBS.EXE" << int(Menus) << "Text:" << QString::fromUtf8("&Pause \u2192")
                               << QString::fromUtf8("The menu item \"&Pause \u2192\tF3\" holds \"\u2192\", which "
                                                    "the executable cannot store: only Latin-1 characters can be written");
    QTest::newRow("truncated executable") << "CUT.EXE" << int(Sounds) << "Bomb:" << "boom.wav"
                                          << "A resource lies beyond the end of the file; the file may be truncated";
    QTest::newRow("folder as executable") << "FOLDER.EXE" << int(Sounds) << "Bomb:" << "boom.wav" << QString();
}

// Each is refused with a message that says what failed; no file changes.
void TestHexmenderMain::refusedBeforeWriting()
{
    QFETCH(QString, target);
    QFETCH(int, page);
    QFETCH(QString, label);
    QFETCH(QString, text);
    QFETCH(QString, message);

    ScriptedPrompts prompts;
    Window window;
    // Pages are always filled from an intact executable. For the "QUIBS.EXE" rows the target is
    // that same file, for the others it is a different path.
    window.main.loadFile(writeFixture());
    QVERIFY(prompts.messages.isEmpty());
    const QString path = dir->filePath(target);
    // The damaged file is made after loading and is met for the first time by the write.
    if (target == "CUT.EXE")
        WriteBytes(path, Fixture::Make(Fixture::TruncatedResources).bytes);
    if (target == "FOLDER.EXE")
        QDir(dir->path()).mkdir(target);
    const QByteArray before = ReadAll(path);

    // A menu item is edited by selecting it in the page's own tree; type() needs a check box with
    // the row's label.
    if (page == Menus) {
        auto* tree = window.page(Menus)->findChild<QTreeWidget*>();
        tree->setCurrentItem(tree->findItems("&Pause\tF3", Qt::MatchExactly | Qt::MatchRecursive).value(0));
        SetEditorText(Beside(window.page(Menus), label), text);
    } else {
        window.type(page, label, text);
    }
    prompts.fileNames << path;
    window.action(target.endsWith(".qxp") ? "&Save Patch" : "&Write EXE")->trigger();

    // One box only: a refusal must not be followed by a second error or a success message.
    QCOMPARE(prompts.messages.size(), 1);
    const Message& shown = prompts.messages[0];
    QCOMPARE(shown.title, target.endsWith(".qxp") ? QString("Error saving patch") : QString("Error updating EXE"));
    if (message.isEmpty())
        QCOMPARE(shown.text, "Could not open " + path + " for writing");
    else
        QCOMPARE(shown.text, "Failed to write to " + path + ": " + message);
    QCOMPARE(ReadAll(path), before);
    // Of all the targets only the patch did not exist beforehand, and the refused save must not
    // have created it.
    QCOMPARE(QFileInfo::exists(path), target != "new.qxp");
    // init() emptied the settings and loadFile() on its own does not store a folder, so a key here
    // could only come from the refused write.
    QVERIFY(!QSettings().contains("DialogDir"));
}

// In the last two rows the answer is no and the file is written all the same, which shows that no
// question was put to the user.
void TestHexmenderMain::savePatchAsksBeforeReplacing_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("exists");
    QTest::addColumn<bool>("answer");
    QTest::addColumn<bool>("replaced");

    QTest::newRow("replace: yes") << "keep" << true << true << true;
    QTest::newRow("replace: no") << "keep" << true << false << false;
    QTest::newRow("new name") << "keep" << false << false << true;
    QTest::newRow("with suffix") << "keep.qxp" << true << false << true;
}

// The dialog is told the suffix; a name that still comes back without it
// gets it here, and the question about the final name is asked here.
void TestHexmenderMain::savePatchAsksBeforeReplacing()
{
    QFETCH(QString, typed);
    QFETCH(bool, exists);
    QFETCH(bool, answer);
    QFETCH(bool, replaced);

    ScriptedPrompts prompts;
    prompts.answer = answer;
    const QString final = dir->filePath("keep.qxp");
    if (exists)
        WriteBytes(final, "[General]\nPrgTitle=Earlier\n");
    Window window;
    window.type(General, "Game Title:", "Later");
    prompts.fileNames << dir->filePath(typed);
    window.action("&Save Patch")->trigger();

    QCOMPARE(prompts.suffixes, QStringList("qxp"));
    QVERIFY2(prompts.messages.isEmpty(), qPrintable(Describe(prompts.messages)));
    // A question is due only if the suffix was added here and the resulting name is taken: "keep"
    // turns into "keep.qxp", a name the dialog never saw. With "keep.qxp" typed, the dialog
    // already dealt with that very name.
    const bool asked = exists && !typed.endsWith(".qxp");
    QCOMPARE(prompts.questions.size(), asked ? 1 : 0);
    if (asked) {
        QCOMPARE(prompts.questions[0].title, QString("Save Patch"));
        QCOMPARE(prompts.questions[0].text, final + " already exists.\nDo you want to replace it?");
    }
    MendSettings saved;
    QVERIFY(saved.loadFromPatch(final));
    // After a refusal the file must still hold the earlier title; in the other cases it holds the
    // one typed in the window.
    QCOMPARE(saved.prgTitle.value, std::string(replaced ? "Later" : "Earlier"));
    // Nothing may be left under the name without the suffix.
    QVERIFY(!QFileInfo::exists(dir->filePath("keep")));
    // Declining the replacement counts as not saving, so the folder is not remembered either.
    QCOMPARE(QSettings().contains("DialogDir"), replaced);
}

void TestHexmenderMain::loadPatchText_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("error");

    QTest::newRow("text file") << QByteArray("This is not a patch file.\n")
                               << "line 1 is neither a section, a key=value pair nor a comment";
    QTest::newRow("stray line") << QByteArray("[General]\nPrgTitle=Stray\nnotes about it\n")
                                << "line 3 is neither a section, a key=value pair nor a comment";
    QTest::newRow("empty") << QByteArray() << QString();
    QTest::newRow("comments only") << QByteArray("; nothing to patch\n\n# yet\n") << QString();
}

// A file that is no patch changes nothing on any page; an empty one, or
// one of comments, loads with nothing in it.
void TestHexmenderMain::loadPatchText()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, error);

    ScriptedPrompts prompts;
    Window window;
    window.main.loadFile(writeFixture());
    // An edit on top of the loaded game, so that a failed load is shown to keep unsaved typing as
    // well as loaded values.
    window.type(Misc, "New Game:", "Again?");
    const MendSettings before = window.collect();
    const QString path = dir->filePath("notes.qxp");
    WriteBytes(path, content);

    prompts.fileNames << path;
    window.action("&Load From...")->trigger();
    if (error.isEmpty()) {
        QVERIFY2(prompts.messages.isEmpty(), qPrintable(Describe(prompts.messages)));
        // An accepted patch replaces everything: the loaded game and the typed text are both gone,
        // although the patch itself sets nothing.
        QCOMPARE(PresentCount(window.collect()), 0);
        return;
    }
    QCOMPARE(prompts.messages.size(), 1);
    QCOMPARE(prompts.messages[0].title, QString("Error loading patch"));
    QCOMPARE(prompts.messages[0].text,
             "Failed to load " + path + ": The file is not a valid patch file: " + error);
    // The whole record is compared, so a load that filled some fields before failing would be
    // noticed.
    QCOMPARE(Differences(window.collect(), before), QStringList());
    QCOMPARE(window.text(Misc, "New Game:"), QString("Again?"));
}

// A patch saved from one window shows the same on every page of another.
void TestHexmenderMain::patchFileRoundTrip()
{
    ScriptedPrompts prompts;
    const QString exe = writeFixture();
    Window window;
    window.main.loadFile(exe);
    window.type(Scores, "Endgame Score:", "All done: %d levels, %li points.");
    // This and the next steps leave out one field of each kind: unticked text rows, a reset
    // bitmap, and a three-state box set to its middle state, which stores no choice.
    Labelled<QCheckBox>(window.page(Sounds), "Bomb:")->setChecked(false);
    Labelled<QCheckBox>(window.page(General), "INI Entry:")->setChecked(false);
    Labelled<QPushButton>(window.page(Mono), "&Reset")->click();
    for (QCheckBox* box : window.page(General)->findChildren<QCheckBox*>()) {
        if (box->text().startsWith("QXPatch"))
            box->setCheckState(Qt::PartiallyChecked);
    }
    // Taken before saving, as the state the second window has to reproduce.
    const MendSettings shown = window.collect();

    // A name without a suffix gets the patch suffix.
    const QString chosen = dir->filePath("mypatch");
    prompts.fileNames << chosen;
    window.action("&Save Patch")->trigger();
    QVERIFY2(prompts.messages.isEmpty(), qPrintable(Describe(prompts.messages)));
    QCOMPARE(prompts.dialogs.last().caption, QString("Save Patch"));
    QCOMPARE(prompts.dialogs.last().filter, QString("Hexmender Patch Files (*.qxp)"));
    QVERIFY(QFileInfo::exists(chosen + ".qxp"));
    // The suffix is added to the name, not written as a second file.
    QVERIFY(!QFileInfo::exists(chosen));

    Window fresh;
    prompts.fileNames << chosen + ".qxp";
    fresh.action("&Load From...")->trigger();
    QVERIFY2(prompts.messages.isEmpty(), qPrintable(Describe(prompts.messages)));
    QCOMPARE(Differences(fresh.collect(), shown), QStringList());
    QVERIFY(!fresh.ticked(Sounds, "Bomb:"));
    // An unticked row is absent from the patch, so its editor comes back blank instead of showing
    // the game's text.
    QCOMPARE(fresh.text(Sounds, "Bomb:"), QString());
    QVERIFY(fresh.ticked(Sounds, "Button:"));
    QCOMPARE(fresh.text(Scores, "Endgame Score:"), QString("All done: %d levels, %li points."));
    // The reset page has no bitmap in the patch, while a page left alone carries the game's bitmap
    // across.
    QVERIFY(Labelled<QLabel>(fresh.page(Mono), "No Graphic Loaded"));
    QVERIFY(Labelled<QLabel>(fresh.page(Vga), "Stored Bitmap"));
    QVERIFY(Group(fresh.page(Menus), "Replace &Menus")->isChecked());

    // Saving with nothing overridden writes a patch without fields.
    Window empty;
    prompts.fileNames << dir->filePath("empty.qxp");
    empty.action("&Save Patch")->trigger();
    QVERIFY2(prompts.messages.isEmpty(), qPrintable(Describe(prompts.messages)));
    MendSettings reread;
    // A patch without any field must still count as a valid file when it is read again.
    QVERIFY(reread.loadFromPatch(dir->filePath("empty.qxp")));
    QCOMPARE(PresentCount(reread), 0);
}

// Case does not matter, and only the file's own suffix counts: the dot in "exe.d/patch" belongs to
// the folder, so that name has no suffix.
void TestHexmenderMain::loadFileBySuffix_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("loads");

    QTest::newRow("EXE") << "GAME.EXE" << true;
    QTest::newRow("eXe") << "game.eXe" << true;
    QTest::newRow("qxp") << "patch.qxp" << true;
    QTest::newRow("QXP") << "PATCH.QXP" << true;
    QTest::newRow("no suffix") << "patch" << false;
    QTest::newRow("other") << "patch.ini" << false;
    QTest::newRow("suffix in folder") << "exe.d/patch" << false;
}

void TestHexmenderMain::loadFileBySuffix()
{
    QFETCH(QString, name);
    QFETCH(bool, loads);

    ScriptedPrompts prompts;
    QDir(dir->path()).mkpath("exe.d");
    const QString path = dir->filePath(name);
    if (name.endsWith("qxp", Qt::CaseInsensitive)) {
        MendSettings record;
        record.prgTitle.set("Patched");
        QVERIFY(record.writeToPatch(path));
    } else {
        // The rows that must be refused get the bytes of a real executable too, so the refusal can
        // only be due to the name.
        WriteBytes(path, Fixture::Make().bytes);
    }

    Window window;
    window.main.loadFile(path);
    if (loads) {
        QVERIFY2(prompts.messages.isEmpty(), qPrintable(Describe(prompts.messages)));
        // The game and the patch written above both set the title, so one check serves both kinds
        // of file.
        QVERIFY(window.ticked(General, "Game Title:"));
        return;
    }
    QCOMPARE(prompts.messages.size(), 1);
    QCOMPARE(prompts.messages[0].title, QString("Invalid filename"));
    QCOMPARE(prompts.messages[0].text, "Unsupported file type for " + path);
    QCOMPARE(PresentCount(window.collect()), 0);
}

// Runs a series of failing loads against one window with loaded and edited pages. After each,
// exactly one critical box must have appeared and the pages must be as before.
void TestHexmenderMain::failedLoadKeepsPages()
{
    ScriptedPrompts prompts;
    Window window;
    window.main.loadFile(writeFixture());
    window.type(Sounds, "Time's Up (Bell):", "ding.wav");
    const MendSettings before = window.collect();

    // The text is the start of the expected message. If it ends in a colon and a space, some
    // detail has to follow.
    struct Case {
        QString path;
        QString title;
        QString text;
    };
    const QString missing = dir->filePath("missing.exe");
    const QString garbage = dir->filePath("OTHER.EXE");
    // The suffix is accepted, so this failure comes from the content.
    WriteBytes(garbage, QByteArray(4096, '\0'));
    const QString missingPatch = dir->filePath("missing.qxp");
    const QString binaryPatch = dir->filePath("binary.qxp");
    // The length is given because the literal contains a zero byte, at which the array would
    // otherwise end after "[x]".
    WriteBytes(binaryPatch, QByteArray("[x]\0y=1", 7));
    const QString folder = dir->filePath("FOLDER.EXE");
    QDir(dir->path()).mkdir("FOLDER.EXE");
    const QVector<Case> cases = {
        { missing, "Error loading EXE", "Could not open " + missing + " for reading" },
        { folder, "Error loading EXE", "Could not open " + folder + " for reading" },
        { garbage, "Error loading EXE", "Failed to load " + garbage + ": " },
        { missingPatch, "Error loading patch", "Could not open " + missingPatch + " for reading" },
        { binaryPatch, "Error loading patch", "Failed to load " + binaryPatch + ": " },
    };
    for (const Case& c : cases) {
        // Emptied for each case, so that the count of one refers to this load alone.
        prompts.messages.clear();
        window.main.loadFile(c.path);
        QCOMPARE(prompts.messages.size(), 1);
        QCOMPARE(prompts.messages[0].kind, QString("critical"));
        QCOMPARE(prompts.messages[0].title, c.title);
        QVERIFY2(prompts.messages[0].text.startsWith(c.text), qPrintable(prompts.messages[0].text));
        if (c.text.endsWith(": "))
            QVERIFY(prompts.messages[0].text.size() > c.text.size());
        // All cases share the window, so damage done by one failure would also show in those after
        // it.
        QCOMPARE(Differences(window.collect(), before), QStringList());
    }
}

// Follows the remembered folder through a cancelled load, a failed load and two cancelled saves.
void TestHexmenderMain::loadFromRemembersFolder()
{
    ScriptedPrompts prompts;
    Window window;
    // Set after the window was created, so the test also shows that the folder is looked up when
    // the dialog opens.
    QSettings().setValue("DialogDir", "/nowhere");

    // The queue is empty, which cancels the dialog; the setting must then stay as it was.
    window.action("&Load From...")->trigger();
    QCOMPARE(prompts.dialogs.size(), 1);
    QCOMPARE(prompts.dialogs[0].caption, QString("Load from..."));
    QCOMPARE(prompts.dialogs[0].folder, QString("/nowhere"));
    QCOMPARE(prompts.dialogs[0].filter,
             QString("Supported Files (*.EXE *.exe *.qxp);;EXE Files (*.EXE *.exe);;QXPatch Files (*.qxp)"));
    QCOMPARE(QSettings().value("DialogDir").toString(), QString("/nowhere"));

    // A failed load still moves the folder.
    QDir(dir->path()).mkdir("sub");
    prompts.fileNames << dir->filePath("sub/absent.exe");
    window.action("&Load From...")->trigger();
    QCOMPARE(prompts.messages.size(), 1);
    QCOMPARE(QSettings().value("DialogDir").toString(), dir->filePath("sub"));

    // Cancelled saves touch neither the folder nor any file.
    window.action("&Save Patch")->trigger();
    window.action("&Write EXE")->trigger();
    // Dialogs 0 and 1 were the two loads, so 2 is the patch save and 3 the executable write.
    QCOMPARE(prompts.dialogs[2].folder, dir->filePath("sub"));
    QCOMPARE(prompts.dialogs[3].folder, dir->filePath("sub"));
    // Still the one message of the failed load: cancelling shows no box.
    QCOMPARE(prompts.messages.size(), 1);
    QCOMPARE(QDir(dir->filePath("sub")).entryList(QDir::Files), QStringList());
}

// Unlike a failed load, a failed write or save leaves the remembered folder alone. Three targets
// fail for different reasons: a folder, a file that is no executable, and a path below a plain
// file.
void TestHexmenderMain::writeFailures()
{
    ScriptedPrompts prompts;
    Window window;
    window.main.loadFile(writeFixture());
    QSettings().setValue("DialogDir", "/before");

    const QString folderExe = dir->filePath("folder.exe");
    QDir(dir->path()).mkdir("folder.exe");
    const QString garbage = dir->filePath("OTHER.EXE");
    WriteBytes(garbage, QByteArray(40000, '\0'));
    const QByteArray garbageBytes = ReadAll(garbage);
    // A file stands where the patch's folder would have to be.
    WriteBytes(dir->filePath("plain"), "x");
    const QString nowhere = dir->filePath("plain/patch.qxp");

    // The order matches the triggers below: two executable writes, then the patch.
    prompts.fileNames << folderExe << garbage << nowhere;
    window.action("&Write EXE")->trigger();
    window.action("&Write EXE")->trigger();
    window.action("&Save Patch")->trigger();
    // Checked before the entries are used, since indexing a shorter list would run past its end.
    QVERIFY2(prompts.messages.size() == 3, qPrintable(Describe(prompts.messages)));
    QCOMPARE(prompts.messages[0].title, QString("Error updating EXE"));
    QCOMPARE(prompts.messages[0].text, "Could not open " + folderExe + " for writing");
    QCOMPARE(prompts.messages[1].title, QString("Error updating EXE"));
    QVERIFY(prompts.messages[1].text.startsWith("Failed to write to " + garbage + ": "));
    QCOMPARE(prompts.messages[2].title, QString("Error saving patch"));
    // Only the path is required, which leaves the wording of this message open.
    QVERIFY2(prompts.messages[2].text.contains(nowhere), qPrintable(prompts.messages[2].text));
    QCOMPARE(ReadAll(garbage), garbageBytes);
    QCOMPARE(QSettings().value("DialogDir").toString(), QString("/before"));
    // The pages keep their content, so the user can try again with another target.
    QVERIFY(window.ticked(General, "Game Title:"));
}

// Tries the question with no and then with yes. Declining must change nothing; accepting must
// leave no stored field, no tick and no bitmap, while the stock texts stay on show.
void TestHexmenderMain::clearAll()
{
    ScriptedPrompts prompts;
    Window window;
    window.main.loadFile(writeFixture());
    const MendSettings loaded = window.collect();

    prompts.answer = false;
    window.action("&Clear All")->trigger();
    QCOMPARE(prompts.questions.size(), 1);
    QCOMPARE(prompts.questions[0].title, QString("Clear All?"));
    QCOMPARE(prompts.questions[0].text, QString("Are you sure you want to clear all fields and graphics?"));
    QCOMPARE(Differences(window.collect(), loaded), QStringList());

    prompts.answer = true;
    window.action("&Clear All")->trigger();
    QCOMPARE(PresentCount(window.collect()), 0);
    // Covers the text pages, which relies on their coming before the bitmap pages in the enum.
    for (int i = General; i <= Misc; ++i) {
        for (QCheckBox* box : window.page(i)->findChildren<QCheckBox*>()) {
            // On a three-state box the middle state means no choice, so that is its cleared state;
            // a two-state box is simply unticked.
            QCOMPARE(box->checkState(), box->isTristate() ? Qt::PartiallyChecked : Qt::Unchecked);
            QWidget* editor = Beside(window.page(i), box->text());
            // Some boxes have no neighbour in column 1, and one that sits there itself would be
            // found as its own neighbour; neither has an editor to check. Editors on the Menus
            // page are not required to be disabled, as the group box checked below governs that
            // page.
            if (editor && editor != box)
                QVERIFY2(!editor->isEnabled() || i == Menus, qPrintable(box->text()));
        }
    }
    QVERIFY(!Group(window.page(Menus), "Replace &Menus")->isChecked());
    QVERIFY(Labelled<QLabel>(window.page(Digits), "No Graphic Loaded"));
    QCOMPARE(EditorText(Beside(window.page(General), "Game Title:", 2)),
             Latin1(Fixture::StockText("PrgTitle").toStdString()));
}

// Supplies main() with the application object that widgets need. The generated code is included
// after it because the class with Q_OBJECT is defined in this source file and not in a header.
QTEST_MAIN(TestHexmenderMain)
#include "tst_hexmendermain.moc"
