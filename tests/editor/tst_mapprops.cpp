/*
 * Tests the dock that shows and edits a map's properties: filling its fields from the current map,
 * turning changes in them into undo steps, and refusing characters that Latin-1 lacks. The tests
 * look a field up by its label with Beside or CheckBox, change it through the widget, and then
 * read the map in memory and the undo history. Data flows both ways, since switching tabs, undo
 * and redo fill the same fields, and such a fill must not record a step itself. Settings are
 * cleared before each test, and a test that needs a window builds its own.
 */
#include "editfixture.h"

#include "filebytes.h"
#include "hinteditdialog.h"
#include "latin1.h"

#include <QClipboard>
#include <QComboBox>
#include <QDockWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>

using namespace EditorTest;
using fixture::MapBytes;
using qx2::Tile;

class TestMapProps : public QObject {
    Q_OBJECT

private slots:
    void init();

    void counterTexts_data();
    void counterTexts();
    void showingRecordsNothing();
    void fillFollowsTabsAndUndo();
    void editsAreSteps_data();
    void editsAreSteps();
    void nonLatin1Refused_data();
    void nonLatin1Refused();
    void ignoredWithoutMapTab();
    void resize();
    void dockFilledOncePerStroke();
    void coveredDockFilledWhenShown();
};

namespace {

// Key presses carrying the text, as a keyboard layout that has these
// characters sends them.
void Type(QWidget* widget, const QString& text)
{
    // The key code is 0, so the text alone says what was typed, and the whole string arrives in
    // one key press. sendEvent delivers directly, so the widget has handled the press before the
    // release is sent.
    QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, text);
    QApplication::sendEvent(widget, &press);
    QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, text);
    QApplication::sendEvent(widget, &release);
}

// The lookup uses the label's full text, including the ampersand that marks its shortcut letter.
QX2ScriptEditor* NotesEditor(TesslarMain& window)
{
    return Beside<QX2ScriptEditor>(window, "&Notes:");
}

}

void TestMapProps::init()
{
    ClearSettings();
}

void TestMapProps::counterTexts_data()
{
    // The flag decides what the numbers mean. For quibs the second is the total that the first is
    // compared with; for points it is the number of doublers.
    QTest::addColumn<bool>("quibs");
    QTest::addColumn<int>("first");
    QTest::addColumn<int>("second");
    QTest::addColumn<QString>("text");
    QTest::newRow("quibs equal") << true << 12 << 12 << "12";
    // The total is added only where the two numbers differ.
    QTest::newRow("quibs of") << true << 10 << 12 << "10 (of 12)";
    QTest::newRow("no doubler") << false << 300 << 0 << "300";
    QTest::newRow("one doubler") << false << 300 << 1 << "300 (x2)";
    // Each doubler multiplies by two, so three give a factor of 8.
    QTest::newRow("three doublers") << false << 300 << 3 << "300 (x8)";
    // This row and the next mark the change of notation: 2 to the 15th is written out as 32768,
    // and from 16 doublers on the factor is shown as a power.
    QTest::newRow("fifteen doublers") << false << 300 << 15 << "300 (x32768)";
    QTest::newRow("sixteen doublers") << false << 300 << 16 << "300 (x2^16)";
}

void TestMapProps::counterTexts()
{
    QFETCH(bool, quibs);
    QFETCH(int, first);
    QFETCH(int, second);
    QFETCH(QString, text);
    const std::pair<int, int> counts(first, second);
    QCOMPARE(quibs ? formatQuibs(counts) : formatPoints(counts), text);
}

