/*
 * Drives the map view through strokes, shape previews, window edits, undo and redo, then checks
 * that picture and map come out right. Most data rows carry a Steps function, which the test body
 * runs on a fresh DrawingWidget. Pictures are judged two ways: against a second view that draws a
 * copy of the map from scratch, and, for a shown window, by comparing the pixels on screen with a
 * full grab. Map contents are compared with copies taken before and after the drag. Those copies
 * must be taken before the steps that follow, because the view edits its map in place.
 */
#include "drawtoolsfixture.h"
#include "mapundocommand.h"

#include <QScreen>
#include <QSignalSpy>
#include <QUndoStack>
#include <QtTest>

#include <functional>

using fixture::DrawingWidget;
using fixture::Layer;
using fixture::SameMap;
using qx2::Map;
using qx2::Tile;

namespace {

// Paints the widget into an image without going through the screen. The fixed pixel format matters
// because QImage's comparison also looks at the format, and these images are compared with ones
// from other sources.
QImage Shown(QX2EditorWidget& widget)
{
    return widget.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// The same map drawn whole by a view that never saw it change.
QImage WholeRedraw(QX2EditorWidget& view, int paintFlags)
{
    // The view gets a map of its own, so nothing it does can reach the one under test. The unref
    // after setMap gives up the reference held here since the new; it has to come after, when the
    // view has taken the map over.
    Map* copy = new Map;
    copy->copyFrom(view.map);
    QX2EditorWidget fresh;
    fresh.setTileset(view.currentTileset());
    fresh.setMap(copy);
    copy->unref();
    // The flags must match those of the view under test, or overlays such as monster paths would
    // make the two pictures differ.
    fresh.setPaintFlag(paintFlags);
    return Shown(fresh);
}

// What the screen shows once the pending repaints are done: the window as
// its backing store holds it, painted only where the view asked.
QImage OnScreen(QX2EditorWidget& widget)
{
    // Repaints asked for by update() wait in the event queue, so they are delivered first; a grab
    // before that would show the previous state.
    QCoreApplication::processEvents();
    return widget.screen()->grabWindow(widget.winId()).toImage().convertToFormat(QImage::Format_RGB32);
}

using Steps = std::function<void(DrawingWidget&)>;

// Whether the screen, repainted only where the view asked, shows what
// painting the whole view now gives.
bool ScreenIsWhole(QX2EditorWidget& widget)
{
    // The screen is read first, so that the full paint done by Shown cannot influence what is
    // compared with it.
    const QImage screen = OnScreen(widget);
    return screen == Shown(widget);
}

Tile Wall()
{
    return Layer(Tile::Wall);
}

}

// QTest::addColumn and QFETCH need the type known to Qt's meta-type system. The macro has to stand
// outside any namespace and ahead of the first use.
Q_DECLARE_METATYPE(Steps)

class TestEditStepRedraw : public QObject {
    Q_OBJECT

private slots:
    // Qt Test finds a test's rows by name, running the slot with the _data ending before the test
    // itself, so the two must be renamed together.
    void sameAsAWholeRedraw_data();
    void sameAsAWholeRedraw();
    void previewRestoresWhatItChanged_data();
    void previewRestoresWhatItChanged();
    void previewGivesBackAClueAndItsText();
    void previewKeepsTheTextOfAClueItLeaves();
    void dragUndoesToItsStart_data();
    void dragUndoesToItsStart();
    void screenShowsAWholeRepaint_data();
    void screenShowsAWholeRepaint();
};

// The rows run after this function has returned, so the lambdas built from stroke, windowEdit,
// undo and redo copy them instead of referring to these locals.
void TestEditStepRedraw::sameAsAWholeRedraw_data()
{
    QTest::addColumn<Steps>("steps");
    QTest::addColumn<int>("paintFlags");

    const Steps stroke = [](DrawingWidget& d) {
        d.widget.setLeftTile(Layer(Tile::RedKey, Layer(Tile::Ice)));
        d.drag({ QPoint(1, 1), QPoint(2, 1), QPoint(2, 2), QPoint(7, 5) });
    };
    // A main-window edit changes cells without telling the view which.
    const Steps windowEdit = [](DrawingWidget& d) {
        d.widget.beginEdit(TesslarHistory::EditTiles);
        // The two cells are opposite corners of the default 10 by 8 map, so a redraw limited to
        // the area around one of them would miss the other.
        d.cell(0, 0) = Wall();
        d.cell(9, 7) = Layer(Tile::Ship, Layer(Tile::Water), Tile::South);
        d.widget.endEdit();
    };
    const Steps undo = [](DrawingWidget& d) { d.widget.undo(); };
    const Steps redo = [](DrawingWidget& d) { d.widget.redo(); };

    QTest::newRow("end of a stroke") << stroke << 0;
    QTest::newRow("end of a window edit") << windowEdit << 0;
    QTest::newRow("window edit inside a stroke")
        << Steps([=](DrawingWidget& d) {
               // The window edit opens and closes its own step while the button is still down, and
               // the stroke then goes on to another cell.
               d.press(QPoint(1, 1));
               windowEdit(d);
               d.move(QPoint(2, 1));
               d.release(QPoint(2, 1));
           })
        << 0;
    QTest::newRow("undo of a stroke") << Steps([=](DrawingWidget& d) { stroke(d); undo(d); }) << 0;
    // Painting between undo and redo makes the view draw the undone state, so the redo has a
    // picture to replace. Without it the final picture could be right merely because nothing was
    // drawn in between.
    QTest::newRow("redo of a stroke")
        << Steps([=](DrawingWidget& d) { stroke(d); undo(d); Shown(d.widget); redo(d); }) << 0;
    QTest::newRow("undo of two steps")
        << Steps([=](DrawingWidget& d) { windowEdit(d); stroke(d); undo(d); Shown(d.widget); undo(d); }) << 0;
    // The map shrinks from 10 by 8 to 4 by 3 and is painted at that size, so the undo has to bring
    // back the area outside the small map too.
    QTest::newRow("undo of a resize")
        << Steps([](DrawingWidget& d) { d.widget.resizeMap(QSize(4, 3)); Shown(d.widget); d.widget.undo(); }) << 0;
    QTest::newRow("undo with monster paths")
        << Steps([=](DrawingWidget& d) {
               // The ball is written before the step opens, so undoing the window edit should
               // leave it, and its path, in place.
               d.cell(4, 4) = Layer(Tile::BouncyBall, Layer(Tile::Floor), Tile::East);
               windowEdit(d);
               undo(d);
           })
        << int(QX2EditorWidget::ShowMonsterPaths);
}

// The view is painted once before the steps run. Otherwise the final grab would be its first
// paint, and nothing left over from the starting map could show up. The walker is set directly in
// the cell and so belongs to the starting map, not to a step.
void TestEditStepRedraw::sameAsAWholeRedraw()
{
    QFETCH(Steps, steps);
    QFETCH(int, paintFlags);
    DrawingWidget d;
    d.cell(3, 3) = Layer(Tile::Walker, Layer(Tile::Ice), Tile::West);
    d.widget.setPaintFlag(paintFlags);
    Shown(d.widget);
    steps(d);
    QVERIFY(Shown(d.widget) == WholeRedraw(d.widget, paintFlags));
}

void TestEditStepRedraw::previewRestoresWhatItChanged_data()
{
    QTest::addColumn<int>("mode");
    QTest::newRow("line") << int(QX2EditorWidget::DrawLine);
    QTest::newRow("rectangle") << int(QX2EditorWidget::DrawRect);
    QTest::newRow("filled rectangle") << int(QX2EditorWidget::DrawFill);
}

// Drags a shape through several end points and expects the map a direct drag to the last one
// gives. With the filled rectangle, the move to (8, 6) covers the key on water at (5, 2), while
// the final shape ends at (3, 4), so both layers of that cell must be back.
void TestEditStepRedraw::previewRestoresWhatItChanged()
{
    QFETCH(int, mode);
    DrawingWidget d;
    d.cell(5, 2) = Layer(Tile::RedKey, Layer(Tile::Water));
    d.widget.setDrawMode(QX2EditorWidget::DrawMode(mode));
    d.widget.setLeftTile(Wall());
    Map start;
    start.copyFrom(d.widget.map);

    // The last shape alone stays; each one before it is taken back.
    d.press(QPoint(1, 1));
    d.move(QPoint(8, 6));
    // A paint in the middle of the preview gives the view a picture of the largest shape, which
    // the later moves must clear away.
    Shown(d.widget);
    d.move(QPoint(6, 2));
    d.move(QPoint(3, 4));
    d.release(QPoint(3, 4));
    QVERIFY(Shown(d.widget) == WholeRedraw(d.widget, 0));

    DrawingWidget expected;
    // The second widget starts from the same map, including the key on water, so that only the
    // route of the mouse differs between the two.
    expected.widget.map->copyFrom(&start);
    expected.widget.setDrawMode(QX2EditorWidget::DrawMode(mode));
    expected.widget.setLeftTile(Wall());
    expected.drag({ QPoint(1, 1), QPoint(3, 4) });
    QVERIFY(SameMap(*d.widget.map, *expected.widget.map));

    // One undo must be enough, since the whole drag, with all its previews, counts as one step.
    d.widget.undo();
    QVERIFY(SameMap(*d.widget.map, start));
}

void TestEditStepRedraw::previewGivesBackAClueAndItsText()
{
    // The notes follow the clue tiles as the main window keeps them.
    DrawingWidget d;
    d.cell(4, 1) = Layer(Tile::Clue);
    d.widget.map->setClueForTile(4, 1, "behind the wall");
    // These handlers change the notes without opening a step of their own, unlike KeepClueSections
    // in the next test.
    QObject::connect(&d.widget, &QX2EditorWidget::clueAdded, [&](int x, int y) { d.widget.map->insertClue(x, y); });
    QObject::connect(&d.widget, &QX2EditorWidget::clueDeleted, [&](int x, int y) { d.widget.map->deleteClue(x, y); });
    const std::string note = d.widget.map->note;
    const std::string text = d.widget.map->clueForTile(4, 1);
    // An empty text would make the comparison at the end pass even if the clue had been lost.
    QVERIFY(!text.empty());

    d.widget.setDrawMode(QX2EditorWidget::DrawLine);
    d.widget.setLeftTile(Wall());
    d.press(QPoint(1, 1));
    // The line along row 1 runs over the clue at (4, 1). The next move swings it to column 1,
    // which leaves that cell, so the tile and its section of the notes must both return.
    d.move(QPoint(6, 1));
    QCOMPARE(int(d.cell(4, 1).type), int(Tile::Wall));
    d.move(QPoint(1, 5));
    d.release(QPoint(1, 5));
    QCOMPARE(int(d.cell(4, 1).type), int(Tile::Clue));
    // The whole note is compared as well as the one text, so a leftover or reordered section
    // elsewhere would also fail.
    QCOMPARE(QString::fromStdString(d.widget.map->note), QString::fromStdString(note));
    QCOMPARE(d.widget.map->clueForTile(4, 1), text);
}

// Draws with Clue tiles, so the preview adds sections to the notes while it passes over clues that
// have text. In the final rectangle, columns 1 to 2 and rows 1 to 5, two new clues precede (4, 1)
// in reading order and six precede (6, 3). The old clues thus move from first and second place to
// third and eighth, and each must keep its own text.
void TestEditStepRedraw::previewKeepsTheTextOfAClueItLeaves()
{
    // As the main window keeps the notes: in steps nested in the drag's.
    DrawingWidget d;
    d.cell(4, 1) = Layer(Tile::Clue);
    d.cell(6, 3) = Layer(Tile::Clue);
    d.widget.map->setClueForTile(4, 1, "behind the wall");
    d.widget.map->setClueForTile(6, 3, "by the door");
    fixture::KeepClueSections(d.widget);
    const std::string wall = d.widget.map->clueForTile(4, 1);
    const std::string door = d.widget.map->clueForTile(6, 3);
    // The texts must differ, or a mix-up of the two sections would go unnoticed.
    QVERIFY(!wall.empty() && wall != door);
    Map start;
    start.copyFrom(d.widget.map);

    d.widget.setDrawMode(QX2EditorWidget::DrawRect);
    d.widget.setLeftTile(Layer(Tile::Clue));
    d.press(QPoint(1, 1));
    // This rectangle has (4, 1) on its top edge and (6, 3) as its corner, so both old clues are
    // drawn over before the next move leaves them.
    d.move(QPoint(6, 3));
    d.move(QPoint(2, 5));
    d.release(QPoint(2, 5));
    QCOMPARE(d.widget.map->clueForTile(4, 1), wall);
    QCOMPARE(d.widget.map->clueForTile(6, 3), door);
    QCOMPARE(int(d.cell(2, 1).type), int(Tile::Clue));

    d.widget.undo();
    QVERIFY(SameMap(*d.widget.map, start));
}

void TestEditStepRedraw::dragUndoesToItsStart_data()
{
    QTest::addColumn<Steps>("steps");
    // Whether the drag's step should keep only the cells it changed.
    QTest::addColumn<bool>("cellsOnly");

    // Both buttons get the same tile, so a row can choose the button without also changing what is
    // drawn. Everything is captured by value, because the step runs long after the row is made.
    const auto inMode = [](QX2EditorWidget::DrawMode mode, const Tile& tile, const QVector<QPoint>& cells,
                           Qt::MouseButton button = Qt::LeftButton, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        return Steps([=](DrawingWidget& d) {
            d.widget.setDrawMode(mode);
            d.widget.setLeftTile(tile);
            d.widget.setRightTile(tile);
            d.drag(cells, button, modifiers);
        });
    };
    // A tool of the test's own, hooked on the drag's moves: it writes
    // through the view's public edits and never says a cell will change.
    const auto withTool = [](const std::function<void(DrawingWidget&)>& tool) {
        // The tool runs whenever the view emits mouseInfo during the drag. The connection is cut
        // afterwards, so that later mouse activity on the widget cannot run the tool again.
        return Steps([=](DrawingWidget& d) {
            const QMetaObject::Connection hook = QObject::connect(&d.widget, &QX2EditorWidget::mouseInfo,
                                                                  [&d, tool] { tool(d); });
            d.drag({ QPoint(0, 0), QPoint(1, 0) });
            QObject::disconnect(hook);
        });
    };
    QTest::newRow("pencil") << inMode(QX2EditorWidget::DrawPencil, Layer(Tile::RedKey, Layer(Tile::Ice)),
                                      { QPoint(0, 0), QPoint(5, 0), QPoint(5, 3) })
                            << true;
    // The clue is at (4, 4), so the line along row 4 removes it, the line to (1, 9) gives it back
    // and the last one removes it again. Its section of the notes goes with it, which is more than
    // a change of cells.
    QTest::newRow("line over a clue and off it again")
        << inMode(QX2EditorWidget::DrawLine, Wall(), { QPoint(1, 4), QPoint(8, 4), QPoint(1, 9), QPoint(6, 4) })
        << false;
    QTest::newRow("line back over the cells it left")
        << inMode(QX2EditorWidget::DrawLine, Wall(), { QPoint(1, 1), QPoint(8, 1), QPoint(1, 6), QPoint(6, 2) })
        << true;
    // The second point stretches the rectangle over 12 by 11 cells, the clue among them, before it
    // shrinks to 3 by 3. The step is expected not to be a cells-only one although the final shape
    // is small.
    QTest::newRow("filled rectangle shrinking")
        << inMode(QX2EditorWidget::DrawFill, Layer(Tile::Water), { QPoint(0, 0), QPoint(11, 10), QPoint(2, 2) })
        << false;
    QTest::newRow("flood fill of more cells than a step keeps")
        << inMode(QX2EditorWidget::DrawFlood, Layer(Tile::Gravel), { QPoint(7, 7) }) << false;
    QTest::newRow("path of force floors") << inMode(QX2EditorWidget::DrawPathMaker, Layer(Tile::ForceN),
                                                    { QPoint(2, 6), QPoint(3, 6), QPoint(3, 7), QPoint(4, 7) })
                                          << true;
    // The path enters (7, 1) heading east and leaves it heading south, so the piece first laid
    // there has to be replaced within the same drag.
    QTest::newRow("track whose straight piece gives way to a curve")
        << inMode(QX2EditorWidget::DrawPathMaker, Layer(Tile::TrainTrack),
                  { QPoint(6, 1), QPoint(7, 1), QPoint(7, 2), QPoint(8, 2) })
        << true;
    QTest::newRow("wires") << inMode(QX2EditorWidget::DrawWires, Layer(Tile::Floor),
                                     { QPoint(2, 2), QPoint(3, 2), QPoint(3, 3), QPoint(2, 3) })
                           << true;
    QTest::newRow("wires with tunnels") << inMode(QX2EditorWidget::DrawWires, Layer(Tile::Floor),
                                                  { QPoint(2, 2), QPoint(3, 2), QPoint(3, 3) }, Qt::LeftButton,
                                                  Qt::ShiftModifier)
                                        << true;
    // The drag follows the wires that the test body sets at (5, 2) and (6, 2), so there is
    // something to take away.
    QTest::newRow("wires taken away") << inMode(QX2EditorWidget::DrawWires, Layer(Tile::Floor),
                                                { QPoint(5, 2), QPoint(6, 2), QPoint(6, 3) }, Qt::RightButton)
                                      << true;
    QTest::newRow("tool putting a tile away from the mouse")
        << withTool([](DrawingWidget& d) { d.widget.putTile(Wall(), 5, 5, QX2EditorWidget::CombineReplace); })
        << true;
    QTest::newRow("tool wiring a cell")
        << withTool([](DrawingWidget& d) { d.widget.addWire(d.cell(5, 2), Tile::South); }) << true;
    // The floor is reached through the walker standing on it, so the write goes to a lower layer
    // and not to the cell's own top tile as in the row above.
    QTest::newRow("tool wiring the floor under a creature")
        << withTool([](DrawingWidget& d) { d.widget.addWire(*d.cell(7, 5).below(), Tile::East); }) << false;
    // The title is not part of any cell, so the step cannot keep cells alone. The nested edit must
    // still fold into the drag, as the body expects two steps in all.
    QTest::newRow("window edit inside a drag")
        << Steps([](DrawingWidget& d) {
               d.press(QPoint(0, 3));
               d.widget.beginEdit(TesslarHistory::EditTitle);
               d.widget.map->title = "during the drag";
               d.widget.endEdit();
               d.move(QPoint(2, 3));
               d.release(QPoint(2, 3));
           })
        << false;
}

// Runs one drag on a map with one earlier step, checks how the drag's step is stored, then walks
// back and forth through the undo stack, comparing the map each time and the picture in the two
// full rounds.
void TestEditStepRedraw::dragUndoesToItsStart()
{
    QFETCH(Steps, steps);
    QFETCH(bool, cellsOnly);
    DrawingWidget d;
    Map* map = new Map;
    fixture::FillEveryMember(*map, 9);
    // These cells are set after the fill, which could otherwise overwrite them, and before setMap,
    // so they are no part of any step.
    map->mapData.tileAt(4, 4) = Layer(Tile::Clue);
    map->setClueForTile(4, 4, "under the line");
    map->mapData.tileAt(5, 2).modifier = Tile::WireE | Tile::TunnelN;
    map->mapData.tileAt(6, 2).modifier = Tile::WireW | Tile::WireS;
    map->mapData.tileAt(7, 5) = Layer(Tile::Walker, Layer(Tile::Floor), Tile::West);
    d.widget.setMap(map);
    map->unref();
    fixture::KeepClueSections(d.widget);
    // A step before the drag, which the drag's undo must leave as it was.
    d.widget.beginEdit(TesslarHistory::EditTiles);
    d.cell(9, 9) = Wall();
    d.widget.endEdit();
    Map start;
    start.copyFrom(d.widget.map);

    steps(d);
    // One step is the wall at (9, 9) and the other is the drag; a third would mean that an edit
    // nested in the drag had been pushed on its own. The drag's step is therefore at index 1.
    QCOMPARE(d.widget.undoStack->count(), 2);
    const auto* step = dynamic_cast<const MapUndoCommand*>(d.widget.undoStack->command(1));
    QVERIFY(step);
    QCOMPARE(step->keepsCellsOnly(), cellsOnly);
    Map end;
    end.copyFrom(d.widget.map);
    // A drag that changed nothing would pass all the round trips below.
    QVERIFY(!SameMap(start, end));

    // The second round shows that undo and redo leave the step itself intact and not just the map.
    for (int round = 0; round < 2; ++round) {
        d.widget.undo();
        QVERIFY(SameMap(*d.widget.map, start));
        QVERIFY(Shown(d.widget) == WholeRedraw(d.widget, 0));
        d.widget.redo();
        QVERIFY(SameMap(*d.widget.map, end));
        QVERIFY(Shown(d.widget) == WholeRedraw(d.widget, 0));
    }
    // Two undos go back past the wall at (9, 9) as well. The first redo must then bring back the
    // wall alone, which is the start state, and the second the drag.
    d.widget.undo();
    d.widget.undo();
    d.widget.redo();
    QVERIFY(SameMap(*d.widget.map, start));
    d.widget.redo();
    QVERIFY(SameMap(*d.widget.map, end));
}

void TestEditStepRedraw::screenShowsAWholeRepaint_data()
{
    QTest::addColumn<Steps>("steps");
    QTest::addColumn<int>("paintFlags");

    const int viewport = QX2EditorWidget::ShowViewport;
    const int both = viewport | QX2EditorWidget::ShowMonsterPaths;
    const Steps stroke = [](DrawingWidget& d) {
        d.widget.setLeftTile(Layer(Tile::RedKey, Layer(Tile::Ice)));
        d.drag({ QPoint(1, 1), QPoint(2, 1), QPoint(5, 3), QPoint(8, 6) });
    };
    // No button is held here, so the moves only carry the mouse over the teleports at (2, 2) and
    // (6, 5), the walker at (3, 3) and plain cells. A failed check leaves this lambda only, but Qt
    // Test still records the failure for the row.
    const Steps hover = [](DrawingWidget& d) {
        for (const QPoint& cell : { QPoint(0, 0), QPoint(2, 2), QPoint(3, 3), QPoint(9, 7), QPoint(6, 5), QPoint(1, 6) }) {
            d.move(cell);
            QVERIFY2(ScreenIsWhole(d.widget), qPrintable(QString("at (%1, %2)").arg(cell.x()).arg(cell.y())));
        }
    };
    QTest::newRow("end of a stroke") << stroke << 0;
    QTest::newRow("end of a stroke, overlays on") << stroke << both;
    // Only the stroke's own cells are redrawn, at each end of its step.
    const Steps undoRedo = [=](DrawingWidget& d) {
        stroke(d);
        // The stroke's repaints are finished before the undo; otherwise they could cover up cells
        // the undo failed to ask for. The state after the redo is checked by the test body.
        OnScreen(d.widget);
        d.widget.undo();
        QVERIFY(ScreenIsWhole(d.widget));
        d.widget.redo();
    };
    QTest::newRow("undo and redo of a stroke") << undoRedo << 0;
    QTest::newRow("undo and redo of a stroke, overlays on") << undoRedo << both;
    QTest::newRow("mouse over teleports and away") << hover << 0;
    QTest::newRow("viewport box following the mouse") << hover << viewport;
    // The repaint caused by the zoom is let through before the second hover. Left pending, it
    // could hide a place that the moving box forgot to redraw at the new scale.
    QTest::newRow("viewport box after a zoom")
        << Steps([=](DrawingWidget& d) { hover(d); d.widget.setZoom(1.5); OnScreen(d.widget); hover(d); }) << viewport;
    QTest::newRow("viewport box after its size changed")
        << Steps([=](DrawingWidget& d) {
               hover(d);
               d.widget.beginEdit(TesslarHistory::EditOptions);
               // The box changes size through a map option, with no mouse move to announce it, and
               // the second hover then moves the box at its new size.
               d.widget.map->option.view = qx2::MapOption::Viewport9x9;
               d.widget.endEdit();
               OnScreen(d.widget);
               hover(d);
           })
        << viewport;
    QTest::newRow("flood fill")
        << Steps([](DrawingWidget& d) {
               d.widget.setDrawMode(QX2EditorWidget::DrawFlood);
               d.widget.setLeftTile(Layer(Tile::Water));
               d.drag({ QPoint(4, 6) });
           })
        << viewport;
    QTest::newRow("line preview")
        << Steps([](DrawingWidget& d) {
               d.widget.setDrawMode(QX2EditorWidget::DrawLine);
               d.widget.setLeftTile(Wall());
               d.press(QPoint(1, 1));
               for (const QPoint& cell : { QPoint(8, 6), QPoint(6, 2), QPoint(3, 4) }) {
                   // Each preview is checked while the button is still down, so cells left by the
                   // previous line must already be clean on screen.
                   d.move(cell);
                   QVERIFY(ScreenIsWhole(d.widget));
               }
               d.release(QPoint(3, 4));
           })
        << viewport;
}

// Compares real screen contents, so the window has to be shown and exposed before anything is
// read. The first OnScreen call finishes the initial full paint, and its image is dropped; from
// then on the screen changes only where the steps cause a repaint.
void TestEditStepRedraw::screenShowsAWholeRepaint()
{
    QFETCH(Steps, steps);
    QFETCH(int, paintFlags);
    DrawingWidget d;
    d.cell(3, 3) = Layer(Tile::Walker, Layer(Tile::Ice), Tile::West);
    d.cell(2, 2) = Layer(Tile::RedTeleport);
    d.cell(6, 5) = Layer(Tile::RedTeleport);
    d.widget.setPaintFlag(paintFlags);
    d.widget.show();
    QVERIFY(QTest::qWaitForWindowExposed(&d.widget));
    OnScreen(d.widget);
    steps(d);
    QVERIFY(ScreenIsWhole(d.widget));
}

QTEST_MAIN(TestEditStepRedraw)
#include "tst_editstepredraw.moc"
