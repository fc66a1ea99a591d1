/*
 * Drives the editor's main window through its menu actions, palette signals, mouse and keyboard,
 * then checks which tool is active, what the map holds and how each view is drawn. Tests that edit
 * or show a map open a fresh window, add map tabs with the fixture's helpers, trigger actions, and
 * read the result from the window's probe, the views and the undo history. Dialogs are answered by
 * prompt objects, so a test sets its answer before the click that opens one. Where undo matters,
 * the count of steps is checked along with the map, since one user action has to be one step.
 */
#include "editfixture.h"

#include "filebytes.h"

#include "hinteditdialog.h"
#include "latin1.h"
#include "tileinspector.h"
#include "tilelistwidget.h"

#include <QScrollArea>

using namespace EditorTest;
using qx2::Tile;

// Qt Test runs each private slot as a test, except init() and the slots ending in _data. A _data
// slot fills the table for the slot of the same name, which then runs once per row, so the two
// must agree on column names and types.
class TestDrawTools : public QObject {
    Q_OBJECT

private slots:
    void init();

    void toolSwitching_data();
    void toolSwitching();
    void palettePickLeavesSpecialMode();
    void drawingWithBothButtons();
    void glyphTyping_data();
    void glyphTyping();
    void rotation();
    void hintEditor();
    void tileInspector();
    void toggleGreens();
    void overlaysReachEveryView();
    void zoomPresets_data();
    void zoomPresets();
    void customZoom_data();
    void customZoom();
    void fitWindow();
    void failedEditClosesItsStep_data();
    void failedEditClosesItsStep();
};

namespace {

// Gathers the checked actions of both tool groups, drawing tools first and special modes after. A
// drawing tool and a mode must not be checked together, so callers compare with a list of one
// text; a leftover check in the other group would show up as a second entry.
QStringList CheckedTools(TesslarMain& window)
{
    QStringList checked;
    for (QActionGroup* group : { MainWindowProbe::drawToolGroup(window), MainWindowProbe::modeToolGroup(window) }) {
        for (QAction* action : group->actions()) {
            if (action->isChecked())
                checked << action->text();
        }
    }
    return checked;
}

// The name labels of both palette docks that show this name.
int LabelsShowing(TesslarMain& window, const QString& name)
{
    int count = 0;
    for (QLabel* label : window.findChildren<QLabel*>())
        count += label->text() == name;
    return count;
}

QString NameOf(const Tile& tile)
{
    return QX2ETileset::getName(&tile);
}

}

// Qt Test calls this before every test and again before every data row, so settings stored by one
// window cannot shape the next.
void TestDrawTools::init()
{
    ClearSettings();
}

void TestDrawTools::toolSwitching_data()
{
    // "clicks" are the action texts to trigger in order, ampersands included because actions are
    // looked up by their exact text. "lastTool" is the drawing tool the window remembers, which
    // differs from "checked" while a special mode is on.
    QTest::addColumn<QStringList>("clicks");
    QTest::addColumn<QStringList>("checked");
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("lastTool");
    using View = QX2EditorWidget;
    const QString pencil = QStringLiteral("&Pencil");
    QTest::newRow("start") << QStringList() << QStringList { pencil } << int(View::DrawPencil) << pencil;
    QTest::newRow("line") << QStringList { "&Line" } << QStringList { "&Line" } << int(View::DrawLine) << "&Line";
    QTest::newRow("rectangle") << QStringList { "&Rectangle" } << QStringList { "&Rectangle" } << int(View::DrawRect)
                               << "&Rectangle";
    QTest::newRow("box is fill") << QStringList { "&Box" } << QStringList { "&Box" } << int(View::DrawFill) << "&Box";
    QTest::newRow("flood") << QStringList { "&Flood Fill" } << QStringList { "&Flood Fill" } << int(View::DrawFlood)
                           << "&Flood Fill";
    QTest::newRow("path maker") << QStringList { "Path &Maker" } << QStringList { "Path &Maker" }
                                << int(View::DrawPathMaker) << "Path &Maker";
    // A special mode leaves the remembered tool alone: Select is checked and drives the view,
    // while the current draw action is still Pencil.
    QTest::newRow("select") << QStringList { "&Select" } << QStringList { "&Select" } << int(View::DrawSelect)
                            << pencil;
    // Clicking an active mode again switches it off and brings back the remembered drawing tool.
    QTest::newRow("select off") << QStringList { "&Select", "&Select" } << QStringList { pencil }
                                << int(View::DrawPencil) << pencil;
    QTest::newRow("wires over select") << QStringList { "&Select", "Draw &Wires" } << QStringList { "Draw &Wires" }
                                       << int(View::DrawWires) << pencil;
    // Line is remembered, Select replaces it as the active mode, Wires replaces Select, and the
    // second Wires click ends that mode. The result is Line, as modes do not stack.
    QTest::newRow("wires off returns to the tool, not to select")
        << QStringList { "&Line", "&Select", "Draw &Wires", "Draw &Wires" } << QStringList { "&Line" }
        << int(View::DrawLine) << "&Line";
    QTest::newRow("hints") << QStringList { "Edit &Hints" } << QStringList { "Edit &Hints" }
                           << int(View::DrawInspectHint) << pencil;
    QTest::newRow("inspect") << QStringList { "&Box", "&Inspect Tiles" } << QStringList { "&Inspect Tiles" }
                             << int(View::DrawInspectTile) << "&Box";
    QTest::newRow("tool ends a mode") << QStringList { "&Inspect Tiles", "&Rectangle" } << QStringList { "&Rectangle" }
                                      << int(View::DrawRect) << "&Rectangle";
}