// Values that the dock's widgets do not offer are shown and kept.
void TestMapProps::showingRecordsNothing()
{
    auto window = NewWindow();
    qx2::MapRef map = qx2::MapRef::Adopt(new qx2::Map);
    map->mapData.resize(20, 20);
    // A QLineEdit holds 32767 characters unless told otherwise, so this title would be cut if the
    // field kept that limit.
    map->title = std::string(40000, 'T');
    map->author = "Au\xe9thor";
    // Above 32767, so the value would turn negative if it passed through a signed 16-bit number.
    map->option.timeLimit = 40000;
    // The combo boxes have no items for 7 and 9. The dock has to add an "Other" item for each, as
    // picking a regular item instead would change the map.
    map->option.view = 7;
    map->option.blobPattern = 9;
    map->option.hideLogic = true;
    map->readOnly = true;
    map->clue = "A clue";
    map->note = "Intro\n[CLUE]\nfirst\n[CLUE]\n";
    // Taken before the map is shown. Comparing all its bytes at the end catches any field that
    // changes on its way through a widget.
    const QByteArray before = MapBytes(*map);

    QX2EditorWidget* view = window->addEditor(map.get(), QString(), false);
    QCOMPARE(Beside<QLineEdit>(*window, "&Title:")->text().size(), 40000);
    QCOMPARE(Beside<QLineEdit>(*window, "&Author:")->text(), QString::fromLatin1("Au\xe9thor"));
    QCOMPARE(Beside<QSpinBox>(*window, "Ti&me:")->value(), 40000);
    QCOMPARE(Beside<QComboBox>(*window, "Vie&w:")->currentText(), QStringLiteral("Other (7)"));
    QCOMPARE(Beside<QComboBox>(*window, "&Blobs:")->currentText(), QStringLiteral("Other (9)"));
    QVERIFY(CheckBox(*window, "&Hide Logic")->isChecked());
    QVERIFY(CheckBox(*window, "&Read-Only")->isChecked());
    QCOMPARE(NotesEditor(*window)->toPlainText(), QStringLiteral("Intro\n[CLUE]\nfirst\n[CLUE]\n"));
    QCOMPARE(Beside<QLineEdit>(*window, "Map &Size:")->text(), QStringLiteral("20 x 20"));

    // A second map, and back: the extra items follow the map shown.
    NewMapTab(*window, 10, 10);
    // Three are the regular items. The added "Other (7)" must go away with the map that needed it.
    QCOMPARE(Beside<QComboBox>(*window, "Vie&w:")->count(), 3);
    MainWindowProbe::tabs(*window)->setCurrentIndex(0);

    // The dock has been filled three times by now, twice from this map, and none of that may count
    // as an edit.
    QCOMPARE(UndoSteps(view), 0);
    QVERIFY(view->undoStack->isClean());
    QCOMPARE(MapBytes(*view->map), before);

    // Choosing a real item replaces the odd number, as one step.
    Beside<QComboBox>(*window, "Vie&w:")->setCurrentIndex(1);
    QCOMPARE(view->map->option.view, 1);
    QCOMPARE(UndoSteps(view), 1);
}

void TestMapProps::fillFollowsTabsAndUndo()
{
    auto window = NewWindow();
    QX2EditorWidget* first = NewMapTab(*window, 12, 10);
    // Set on the map directly and not through the dock, so the title field can show it only after
    // the dock is filled again on the way back to this tab.
    first->map->title = "First";
    QX2EditorWidget* second = NewMapTab(*window, 30, 30);
    QLineEdit* title = Beside<QLineEdit>(*window, "&Title:");
    QCOMPARE(title->text(), QString());
    QTest::keyClicks(title, "Two");
    QCOMPARE(second->map->title, std::string("Two"));

    MainWindowProbe::tabs(*window)->setCurrentIndex(0);
    QCOMPARE(title->text(), QStringLiteral("First"));
    QCOMPARE(Beside<QLineEdit>(*window, "Map &Size:")->text(), QStringLiteral("12 x 10"));
    QCOMPARE(UndoSteps(first), 0);

    MainWindowProbe::tabs(*window)->setCurrentIndex(1);
    // One undo clears the whole word, because the three typed letters were merged into one step.
    // Undo and redo must also bring the field in line with the map.
    MainWindowProbe::action(*window, TesslarMain::ActUndo)->trigger();
    QCOMPARE(second->map->title, std::string());
    QCOMPARE(title->text(), QString());
    MainWindowProbe::action(*window, TesslarMain::ActRedo)->trigger();
    QCOMPARE(title->text(), QStringLiteral("Two"));
}

