/*
 * Drives a real main window through its tabs and checks titles, floating previews, the questions
 * asked on closing, stored settings, fit zoom, the script position label, and undo of clues and
 * dock fields. A test builds a window with NewWindow(), opens documents through NewMapTab(),
 * addEditor() or addScriptEditor(), changes them, then reads the outcome from the tab widget, the
 * settings or the map itself. Where a question may appear, a TesslarPrompts object created before
 * the window supplies the answer and records what was shown. Settings and the clipboard outlive a
 * window, so init() clears both. A closed tab's page is deleted late, so FinishClosing() has to
 * come before tabs are counted.
 */
#include "filebytes.h"
#include "mainwindowfixture.h"

#include <QClipboard>
#include <QDockWidget>
#include <QLineEdit>
#include <QStatusBar>
#include <QTabBar>
#include <QUndoStack>

using namespace EditorTest;

class TestTabs : public QObject {
    Q_OBJECT

private slots:
    void init();

    // Qt Test runs a slot ending in _data first, then calls the slot of the same name once for
    // each row, with init() ahead of each call.
    void titlesKeepAmpersands_data();
    void titlesKeepAmpersands();
    void untitledTabs();
    void floatingTabIsReplacedThenPromoted();
    void closingTabAsks_data();
    void closingTabAsks();
    void closeTabActionWithoutTab();
    void closingWindowAsks_data();
    void closingWindowAsks();
    void closingWindowStoresSettings();
    void fitZoomFollowsWindow();
    void scriptCursorPosition();
    void clueTilesEditTheNotesInTheSameStep();
    void undoTypedInTheDockChangesNothing_data();
    void undoTypedInTheDockChangesNothing();
};