void TestDrawTools::toolSwitching()
{
    QFETCH(QStringList, clicks);
    QFETCH(QStringList, checked);
    QFETCH(int, mode);
    QFETCH(QString, lastTool);
    auto window = NewWindow();
    // The first tab stays in the background during the clicks, so it can show whether the mode is
    // handed over when it is brought to the front.
    QX2EditorWidget* other = NewMapTab(*window);
    QX2EditorWidget* view = NewMapTab(*window);
    for (const QString& text : clicks)
        ActionByText(*window, text)->trigger();

    QCOMPARE(CheckedTools(*window), checked);
    QCOMPARE(MainWindowProbe::currentDrawMode(*window), mode);
    QCOMPARE(Action(*window, MainWindowProbe::currentDrawAction(*window))->text(), lastTool);
    QCOMPARE(ViewDrawMode(view), mode);
    // A map shown later takes the tool when its tab becomes current.
    MainWindowProbe::tabs(*window)->setCurrentIndex(0);
    QCOMPARE(ViewDrawMode(other), mode);
}

void TestDrawTools::palettePickLeavesSpecialMode()
{
    auto window = NewWindow();
    QX2EditorWidget* view = NewMapTab(*window);
    auto* palette = window->findChild<TileListWidget*>();
    QVERIFY(palette);

    Action(*window, TesslarMain::ActFlood)->trigger();
    Action(*window, TesslarMain::ActInspect)->trigger();
    // Emitting the palette's own signal stands for a click on a tile and takes the same route
    // through the window. Flood was chosen before Inspect, so the pick has to end Inspect and
    // return to Flood, not to Pencil.
    emit palette->tileSelectedLeft(MakeTile(Tile::Ice));
    QCOMPARE(CheckedTools(*window), QStringList { "&Flood Fill" });
    QCOMPARE(ViewDrawMode(view), int(QX2EditorWidget::DrawFlood));
    // QCOMPARE wants the same type on both sides, hence the cast of the enumerator to the field's
    // type.
    QCOMPARE(view->leftTile.type, uint8_t(Tile::Ice));
    // Two labels, one in each dock, must show the name, although only one palette sent the signal.
    QCOMPARE(LabelsShowing(*window, NameOf(MakeTile(Tile::Ice))), 2);

    Action(*window, TesslarMain::ActSelect)->trigger();
    emit palette->tileSelectedRight(MakeTile(Tile::Water));
    QCOMPARE(CheckedTools(*window), QStringList { "&Flood Fill" });
    QCOMPARE(view->rightTile.type, uint8_t(Tile::Water));
    // A right pick must leave the left tile as it was.
    QCOMPARE(MainWindowProbe::leftTile(*window).type, uint8_t(Tile::Ice));
    QCOMPARE(LabelsShowing(*window, NameOf(MakeTile(Tile::Water))), 2);
}