void TestMapProps::editsAreSteps_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<int>("type");
    // 1 means that the two changes merge into one step, 2 that each gets its own.
    QTest::addColumn<int>("steps"); // after two changes
    QTest::newRow("title") << "title" << int(TesslarHistory::EditTitle) << 1;
    QTest::newRow("author") << "author" << int(TesslarHistory::EditAuthor) << 1;
    QTest::newRow("lock") << "lock" << int(TesslarHistory::EditLock) << 1;
    QTest::newRow("version") << "version" << int(TesslarHistory::EditVersion) << 1;
    QTest::newRow("time") << "time" << int(TesslarHistory::EditTimeLimit) << 1;
    // The options share one step type but do not merge, not even two changes of the same option.
    // Merging them by type alone would let one undo take back changes to different options.
    QTest::newRow("view") << "view" << int(TesslarHistory::EditOptions) << 2;
    QTest::newRow("blobs") << "blobs" << int(TesslarHistory::EditOptions) << 2;
    QTest::newRow("hide logic") << "hide logic" << int(TesslarHistory::EditOptions) << 2;
    QTest::newRow("qx1 boots") << "qx1 boots" << int(TesslarHistory::EditOptions) << 2;
    QTest::newRow("read-only") << "read-only" << int(TesslarHistory::EditOptions) << 2;
    QTest::newRow("clue") << "clue" << int(TesslarHistory::EditClue) << 1;
    QTest::newRow("notes") << "notes" << int(TesslarHistory::EditNote) << 1;
}

// Two changes of one field through its widget: the step type, whether
// they merge, and what one undo leaves.
void TestMapProps::editsAreSteps()
{
    QFETCH(QString, field);
    QFETCH(int, type);
    QFETCH(int, steps);
    auto window = NewWindow();
    QX2EditorWidget* view = NewMapTab(*window, 20, 20);
    qx2::Map* map = view->map;

    const QMap<QString, const char*> lineEdits { { "title", "&Title:" }, { "author", "&Author:" },
                                                 { "lock", "&Lock:" }, { "version", "&Version:" } };
    const QMap<QString, const char*> checks { { "hide logic", "&Hide Logic" }, { "qx1 boots", "QX&1 Boots" },
                                              { "read-only", "&Read-Only" } };
    // The branches below differ only in these two functions: change(n) makes an edit through the
    // widget, and stored() reads the value from the map. The checks after them are the same for
    // every field.
    std::function<void(int)> change;
    std::function<QString()> stored;
    if (lineEdits.contains(field)) {
        QLineEdit* edit = Beside<QLineEdit>(*window, lineEdits[field]);
        change = [edit](int n) { QTest::keyClick(edit, char('a' + n)); };
        // The pointer leads into the open map and is read again after the undo, so the test relies
        // on undo restoring that map in place.
        std::string* text = field == "title" ? &map->title
                            : field == "author" ? &map->author
                            : field == "lock" ? &map->lock : &map->editorVersion;
        stored = [text] { return fromLatin1String(*text); };
    } else if (checks.contains(field)) {
        QCheckBox* box = CheckBox(*window, checks[field]);
        // The number is not used, as each click simply flips the box.
        change = [box](int) { box->click(); };
        bool* flag = field == "hide logic" ? &map->option.hideLogic
                     : field == "qx1 boots" ? &map->option.qx1Boots : &map->readOnly;
        stored = [flag] { return QString::number(*flag); };
    } else if (field == "time") {
        QSpinBox* spin = Beside<QSpinBox>(*window, "Ti&me:");
        change = [spin](int n) { spin->setValue(100 + n); };
        stored = [map] { return QString::number(map->option.timeLimit); };
    } else if (field == "view" || field == "blobs") {
        QComboBox* combo = Beside<QComboBox>(*window, field == "view" ? "Vie&w:" : "&Blobs:");
        // This picks index 1 and then 2, because choosing the item that is already current would
        // signal no change.
        change = [combo](int n) { combo->setCurrentIndex(n + 1); };
        int* number = field == "view" ? &map->option.view : &map->option.blobPattern;
        stored = [number] { return QString::number(*number); };
    } else {
        QX2ScriptEditor* editor = Beside<QX2ScriptEditor>(*window, field == "clue" ? "C&lue:" : "&Notes:");
        change = [editor](int n) { editor->insertPlainText(QString(QChar('a' + n))); };
        std::string* text = field == "clue" ? &map->clue : &map->note;
        stored = [text] { return fromLatin1String(*text); };
    }
    QVERIFY(!MainWindowProbe::action(*window, TesslarMain::ActUndo)->isEnabled());

    const QString original = stored();
    change(0);
    const QString afterFirst = stored();
    QVERIFY(afterFirst != original);
    change(1);
    // Compared with the first change and not with the original, because a check box clicked twice
    // is back where it began.
    QVERIFY(stored() != afterFirst);
    QCOMPARE(UndoSteps(view), steps);
    QCOMPARE(LastStepType(view), type);
    QVERIFY(!view->undoStack->isClean());
    QVERIFY(MainWindowProbe::action(*window, TesslarMain::ActUndo)->isEnabled());

    MainWindowProbe::action(*window, TesslarMain::ActUndo)->trigger();
    // An undo of a merged step takes back both changes; otherwise it takes back the second only.
    QCOMPARE(stored(), steps == 1 ? original : afterFirst);
}