namespace {

qx2::Tile WallTile()
{
    qx2::Tile tile;
    tile.type = qx2::Tile::Wall;
    tile.checkLower();
    return tile;
}

// One undoable change of the map, as a drawing tool makes it.
void ChangeMap(QX2EditorWidget* view)
{
    // The begin and end calls make the change one undo step. The tile goes to (1, 1), so a map
    // passed in here needs at least two columns and two rows.
    view->beginEdit(TesslarHistory::EditTiles);
    view->putTile(WallTile(), 1, 1, QX2EditorWidget::CombineReplace);
    view->endEdit();
}

void ChangeScript(QX2ScriptEditor* editor)
{
    // Inserting through the cursor counts as an edit of the document, so the script becomes
    // unsaved just as it does when a user types.
    editor->insertPlainText(QStringLiteral("x"));
}

// The page of a closed tab goes when control is back in the event loop.
void FinishClosing()
{
    // Processing ordinary events does not carry out deleteLater() here, so the deferred deletions
    // are asked for by type. The null receiver means those of all objects.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

QString ShownTitle(EditorTabWidget* tabs, int index)
{
    // The bar's raw text, in which "&&" stands for one visible ampersand. The tab widget's own
    // tabText() gives the plain title instead.
    return tabs->tabBar()->tabText(index);
}

}

void TestTabs::init()
{
    // Closing a window writes settings, and one test stores a zoom factor, so without this a
    // result would depend on which test ran before.
    ClearSettings();
    QGuiApplication::clipboard()->clear();
}

void TestTabs::titlesKeepAmpersands_data()
{
    QTest::addColumn<bool>("script");
    QTest::addColumn<bool>("floating");
    QTest::newRow("map") << false << false;
    QTest::newRow("floating map") << false << true;
    // There is no floating script row, since the script branch of the test has no use for that
    // column.
    QTest::newRow("script") << true << false;
}

void TestTabs::titlesKeepAmpersands()
{
    QFETCH(bool, script);
    QFETCH(bool, floating);

    auto window = NewWindow();
    EditorTabWidget* tabs = MainWindowProbe::tabs(*window);
    // The name has both a single and a double ampersand, so a title that is escaped twice or
    // unescaped once too often would differ.
    const QString name = script ? QStringLiteral("R&D &&co.q2g") : QStringLiteral("R&D &&co.q2m");
    const QString path = QStringLiteral("/some/folder/") + name;
    // Just one of these two is set, depending on the row, and later branches on the same flag keep
    // the null one from being used.
    QX2EditorWidget* view = nullptr;
    QX2ScriptEditor* editor = nullptr;
    if (script)
        editor = window->addScriptEditor(path);
    else
        view = NewMapTab(*window, 16, 16, path, floating);
    QCOMPARE(tabs->count(), 1);
    QCOMPARE(tabs->tabText(0), name);

    // Changed and saved again and again: the title never loses or doubles an
    // ampersand, and the bar shows each one literally.
    for (int round = 0; round < 3; ++round) {
        if (script)
            ChangeScript(editor);
        else
            ChangeMap(view);
        QCOMPARE(tabs->tabText(0), name + " *");
        // Each ampersand is doubled on its own: "R&D &&co.q2m *" has to reach the bar as "R&&D
        // &&&&co.q2m *".
        QCOMPARE(ShownTitle(tabs, 0), QString(name + " *").replace("&", "&&"));
        if (script)
            editor->setClean();
        else
            view->setClean();
        QCOMPARE(tabs->tabText(0), name);
    }
}

void TestTabs::untitledTabs()
{
    auto window = NewWindow();
    EditorTabWidget* tabs = MainWindowProbe::tabs(*window);
    QX2EditorWidget* view = NewMapTab(*window, 8, 8, QString(), true);
    QVERIFY(view->fileName.isEmpty());
    QCOMPARE(window->currentEditor(), view);
    QX2ScriptEditor* editor = window->addScriptEditor(QString());
    QVERIFY(editor->filename.isEmpty());
    QCOMPARE(window->currentScriptEditor(), editor);
    // The script tab is now in front, so there is no current map editor although a map is still
    // open in tab 0.
    QVERIFY(!window->currentEditor());
    QCOMPARE(tabs->tabText(0), QStringLiteral("Untitled Map"));
    QCOMPARE(tabs->tabText(1), QStringLiteral("Untitled Script"));
    QCOMPARE(window->getEditorAt(0), view);
    QCOMPARE(window->getScriptEditorAt(1), editor);
    // Asking for the wrong kind of editor at a valid index gives null, not the other kind.
    QVERIFY(!window->getEditorAt(1) && !window->getScriptEditorAt(0));
    // With two tabs open, -1 and 2 are the nearest indexes outside the range, and both give null.
    QVERIFY(!window->getEditorAt(-1) && !window->getEditorAt(2) && !window->getScriptEditorAt(2));

    // An untitled map never floats, so a floating map is a tab of its own.
    NewMapTab(*window, 8, 8, "/x/preview.q2m", true);
    QCOMPARE(tabs->count(), 3);
}

void TestTabs::floatingTabIsReplacedThenPromoted()
{
    auto window = NewWindow();
    EditorTabWidget* tabs = MainWindowProbe::tabs(*window);
    window->addScriptEditor("/x/game.q2g");
    NewMapTab(*window, 8, 8, "/x/one.q2m", true);
    QX2EditorWidget* two = NewMapTab(*window, 8, 8, "/x/two.q2m", true);
    // Two tabs and not three: two.q2m took the place of one.q2m at index 1, while the script at
    // index 0 was left alone.
    QCOMPARE(tabs->count(), 2);
    QCOMPARE(tabs->tabText(1), QStringLiteral("two.q2m"));
    QCOMPARE(tabs->currentIndex(), 1);

    // A change in the current floating tab makes it permanent: the next
    // preview gets a tab of its own.
    ChangeMap(two);
    NewMapTab(*window, 8, 8, "/x/three.q2m", true);
    QCOMPARE(tabs->count(), 3);
    QCOMPARE(tabs->tabText(1), QStringLiteral("two.q2m *"));
    QCOMPARE(tabs->tabText(2), QStringLiteral("three.q2m"));
}

void TestTabs::closingTabAsks_data()
{
    QTest::addColumn<bool>("script");
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<bool>("changed");
    QTest::addColumn<int>("answer");
    QTest::addColumn<QString>("question"); // empty: none asked
    QTest::addColumn<bool>("closed");

    const int cancel = QMessageBox::Cancel;
    const int no = QMessageBox::No;
    const int yes = QMessageBox::Yes;
    // The clean rows carry Cancel on purpose. If a question did appear, that answer would keep the
    // tab open and the row would fail.
    QTest::newRow("clean map") << false << "a.q2m" << false << cancel << "" << true;
    QTest::newRow("clean script") << true << "" << false << cancel << "" << true;
    QTest::newRow("new map, cancel")
        << false << "" << true << cancel << "Save Map: Save changes to new map before closing?" << false;
    QTest::newRow("new map, no")
        << false << "" << true << no << "Save Map: Save changes to new map before closing?" << true;
    // Yes opens Save As, which the scripted prompts cancel.
    QTest::newRow("new map, yes, save cancelled")
        << false << "" << true << yes << "Save Map: Save changes to new map before closing?" << false;
    QTest::newRow("named script, cancel")
        << true << "R&D.q2g" << true << cancel << "Save Script: Save changes to R&D.q2g before closing?" << false;
    QTest::newRow("new script, no")
        << true << "" << true << no << "Save Script: Save changes to new script before closing?" << true;
}

void TestTabs::closingTabAsks()
{
    QFETCH(bool, script);
    QFETCH(QString, fileName);
    QFETCH(bool, changed);
    QFETCH(int, answer);
    QFETCH(QString, question);
    QFETCH(bool, closed);

    TesslarPrompts prompts;
    // One answer is queued, for the one question a row may ask.
    prompts.answers << QMessageBox::StandardButton(answer);
    auto window = NewWindow();
    EditorTabWidget* tabs = MainWindowProbe::tabs(*window);
    // This clean map holds index 0, so the document under test is at index 1 and the test can see
    // that its neighbour stays.
    NewMapTab(*window, 8, 8, "/x/other.q2m");
    // A document's own file name is the canonical path of an existing file.
    QTemporaryDir folder;
    if (!fileName.isEmpty()) {
        // QFETCH made a local copy, so the row's bare name can be replaced by a full path. An
        // empty name is left empty and stands for a new document.
        fileName = folder.filePath(fileName);
        fixture::WriteBytes(fileName, QByteArray());
    }
    if (script) {
        QX2ScriptEditor* editor = window->addScriptEditor(fileName);
        if (changed)
            ChangeScript(editor);
    } else {
        QX2EditorWidget* view = NewMapTab(*window, 8, 8, fileName);
        if (changed)
            ChangeMap(view);
    }
    // Taken after the change, so for an unsaved document it includes the " *" that must still be
    // there if closing is cancelled.
    const QString title = tabs->tabText(1);

    window->onTabClosed(1);
    QCOMPARE(prompts.shown("question"), question.isEmpty() ? QStringList() : QStringList(question));
    if (!question.isEmpty())
        QCOMPARE(prompts.questionButtons.value(0), QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
    FinishClosing();
    QCOMPARE(tabs->count(), closed ? 1 : 2);
    QCOMPARE(tabs->tabText(0), QStringLiteral("other.q2m"));
    if (!closed)
        QCOMPARE(tabs->tabText(1), title);
}

void TestTabs::closeTabActionWithoutTab()
{
    TesslarPrompts prompts;
    auto window = NewWindow();
    QAction* closeTab = MainWindowProbe::action(*window, TesslarMain::ActCloseTab);
    QVERIFY(!closeTab->isEnabled());
    // Enabled by hand so that the trigger reaches the handler with no tab open. Neither that nor
    // the index -1, Qt's value for no current tab, may open a box.
    closeTab->setEnabled(true);
    closeTab->trigger();
    window->onTabClosed(-1);
    QVERIFY(prompts.boxes.isEmpty());

    NewMapTab(*window);
    QVERIFY(closeTab->isEnabled());
    closeTab->trigger();
    FinishClosing();
    QCOMPARE(MainWindowProbe::tabs(*window)->count(), 0);
    QVERIFY(!closeTab->isEnabled());
}

void TestTabs::closingWindowAsks_data()
{
    QTest::addColumn<int>("unsavedTabs");
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("closed");

    QTest::newRow("nothing unsaved") << 0 << int(QMessageBox::Cancel) << true;
    QTest::newRow("cancel") << 3 << int(QMessageBox::Cancel) << false;
    // One No covers all three unsaved tabs, since the question is asked once for the window and
    // not once per tab.
    QTest::newRow("no") << 3 << int(QMessageBox::No) << true;
    // The first tab is untitled, so its save goes through a cancelled Save As.
    QTest::newRow("yes, save cancelled") << 1 << int(QMessageBox::Yes) << false;
}

void TestTabs::closingWindowAsks()
{
    QFETCH(int, unsavedTabs);
    QFETCH(int, answer);
    QFETCH(bool, closed);

    TesslarPrompts prompts;
    prompts.answers << QMessageBox::StandardButton(answer);
    auto window = NewWindow();
    EditorTabWidget* tabs = MainWindowProbe::tabs(*window);
    QX2EditorWidget* first = NewMapTab(*window);
    NewMapTab(*window, 8, 8, "/x/clean.q2m");
    QX2ScriptEditor* script = window->addScriptEditor("/x/s.q2g");
    QX2EditorWidget* last = NewMapTab(*window, 8, 8, "/x/last.q2m");
    // The checks add up: 1 changes the first map, 2 also the script, 3 also the last map. The tab
    // clean.q2m is never changed, so the question must count 3 of the 4 open tabs at most.
    if (unsavedTabs >= 1)
        ChangeMap(first);
    if (unsavedTabs >= 2)
        ChangeScript(script);
    if (unsavedTabs >= 3)
        ChangeMap(last);

    // QWidget::close() returns false when the close event is ignored, which is how a cancelled
    // question shows here.
    QCOMPARE(window->close(), closed);
    if (unsavedTabs == 0) {
        QVERIFY(prompts.boxes.isEmpty());
    } else {
        QCOMPARE(prompts.shown("question"),
                 QStringList(QStringLiteral("Close all: %1 open file(s) have unsaved changes.  Would you like to "
                                            "save before closing?")
                                 .arg(unsavedTabs)));
        QCOMPARE(prompts.questionButtons.value(0), QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
    }
    FinishClosing();
    QCOMPARE(tabs->count(), closed ? 0 : 4);
    // init() cleared the settings, so the key exists only if this close stored it. A cancelled
    // close must write no window state.
    QCOMPARE(QSettings().contains("WindowState"), closed);
}

void TestTabs::closingWindowStoresSettings()
{
    auto window = NewWindow();
    window->resize(1000, 740);
    // One view option is turned off and the other on, so storing the same value for both could not
    // pass.
    MainWindowProbe::action(*window, TesslarMain::ActViewViewport)->setChecked(false);
    MainWindowProbe::action(*window, TesslarMain::ActViewMonsterPaths)->setChecked(true);
    QVERIFY(window->close());

    QSettings settings;
    QCOMPARE(settings.value("WindowMaximized").toBool(), false);
    QCOMPARE(settings.value("WindowSize").toSize(), QSize(1000, 740));
    QVERIFY(!settings.value("WindowState").toByteArray().isEmpty());
    QCOMPARE(settings.value("ZoomFactor").toDouble(), 1.0);
    QCOMPARE(settings.value("ViewViewport").toBool(), false);
    QCOMPARE(settings.value("ViewMonsterPaths").toBool(), true);

    // The next window starts as this one ended.
    auto next = NewWindow(false);
    QCOMPARE(next->size(), QSize(1000, 740));
    QVERIFY(!MainWindowProbe::action(*next, TesslarMain::ActViewViewport)->isChecked());
}

void TestTabs::fitZoomFollowsWindow()
{
    // Zero is the stored value that selects fitting instead of a fixed zoom. It has to be written
    // before the window is built.
    QSettings().setValue("ZoomFactor", 0.0);
    auto window = NewWindow(false);
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    const int tileSize = MainWindowProbe::tileset(*window)->tileSize;
    QX2EditorWidget* wide = NewMapTab(*window, 40, 10);
    // The zoom at which the whole map fits, so the tighter direction decides. For a 40 by 10 map
    // with 16 pixel tiles in an 800 by 600 area, the width gives 800 / 640 = 1.25 and the height
    // 600 / 160 = 3.75, so the result is 1.25. The view's parent is the scroll area's viewport and
    // the next parent the scroll area. maximumViewportSize() measures as if no scroll bars were
    // shown, so their presence does not alter the expected value.
    auto fitted = [&](QX2EditorWidget* view, int width, int height) {
        const QSize area = static_cast<QScrollArea*>(view->parentWidget()->parentWidget())->maximumViewportSize();
        return std::min(double(area.width()) / (tileSize * width), double(area.height()) / (tileSize * height));
    };
    QCOMPARE(wide->zoomFactor(), fitted(wide, 40, 10));

    window->resize(window->width() + 300, window->height());
    // Lets pending resize and layout events arrive before the zoom is read.
    QCoreApplication::processEvents();
    const double wider = wide->zoomFactor();
    QCOMPARE(wider, fitted(wide, 40, 10));
    QVERIFY(wider > 0);

    // A script tab in front leaves the map alone; coming back fits it again.
    window->addScriptEditor(QString());
    // 300 wider and then 500 narrower leaves the window 200 below its starting width, so the fit
    // on return must be smaller than the earlier one.
    window->resize(window->width() - 500, window->height());
    QCoreApplication::processEvents();
    QCOMPARE(wide->zoomFactor(), wider);
    MainWindowProbe::tabs(*window)->setCurrentIndex(0);
    QCOMPARE(wide->zoomFactor(), fitted(wide, 40, 10));
    QVERIFY(wide->zoomFactor() < wider);
}

void TestTabs::scriptCursorPosition()
{
    auto window = NewWindow();
    QLabel* label = MainWindowProbe::positionLabel(*window);
    QX2ScriptEditor* editor = window->addScriptEditor(QString());
    editor->insertPlainText(QStringLiteral("first\n\tab"));
    // The cursor stands behind the three characters of the second line, a tab and two letters. The
    // label shows the column from textColumn() plus one.
    QCOMPARE(label->text(), QStringLiteral("Line 2, Col %1").arg(editor->textColumn("\tab", 3) + 1));
    QVERIFY(!label->isHidden());
    QX2EditorWidget* view = NewMapTab(*window);
    // isHidden() tells whether the label itself was hidden, so it works although this window is
    // never shown. isVisible() would be false throughout.
    QVERIFY(label->isHidden());
    QCOMPARE(label->text(), QStringLiteral("Line 2, Col %1").arg(editor->textColumn("\tab", 3) + 1));

    // Back in the script, the map's last word in the status bar does not
    // stand over the position.
    emit view->mouseInfo(QStringLiteral("(3, 4): Wall"), 0);
    MainWindowProbe::tabs(*window)->setCurrentIndex(0);
    QVERIFY(!label->isHidden());
    QCOMPARE(window->statusBar()->currentMessage(), QString());
}

void TestTabs::clueTilesEditTheNotesInTheSameStep()
{
    auto window = NewWindow();
    QX2EditorWidget* view = NewMapTab(*window, 8, 2);
    qx2::Map* map = view->map;
    qx2::Tile clue;
    clue.type = qx2::Tile::Clue;
    clue.checkLower();
    // Written straight into the map, past the undo stack, so these tiles and the notes below are
    // the starting state and not steps to undo.
    map->mapData.tileAt(0, 0) = clue;
    map->mapData.tileAt(4, 0) = clue;
    // Sections belong to clue tiles in order: A to (0, 0) and B to (4, 0). The third, empty
    // section has no tile, and it too has to survive the edits.
    const std::string notes = "Intro\n[CLUE]\nA\n[CLUE]\nB\n[CLUE]\n";
    map->note = notes;

    // A clue tile put between the two gets an empty section of its own.
    ChangeMap(view);
    view->beginEdit(TesslarHistory::EditTiles);
    view->putTile(clue, 2, 0, QX2EditorWidget::CombineReplace);
    view->endEdit();
    QCOMPARE(map->clueForTile(0, 0), std::string("A\n"));
    QCOMPARE(map->clueForTile(2, 0), std::string());
    QCOMPARE(map->clueForTile(4, 0), std::string("B\n"));
    // The wall from ChangeMap() is one step, and the clue tile together with its new section is
    // the second.
    QCOMPARE(view->undoStack->count(), 2);

    // One undo takes back the tile and its section.
    view->undo();
    QCOMPARE(map->note, notes);
    QCOMPARE(int(map->mapData.tileAt(2, 0).type), int(qx2::Tile::Floor));

    view->redo();
    // The redo brought the clue tile and its empty section back. Replacing that tile with a wall
    // must remove just that section, which gives the starting notes again.
    view->beginEdit(TesslarHistory::EditTiles);
    view->putTile(WallTile(), 2, 0, QX2EditorWidget::CombineReplace);
    view->endEdit();
    QCOMPARE(map->note, notes);
    // Wall, clue tile, and wall over the clue tile. Undo and redo moved along the stack without
    // adding to it.
    QCOMPARE(view->undoStack->count(), 3);
}

// Typing into a field of the dock and undoing it there leaves the map as it
// was, also where the field cannot show every character of the map's text.
void TestTabs::undoTypedInTheDockChangesNothing_data()
{
    QTest::addColumn<QString>("label");
    QTest::addColumn<QByteArray>("clue");
    QTest::addColumn<QByteArray>("note");

    QTest::newRow("title") << "&Title:" << QByteArray("Look") << QByteArray();
    QTest::newRow("clue with carriage returns") << "C&lue:" << QByteArray("Look\r\nbehind\r") << QByteArray();
    // The literal is split after \xa0 because a hex escape takes in every hex digit that follows,
    // and "b" is one.
    QTest::newRow("notes with a no-break space") << "&Notes:" << QByteArray() << QByteArray("a\xa0" "b\r\n");
}

void TestTabs::undoTypedInTheDockChangesNothing()
{
    QFETCH(QString, label);
    QFETCH(QByteArray, clue);
    QFETCH(QByteArray, note);

    auto window = NewWindow();
    window->show();
    // Focus and key events need a window that is really on screen.
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    // Brings the dock to the front in case it shares its place with other docks.
    window->findChild<QDockWidget*>("MapPropsDock")->raise();
    qx2::MapRef map = qx2::MapRef::Adopt(new qx2::Map);
    map->mapData.resize(8, 8);
    map->title = "T";
    map->clue = clue.toStdString();
    map->note = note.toStdString();
    QX2EditorWidget* view = window->addEditor(map.get(), QString(), false);

    // The label is found by its text, mnemonic ampersand included, and its buddy is the input
    // field beside it.
    QWidget* field = LabelBeside(*window, label)->buddy();
    field->setFocus();
    // Ctrl+End puts the cursor behind the existing text, so the letters are appended to it.
    QTest::keyClick(field, Qt::Key_End, Qt::ControlModifier);
    QTest::keyClicks(field, "xy");
    // Shows that the typing reached the map. Otherwise the checks after the undo would pass
    // without anything having been undone.
    QCOMPARE(MainWindowProbe::tabs(*window)->tabText(0), QString("Untitled Map *"));
    // A single Ctrl+Z has to take back both letters.
    QTest::keyClick(field, Qt::Key_Z, Qt::ControlModifier);

    QCOMPARE(map->title, std::string("T"));
    // Compared byte by byte, so a carriage return or no-break space lost on the way through the
    // field is noticed.
    QCOMPARE(QByteArray::fromStdString(map->clue), clue);
    QCOMPARE(QByteArray::fromStdString(map->note), note);
    // The undo must lead back to the clean state, not add a reverse change, or the title would
    // keep its " *".
    QVERIFY(view->undoStack->isClean());
    QCOMPARE(MainWindowProbe::tabs(*window)->tabText(0), QString("Untitled Map"));
}

// The moc output is included after this because the Q_OBJECT class is declared in a source file
// and not in a header.
TESSLAR_TEST_MAIN(TestTabs)
#include "tst_tabs.moc"