void TestDrawTools::drawingWithBothButtons()
{
    auto window = NewWindow();
    QX2EditorWidget* view = NewMapTab(*window, 10, 10);
    window->setRightTile(MakeTile(Tile::Ice));
    ClickCell(view, 2, 3);
    ClickCell(view, 4, 3, Qt::RightButton);
    // No left tile was set, so this also fixes Wall as the window's starting left tile.
    QCOMPARE(view->map->mapData.tileAt(2, 3).type, uint8_t(Tile::Wall));
    QCOMPARE(view->map->mapData.tileAt(4, 3).type, uint8_t(Tile::Ice));

    Action(*window, TesslarMain::ActRect)->trigger();
    DragCells(view, QPoint(0, 6), QPoint(3, 8));
    QCOMPARE(view->map->mapData.tileAt(0, 6).type, uint8_t(Tile::Wall));
    // Cell (1, 7) lies inside the dragged rectangle from (0, 6) to (3, 8). It stays floor because
    // this tool draws only the outline.
    QCOMPARE(view->map->mapData.tileAt(1, 7).type, uint8_t(Tile::Floor));
    QCOMPARE(view->map->mapData.tileAt(3, 8).type, uint8_t(Tile::Wall));
    // Two clicks and one drag make three steps; the drag counts once however many cells it
    // changes.
    QCOMPARE(UndoSteps(view), 3);

    Action(*window, TesslarMain::ActUndo)->trigger();
    QCOMPARE(view->map->mapData.tileAt(0, 6).type, uint8_t(Tile::Floor));
    Action(*window, TesslarMain::ActRedo)->trigger();
    QCOMPARE(view->map->mapData.tileAt(3, 8).type, uint8_t(Tile::Wall));
}

void TestDrawTools::glyphTyping_data()
{
    QTest::addColumn<bool>("leftGlyph");
    QTest::addColumn<bool>("rightGlyph");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<int>("left");  // modifier afterwards
    QTest::addColumn<int>("right");
    QTest::addColumn<bool>("select"); // "&Select" is checked afterwards
    const int none = Qt::NoModifier;
    const int shift = Qt::ShiftModifier;
    // Both tiles are glyphs here and only the left one takes the letter: it goes from 0x20 to 65
    // and the right one keeps 0x20. Typing reaches the right tile only when the left is no glyph,
    // as in the "right only" row.
    QTest::newRow("letter") << true << true << int(Qt::Key_A) << none << 65 << 0x20 << false;
    // With and without Shift the letter ends as 65, the capital A, because the key code is the
    // same.
    QTest::newRow("shifted letter") << true << false << int(Qt::Key_A) << shift << 65 << 0 << false;
    QTest::newRow("digit") << true << false << int(Qt::Key_7) << none << 55 << 0 << false;
    QTest::newRow("comma") << true << false << int(Qt::Key_Comma) << none << 44 << 0 << false;
    QTest::newRow("period") << true << false << int(Qt::Key_Period) << none << 46 << 0 << false;
    QTest::newRow("underscore") << true << false << int(Qt::Key_Underscore) << shift << 95 << 0 << false;
    QTest::newRow("right only") << false << true << int(Qt::Key_Z) << none << 0 << 90 << false;
    QTest::newRow("no glyph") << false << false << int(Qt::Key_Z) << none << 0 << 0 << false;
    // The brace's key code is 0x7B, which is not accepted as a glyph, so the tile keeps the 0x20
    // it started with.
    QTest::newRow("out of range") << true << false << int(Qt::Key_BraceLeft) << none << 0x20 << 0 << false;
    // Ctrl+A must go to the Select action and leave the glyph alone, so this is the one row that
    // expects Select to be checked.
    QTest::newRow("control is a shortcut") << true << false << int(Qt::Key_A) << int(Qt::ControlModifier) << 0x20
                                           << 0 << true;
}