void TestMapProps::nonLatin1Refused_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<bool>("pasted");
    // Each field gets two rows, because typed and pasted text reach a widget by different ways and
    // both have to be checked.
    for (const char* field : { "title", "author", "lock", "version", "clue", "notes", "hint", "script" }) {
        QTest::addRow("%s typed", field) << field << false;
        QTest::addRow("%s pasted", field) << field << true;
    }
}

// A map or script keeps its texts as Latin-1: a character it lacks is
// refused where it is typed or pasted, with a box naming it, never stored
// as "?". The Latin-1 text around it is taken.
void TestMapProps::nonLatin1Refused()
{
    QFETCH(QString, field);
    QFETCH(bool, pasted);
    auto window = NewWindow();
    DialogPrompts prompts;
    QX2EditorWidget* view = NewMapTab(*window, 8, 8);
    qx2::Map* map = view->map;
    // Used by the hint row alone, which opens the hint dialog by clicking this cell.
    map->mapData.tileAt(1, 1).type = Tile::Clue;

    // The three UTF-8 bytes of U+2192, the right arrow, which Latin-1 does not have.
    const QString arrow = QString::fromUtf8("\xe2\x86\x92");
    const QString box = "Character not stored: \"" + arrow
        + "\" (U+2192) cannot be stored: maps and game scripts hold Latin-1 characters only.";
    // Stays null for the hint row, whose widget exists only while its dialog is open.
    QWidget* target = nullptr;
    std::function<QString()> shown;
    std::function<std::string()> stored;
    const QMap<QString, const char*> lineEdits { { "title", "&Title:" }, { "author", "&Author:" },
                                                 { "lock", "&Lock:" }, { "version", "&Version:" } };
    if (lineEdits.contains(field)) {
        auto* edit = Beside<QLineEdit>(*window, lineEdits[field]);
        target = edit;
        shown = [edit] { return edit->text(); };
        std::string* text = field == "title" ? &map->title
            : field == "author"              ? &map->author
            : field == "lock"                ? &map->lock
                                             : &map->editorVersion;
        stored = [text] { return *text; };
    } else if (field == "clue" || field == "notes") {
        auto* editor = Beside<QX2ScriptEditor>(*window, field == "clue" ? "C&lue:" : "&Notes:");
        target = editor;
        shown = [editor] { return editor->toPlainText(); };
        std::string* text = field == "clue" ? &map->clue : &map->note;
        stored = [text] { return *text; };
    } else if (field == "script") {
        window->createNewScript();
        QX2ScriptEditor* editor = window->currentScriptEditor();
        // Whatever a new script starts with is removed, so that the comparison sees the entered
        // text alone.
        editor->selectAll();
        editor->textCursor().removeSelectedText();
        target = editor;
        shown = [editor] { return editor->toPlainText(); };
        // A script has no field in the map, so its text is converted to Latin-1 here instead.
        stored = [editor] { return toLatin1String(editor->toPlainText()); };
    }

    // Enters text that can be stored, then the arrow. The pasted text also has an x after the
    // arrow, and the expected result has no x, so a paste with one bad character is refused as a
    // whole while the text already there stays.
    auto enter = [&](QWidget* widget) {
        widget->setFocus();
        Type(widget, QStringLiteral("Caf\xe9 "));
        if (pasted) {
            QGuiApplication::clipboard()->setText(arrow + "x");
            QTest::keySequence(widget, QKeySequence::Paste);
        } else {
            Type(widget, arrow);
        }
        QCoreApplication::processEvents(); // a line edit's refusal is said once its edit is over
    };

    if (field == "hint") {
        MainWindowProbe::action(*window, TesslarMain::ActHints)->trigger();
        QString kept;
        // Runs while the click below is still being handled. The text is read before the dialog
        // closes, as the dialog's widgets are not to be used afterwards.
        prompts.onDialog = [&](QDialog* dialog) {
            auto* hint = qobject_cast<HintEditDialog*>(dialog);
            // Some other dialog is rejected and leaves kept empty, so the comparison after the
            // click fails.
            if (!hint)
                return int(QDialog::Rejected);
            enter(hint->findChild<HintTextEdit*>());
            kept = hint->hintText();
            return int(QDialog::Accepted);
        };
        ClickCell(view, 1, 1);
        QCOMPARE(kept, QStringLiteral("Caf\xe9 "));
        // The stored clue ends with a line feed that the dialog's text does not have.
        QCOMPARE(map->clueForTile(1, 1), std::string("Caf\xe9 \n"));
    } else {
        QVERIFY(target);
        enter(target);
        QCOMPARE(shown(), QStringLiteral("Caf\xe9 "));
        QCOMPARE(stored(), std::string("Caf\xe9 "));
    }
    // Exactly one warning is expected, so the same refusal must not be reported twice.
    QCOMPARE(prompts.shown("warning"), QStringList(box));
}