void TestDrawTools::glyphTyping()
{
    QFETCH(bool, leftGlyph);
    QFETCH(bool, rightGlyph);
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(int, left);
    QFETCH(int, right);
    QFETCH(bool, select);
    auto window = NewWindow();
    NewMapTab(*window);
    window->show();
    window->activateWindow();
    // Key events and shortcuts depend on the window being active, so the test waits for that
    // before it types.
    QVERIFY(QTest::qWaitForWindowActive(window.get()));
    window->setLeftTile(leftGlyph ? MakeTile(Tile::Glyph, 0x20) : MakeTile(Tile::Floor));
    window->setRightTile(rightGlyph ? MakeTile(Tile::Glyph, 0x20) : MakeTile(Tile::Floor));

    QTest::keyClick(window.get(), Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    QCOMPARE(int(MainWindowProbe::leftTile(*window).modifier), left);
    QCOMPARE(int(MainWindowProbe::rightTile(*window).modifier), right);
    QCOMPARE(Action(*window, TesslarMain::ActSelect)->isChecked(), select);
    // The window and the current view each hold a copy of the two tiles, and typing has to update
    // both pairs.
    QCOMPARE(window->currentEditor()->leftTile, MainWindowProbe::leftTile(*window));
    QCOMPARE(window->currentEditor()->rightTile, MainWindowProbe::rightTile(*window));
    // Only rows with a left glyph are counted. In the "no glyph" row both tiles are floor, so the
    // labels of the right tile would carry the same name and raise the count.
    if (leftGlyph)
        QCOMPARE(LabelsShowing(*window, NameOf(MainWindowProbe::leftTile(*window))), 2);
}

void TestDrawTools::rotation()
{
    auto window = NewWindow();
    QX2EditorWidget* view = NewMapTab(*window);
    window->setLeftTile(MakeTile(Tile::Glyph, 'A'));
    Tile ship = MakeTile(Tile::Ship);
    window->setRightTile(ship);
    // Switching to a special mode first makes it visible below that rotating ends it.
    Action(*window, TesslarMain::ActInspect)->trigger();

    ActionByText(*window, "Rotate Right")->trigger();
    // One command turns both tiles: a glyph moves to the next character, A to B, while the ship
    // turns a quarter clockwise to East.
    QCOMPARE(MainWindowProbe::leftTile(*window).modifier, uint32_t('B'));
    QCOMPARE(MainWindowProbe::rightTile(*window).direction, uint8_t(Tile::East));
    QCOMPARE(LabelsShowing(*window, NameOf(MainWindowProbe::leftTile(*window))), 2);
    QCOMPARE(view->leftTile.modifier, uint32_t('B'));
    // Rotating picks the tiles anew, which leaves the special mode.
    QCOMPARE(CheckedTools(*window), QStringList { "&Pencil" });

    ActionByText(*window, "Rotate Left")->trigger();
    ActionByText(*window, "Rotate Left")->trigger();
    // Two turns back take the glyph from B through A to @, the character just before A, so
    // stepping does not stop or wrap at the letters. The ship goes from East through North to
    // West.
    QCOMPARE(MainWindowProbe::leftTile(*window).modifier, uint32_t('@'));
    QCOMPARE(MainWindowProbe::rightTile(*window).direction, uint8_t(Tile::West));
    QCOMPARE(view->rightTile.direction, uint8_t(Tile::West));
}

void TestDrawTools::hintEditor()
{
    auto window = NewWindow();
    DialogPrompts prompts;
    // The notes hold no clue sections although the map has two clue tiles, so both tiles begin by
    // showing the map's own clue.
    QX2EditorWidget* view = ClueMapTab(*window, { QPoint(1, 1), QPoint(3, 1) }, "Free notes\n");
    qx2::Map* map = view->map;
    map->clue = "Map clue";
    Action(*window, TesslarMain::ActHints)->trigger();

    QString shown;
    // Records the text the dialog opens with, then replaces it and accepts. The variable is
    // captured by reference, so it holds the text of the latest dialog.
    prompts.onDialog = [&shown](QDialog* dialog) {
        auto* hint = qobject_cast<HintEditDialog*>(dialog);
        if (!hint)
            return int(QDialog::Rejected);
        shown = hint->hintText();
        hint->setHintText(QStringLiteral("Second tile"));
        return int(QDialog::Accepted);
    };
    ClickCell(view, 2, 1); // no clue there
    QCOMPARE(prompts.dialogTitles.size(), 0);

    ClickCell(view, 3, 1);
    QCOMPARE(shown, QStringLiteral("Map clue"));
    // The dialog's text has no line end; storing it as a section of the notes adds one. That is
    // why the next dialog opens with "Second tile\n".
    QCOMPARE(map->clueForTile(3, 1), std::string("Second tile\n"));
    // The first tile's header is made on the way; it still shows the map clue.
    QCOMPARE(map->clueForTile(1, 1), std::string("Map clue"));
    QCOMPARE(map->clue, std::string("Map clue"));
    QCOMPARE(UndoSteps(view), 1);
    // The edit is recorded as a tile step although it changes only the notes.
    QCOMPARE(LastStepType(view), int(TesslarHistory::EditTiles));
    QCOMPARE(Beside<QX2ScriptEditor>(*window, "&Notes:")->toPlainText(), fromLatin1String(map->note));

    ClickCell(view, 3, 1);
    QCOMPARE(shown, QStringLiteral("Second tile\n"));
    // Accepting the same text again still records a step; only cancelling records none.
    QCOMPARE(UndoSteps(view), 2);

    prompts.onDialog = nullptr; // cancelled
    ClickCell(view, 1, 1);
    QCOMPARE(UndoSteps(view), 2);

    Action(*window, TesslarMain::ActUndo)->trigger();
    Action(*window, TesslarMain::ActUndo)->trigger();
    QCOMPARE(map->note, std::string("Free notes\n"));
    QCOMPARE(Beside<QX2ScriptEditor>(*window, "&Notes:")->toPlainText(), QStringLiteral("Free notes\n"));
}

// The inspector's result is a tile change like any other: a clue tile it
// makes or removes gains or loses its section, so later clues keep theirs.
void TestDrawTools::tileInspector()
{
    auto window = NewWindow();
    DialogPrompts prompts;
    QX2EditorWidget* view = ClueMapTab(*window, { QPoint(5, 5) }, "[CLUE]\nFive\n[CLUE]\n");
    qx2::Map* map = view->map;
    Action(*window, TesslarMain::ActInspect)->trigger();

    // The handler reads this variable when a dialog opens, so giving it a new value later changes
    // the answer to the next click.
    Tile result = MakeTile(Tile::Clue);
    Tile loaded;
    prompts.onDialog = [&](QDialog* dialog) {
        auto* inspector = qobject_cast<TileInspector*>(dialog);
        if (!inspector)
            return int(QDialog::Rejected);
        // The inspector must have been given the clicked cell's tile before it is shown; this
        // keeps that tile for checking and then writes the answer in its place.
        loaded = inspector->tile;
        inspector->tile = result;
        return int(QDialog::Accepted);
    };
    ClickCell(view, 2, 2);
    QCOMPARE(loaded, MakeTile(Tile::Floor));
    QCOMPARE(map->mapData.tileAt(2, 2), MakeTile(Tile::Clue));
    // The new clue tile at (2, 2) comes before (5, 5) in the map. It gets an empty section of its
    // own ahead of the existing one; without that it would take "Five" and leave the later tile
    // with nothing.
    QCOMPARE(map->clueForTile(2, 2), std::string());
    QCOMPARE(map->clueForTile(5, 5), std::string("Five\n"));
    QCOMPARE(UndoSteps(view), 1);

    result = MakeTile(Tile::Wall);
    ClickCell(view, 2, 2);
    QCOMPARE(map->clueForTile(5, 5), std::string("Five\n"));
    // Removing the clue tile also removes its section, so the notes are again exactly what the
    // test started with.
    QCOMPARE(map->note, std::string("[CLUE]\nFive\n[CLUE]\n"));
    QCOMPARE(UndoSteps(view), 2);

    // Accepted unchanged: still a step; cancelled: none.
    result = MakeTile(Tile::Wall);
    ClickCell(view, 2, 2);
    QCOMPARE(UndoSteps(view), 3);
    prompts.onDialog = nullptr;
    ClickCell(view, 2, 2);
    QCOMPARE(UndoSteps(view), 3);

    Action(*window, TesslarMain::ActUndo)->trigger();
    Action(*window, TesslarMain::ActUndo)->trigger();
    // Three steps were recorded: clue, wall, and wall again. Undoing two of them leaves the first
    // in force, so the clue tile is back with its empty section.
    QCOMPARE(map->mapData.tileAt(2, 2), MakeTile(Tile::Clue));
    QCOMPARE(map->clueForTile(2, 2), std::string());
    QCOMPARE(map->clueForTile(5, 5), std::string("Five\n"));
}

void TestDrawTools::toggleGreens()
{
    auto window = NewWindow();
    // With no map open there is nothing to toggle, so the action has to be disabled.
    QVERIFY(!Action(*window, TesslarMain::ActToggle)->isEnabled());
    QX2EditorWidget* view = NewMapTab(*window, 10, 10);
    // Writing to the map directly bypasses the history, so the one step counted below is the
    // toggle itself.
    view->map->mapData.tileAt(1, 1) = MakeTile(Tile::ToggleDoorClosed);
    Action(*window, TesslarMain::ActToggle)->trigger();
    QCOMPARE(view->map->mapData.tileAt(1, 1).type, uint8_t(Tile::ToggleDoorOpen));
    QCOMPARE(UndoSteps(view), 1);
    Action(*window, TesslarMain::ActUndo)->trigger();
    QCOMPARE(view->map->mapData.tileAt(1, 1).type, uint8_t(Tile::ToggleDoorClosed));
}

void TestDrawTools::overlaysReachEveryView()
{
    auto window = NewWindow();
    QX2EditorWidget* first = NewMapTab(*window);
    QX2EditorWidget* second = NewMapTab(*window);
    QVERIFY(ViewHasPaintFlag(first, QX2EditorWidget::ShowViewport));
    Action(*window, TesslarMain::ActViewViewport)->trigger();
    Action(*window, TesslarMain::ActViewMonsterPaths)->trigger();
    // Only one tab is current, yet both views must change, since the overlay switches belong to
    // the window and not to a single map.
    for (QX2EditorWidget* view : { first, second }) {
        QVERIFY(!ViewHasPaintFlag(view, QX2EditorWidget::ShowViewport));
        QVERIFY(ViewHasPaintFlag(view, QX2EditorWidget::ShowMonsterPaths));
    }
    Action(*window, TesslarMain::ActViewViewport)->trigger();
    Action(*window, TesslarMain::ActViewMonsterPaths)->trigger();
    for (QX2EditorWidget* view : { first, second }) {
        QVERIFY(ViewHasPaintFlag(view, QX2EditorWidget::ShowViewport));
        QVERIFY(!ViewHasPaintFlag(view, QX2EditorWidget::ShowMonsterPaths));
    }
}

void TestDrawTools::zoomPresets_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("factor");
    QTest::newRow("200") << "200%" << 2.0;
    QTest::newRow("150") << "150%" << 1.5;
    QTest::newRow("100") << "&100%" << 1.0;
    QTest::newRow("75") << "75%" << 0.75;
    QTest::newRow("50") << "50%" << 0.5;
    QTest::newRow("25") << "25%" << 0.25;
    QTest::newRow("12.5") << "12.5%" << 0.125;
}

void TestDrawTools::zoomPresets()
{
    QFETCH(QString, text);
    QFETCH(double, factor);
    auto window = NewWindow();
    QX2EditorWidget* first = NewMapTab(*window);
    QX2EditorWidget* second = NewMapTab(*window);
    // Going to 75% first makes every other row a real change of zoom, whatever zoom the window
    // started with.
    ActionByText(*window, "75%")->trigger();
    ActionByText(*window, text)->trigger();
    QCOMPARE(MainWindowProbe::zoomFactor(*window), factor);
    for (QX2EditorWidget* view : { first, second })
        QCOMPARE(ViewZoom(view), factor);

    // The tileset's display scale multiplies every zoom.
    ActionByText(*window, "Scale 2X")->trigger();
    for (QX2EditorWidget* view : { first, second })
        QCOMPARE(ViewZoom(view), factor * 2);
    // A tab opened afterwards must start with both the chosen zoom and the display scale.
    QCOMPARE(ViewZoom(NewMapTab(*window)), factor * 2);
}

void TestDrawTools::customZoom_data()
{
    // "before" is the zoom action in force when the dialog opens, "factor" the window's zoom
    // afterwards, where 0.0 stands for fit mode, and "checked" the action that must then be
    // marked.
    QTest::addColumn<QString>("before");
    QTest::addColumn<QList<double>>("answer"); // empty: cancelled
    QTest::addColumn<double>("factor");
    QTest::addColumn<QString>("checked");
    QTest::newRow("custom") << "&100%" << QList<double> { 333 } << 3.33 << "&Custom...";
    // An answer of 50 gives 0.5, which is a preset, so the mark goes to "50%" and not to
    // "&Custom...".
    QTest::newRow("a preset's value") << "&100%" << QList<double> { 50 } << 0.5 << "50%";
    QTest::newRow("cancelled on a preset") << "25%" << QList<double>() << 0.25 << "25%";
    // Cancelling must put the mark back on the earlier action and keep the factor at 0.0, so the
    // window stays in fit mode.
    QTest::newRow("cancelled in fit mode") << "&Fit window" << QList<double>() << 0.0 << "&Fit window";
    QTest::newRow("from fit mode") << "&Fit window" << QList<double> { 12.5 } << 0.125 << "12.5%";
    // 5000 percent would be a factor of 50; it is cut down to the maximum, which is no preset
    // here, so "&Custom..." is marked.
    QTest::newRow("beyond the range") << "&100%" << QList<double> { 5000 } << TesslarMain::MaximumZoom
                                      << "&Custom...";
}