void TestMapProps::ignoredWithoutMapTab()
{
    auto window = NewWindow();
    QX2EditorWidget* view = NewMapTab(*window);
    // The script's tab becomes the current one. The map is still open behind it, but the dock no
    // longer has a map to edit.
    window->addScriptEditor(QString());
    QLineEdit* title = Beside<QLineEdit>(*window, "&Title:");
    QVERIFY(!MainWindowProbe::mapPropsPanel(*window)->isEnabled());
    // setText and setValue work on disabled widgets and still send their change signals, so
    // disabling the panel is not enough: the window itself has to ignore the change.
    title->setText(QStringLiteral("Stray"));
    Beside<QSpinBox>(*window, "Ti&me:")->setValue(9);
    QCOMPARE(view->map->title, std::string());
    QCOMPARE(view->map->option.timeLimit, uint16_t(0));
    QCOMPARE(UndoSteps(view), 0);
}

void TestMapProps::resize()
{
    auto window = NewWindow();
    DialogPrompts prompts;
    QX2EditorWidget* view = NewMapTab(*window, 32, 32);
    QPushButton* button = nullptr;
    for (QPushButton* b : window->findChildren<QPushButton*>()) {
        if (b->text() == QLatin1String("&Resize..."))
            button = b;
    }
    QVERIFY(button);

    // No answer is set for the dialog yet, so the first click opens it without resizing, and that
    // must record no step.
    button->click();
    QCOMPARE(prompts.dialogTitles.size(), 1);
    QCOMPARE(UndoSteps(view), 0);

    prompts.onDialog = [](QDialog* dialog) {
        const QList<QSpinBox*> spins = dialog->findChildren<QSpinBox*>();
        // The first spin box is taken as the width and the second as the height. With another
        // number of them the dialog is rejected, and the size checks below fail.
        if (spins.size() != 2)
            return int(QDialog::Rejected);
        spins[0]->setValue(20);
        spins[1]->setValue(15);
        return int(QDialog::Accepted);
    };
    button->click();
    QCOMPARE(view->map->mapData.width, uint8_t(20));
    QCOMPARE(view->map->mapData.height, uint8_t(15));
    QCOMPARE(Beside<QLineEdit>(*window, "Map &Size:")->text(), QStringLiteral("20 x 15"));
    QCOMPARE(UndoSteps(view), 1);
    QCOMPARE(LastStepType(view), int(TesslarHistory::EditResize));

    MainWindowProbe::action(*window, TesslarMain::ActUndo)->trigger();
    // Undoing a resize has to refresh the size field as well as the map.
    QCOMPARE(Beside<QLineEdit>(*window, "Map &Size:")->text(), QStringLiteral("32 x 32"));
}

// A flood fill of clue tiles adds a section per tile, but the dock is
// filled once, when the fill's step closes.
void TestMapProps::dockFilledOncePerStroke()
{
    auto window = NewWindow();
    QX2EditorWidget* view = NewMapTab(*window, 12, 12);
    view->map->note = "Notes\n[CLUE]\n";
    MainWindowProbe::action(*window, TesslarMain::ActFlood)->trigger();
    window->setLeftTile(MakeTile(Tile::Clue));

    // The spies are attached after the set-up, so they count only what the click causes.
    QSignalSpy notesShown(NotesEditor(*window), &QPlainTextEdit::textChanged);
    QSignalSpy quibsShown(Beside<QLineEdit>(*window, "&Quibs:"), &QLineEdit::textChanged);
    ClickCell(view, 3, 3);
    // The far corner shows that the fill reached across the map from the cell clicked at 3, 3.
    QCOMPARE(view->map->mapData.tileAt(11, 11).type, uint8_t(Tile::Clue));
    QCOMPARE(UndoSteps(view), 1);
    QCOMPARE(notesShown.count(), 1);
    // A line edit signals only when its text really changes, so a single fill gives one signal or
    // none.
    QVERIFY(quibsShown.count() <= 1);
    // The note began with one section, and the fill adds one for each of the 12 x 12 = 144 tiles.
    QCOMPARE(NotesEditor(*window)->toPlainText().count(QStringLiteral("[CLUE]")), 145);
}

void TestMapProps::coveredDockFilledWhenShown()
{
    auto window = NewWindow();
    QX2EditorWidget* view = NewMapTab(*window, 12, 12);
    // The window has to be on screen, because a dock can be covered by another only once they are
    // laid out.
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    // Brings the game dock to the front, which hides the properties dock behind it.
    window->findChild<QDockWidget*>(QStringLiteral("GameDock"))->raise();
    QCoreApplication::processEvents();

    view->beginEdit(TesslarHistory::EditTiles);
    view->map->note = "Changed";
    view->endEdit();
    // Even this direct call leaves the notes field empty: while the dock is covered, the fill is
    // put off, which saves the work for fields nobody sees.
    window->updateMapProperties(view->map);
    QCOMPARE(NotesEditor(*window)->toPlainText(), QString());

    window->findChild<QDockWidget*>(QStringLiteral("MapPropsDock"))->raise();
    // The dock learns that it is visible again through events, so they must be handled before its
    // fields are read.
    QCoreApplication::processEvents();
    QCOMPARE(NotesEditor(*window)->toPlainText(), QStringLiteral("Changed"));
    // The one step is the edit made above. The late fill must not add another.
    QCOMPARE(UndoSteps(view), 1);
}

TESSLAR_TEST_MAIN(TestMapProps)
#include "tst_mapprops.moc"