void TestDrawTools::customZoom()
{
    QFETCH(QString, before);
    QFETCH(QList<double>, answer);
    QFETCH(double, factor);
    QFETCH(QString, checked);
    auto window = NewWindow();
    TesslarPrompts prompts;
    QX2EditorWidget* view = NewMapTab(*window);
    ActionByText(*window, before)->trigger();
    // The answer has to be queued before the action is triggered, because the prompt takes it
    // while the action runs. A row with an empty list queues nothing, which counts as cancelling.
    for (double value : answer)
        prompts.numbers.enqueue(value);

    ActionByText(*window, "&Custom...")->trigger();
    QCOMPARE(prompts.shown("input"), QStringList { "Set Custom Zoom: Custom Zoom Percentage" });
    QCOMPARE(MainWindowProbe::zoomFactor(*window), factor);
    QCOMPARE(ActionByText(*window, checked)->isChecked(), true);
    // In fit mode the view's zoom is worked out from the window's size, so it is not the 0.0 that
    // the window stores.
    if (factor != 0.0)
        QCOMPARE(ViewZoom(view), factor);
}

void TestDrawTools::fitWindow()
{
    auto window = NewWindow();
    QX2EditorWidget* view = NewMapTab(*window, 40, 20);
    window->resize(900, 700);
    ActionByText(*window, "&Fit window")->trigger();
    QCOMPARE(MainWindowProbe::zoomFactor(*window), 0.0);
    // A widget in a scroll area is a child of the viewport, and the viewport a child of the area,
    // hence two steps up.
    auto* scroll = qobject_cast<QScrollArea*>(view->parentWidget()->parentWidget());
    QVERIFY(scroll);
    // This is the viewport's size as if no scroll bars were shown, so bars that are visible at the
    // moment do not affect the expected value.
    const QSize area = scroll->maximumViewportSize();
    const int side = MainWindowProbe::tileset(*window)->tileSize;
    // The smaller ratio wins so that the whole map fits. For example, with 32-pixel tiles the map
    // is 1280 by 640; in an area of 800 by 600 the ratios are 0.625 and 0.9375, and the zoom is
    // 0.625.
    const double fit = std::min(double(area.width()) / (side * 40), double(area.height()) / (side * 20));
    QCOMPARE(ViewZoom(view), fit);

    // A preset leaves fit mode; resizing then keeps the preset.
    ActionByText(*window, "50%")->trigger();
    window->resize(600, 500);
    QCOMPARE(ViewZoom(view), 0.5);
}

TESSLAR_TEST_MAIN(TestDrawTools)
void TestDrawTools::failedEditClosesItsStep_data()
{
    QTest::addColumn<QString>("edit");
    // Each name is both the row's title and the value the test branches on. A new name needs its
    // own branch there, as anything unmatched runs the flood fill.
    for (const char* edit : { "clear", "title", "pencil drag", "toggle greens", "flood fill" })
        QTest::newRow(edit) << edit;
}

// An edit that throws part-way (here, a listener inside its step) is
// reported, leaves the map as the step found it and no step open: later
// edits are steps of their own and undo as usual.
void TestDrawTools::failedEditClosesItsStep()
{
    QFETCH(QString, edit);
    auto window = NewWindow();
    DialogPrompts prompts;
    QX2EditorWidget* view = ClueMapTab(*window, { QPoint(1, 1), QPoint(2, 1) }, "[CLUE]\nOne\n[CLUE]\nTwo\n[CLUE]\n");
    qx2::Map* map = view->map;
    // Gives the toggle something to change. It is set before the bytes are taken, so it belongs to
    // the state that the failed edit and the later undos must return to.
    map->mapData.tileAt(4, 4) = MakeTile(Tile::ToggleDoorClosed);
    const QByteArray before = fixture::MapBytes(*map);
    bool fail = true;
    // Throws on the first signal only. Clearing the flag before the throw lets the later edits
    // pass, and it also records that the listener was reached.
    QObject::connect(view, &QX2EditorWidget::cellsSettled, view, [&fail] {
        if (fail) {
            fail = false;
            throw std::bad_alloc();
        }
    });
    auto* title = Beside<QLineEdit>(*window, "&Title:");

    window->setLeftTile(MakeTile(Tile::Wall));
    if (edit == "clear") {
        // The selection covers both clue tiles, so a failed clear has to restore their sections in
        // the notes as well as the cells.
        view->selection = QRect(0, 0, 4, 3);
        Action(*window, TesslarMain::ActClear)->trigger();
    } else if (edit == "title") {
        title->setText("New");
    } else if (edit == "pencil drag") {
        Action(*window, TesslarMain::ActPencil)->trigger();
        DragCells(view, QPoint(1, 1), QPoint(3, 1));
    } else if (edit == "toggle greens") {
        Action(*window, TesslarMain::ActToggle)->trigger();
    } else {
        Action(*window, TesslarMain::ActFlood)->trigger();
        ClickCell(view, 5, 5);
    }
    // If the flag were still set, the edit would never have reached the listener and the checks
    // below would prove nothing.
    QVERIFY(!fail);
    QCOMPARE(prompts.shown("critical"), QStringList("Error: std::bad_alloc"));
    // Comparing the whole map as bytes covers cells, notes and title together, whichever edit the
    // row made.
    QCOMPARE(fixture::MapBytes(*map), before);
    QVERIFY(!view->isEditOpen());
    QCOMPARE(UndoSteps(view), 0);

    // Ordinary edits after it: each one step, undone to the start.
    title->setText("Later");
    Action(*window, TesslarMain::ActPencil)->trigger();
    DragCells(view, QPoint(0, 0), QPoint(0, 2));
    view->selection = QRect(1, 1, 1, 1);
    Action(*window, TesslarMain::ActClear)->trigger();
    Action(*window, TesslarMain::ActToggle)->trigger();
    // Title, pencil drag, clear and toggle make four steps. A step left open by the failure could
    // swallow some of them and lower the count.
    QCOMPARE(UndoSteps(view), 4);
    QCOMPARE(map->title, std::string("Later"));
    // Clearing (1, 1) removes the first clue and its section; the tile at (2, 1) must still own
    // "Two".
    QCOMPARE(QString::fromStdString(map->clueForTile(2, 1)), QString("Two\n"));
    for (int i = 0; i < 4; ++i)
        Action(*window, TesslarMain::ActUndo)->trigger();
    QCOMPARE(fixture::MapBytes(*map), before);
    QCOMPARE(title->text(), QString());
    // Still the single report from the failed edit, so neither the later edits nor their undo
    // raised another.
    QCOMPARE(prompts.shown("critical").size(), 1);
}

#include "tst_drawtools.moc"
