/*
 * Drives a bound editor widget with synthetic mouse presses, moves and releases, and checks what
 * the drawing tools leave in the map, the undo stack and the emitted signals. A test first chooses
 * a tool and a left or right tile, then sends a drag, then reads back cells through the fixture.
 * The shape functions are also tested on their own, because the widget tests take their expected
 * cells from them. Tests that need a widget build their own, so no map, undo count or signal
 * passes from one test to the next.
 */
#include "drawtoolsfixture.h"

#include "drawshapes.h"
#include "mapundocommand.h"

#include <QSignalSpy>
#include <QUndoStack>
#include <QtTest>

#include <algorithm>

using fixture::DrawingWidget;
using fixture::Mismatch;
using qx2::Tile;

// QtTest keeps table columns as QVariant, so addColumn and QFETCH need this declaration for the
// enum. It has to stand at global scope and before the first table that uses the type.
Q_DECLARE_METATYPE(QX2EditorWidget::DrawMode)

namespace {

using Cells = QVector<QPoint>;

const Tile WallTile = Stack({ { Tile::Wall } });

// The cells holding a Wall, in reading order.
Cells Walls(DrawingWidget& bound)
{
    // Looks at the type of the cell's own Tile only, so a Wall that lies beneath another layer is
    // not found.
    Cells found;
    for (int y = 0; y < bound.widget.map->mapData.height; ++y) {
        for (int x = 0; x < bound.widget.map->mapData.width; ++x) {
            if (bound.cell(x, y).type == Tile::Wall)
                found << QPoint(x, y);
        }
    }
    // The row by row scan gives each cell once, so a result can be compared directly with a
    // hand-written list as long as that list is in reading order too.
    return found;
}

// The cells holding anything but a plain Floor, in reading order.
Cells Drawn(DrawingWidget& bound)
{
    Cells found;
    for (int y = 0; y < bound.widget.map->mapData.height; ++y) {
        for (int x = 0; x < bound.widget.map->mapData.width; ++x) {
            if (bound.cell(x, y) != Tile())
                found << QPoint(x, y);
        }
    }
    return found;
}

// The line from one cell to another in the order the mouse goes along it.
Cells Travelled(const QPoint& from, const QPoint& to)
{
    // DrawShapes::Line gives the same order whichever end comes first, so the list may have to be
    // turned round. From (3, 0) to (0, 3) it starts at (0, 3), which is not the start of the drag,
    // and the reversal yields (3, 0), (2, 1), (1, 2), (0, 3). A single cell already starts at its
    // own origin and stays as it is.
    Cells cells = DrawShapes::Line(from, to);
    if (cells.first() != from)
        std::reverse(cells.begin(), cells.end());
    return cells;
}

// The sections of the notes, one per Clue tile; each runs from its marker
// to the next one.
int Sections(const qx2::Map& map)
{
    // The last marker only closes the section before it, hence one less than the count: 13 markers
    // bound 12 sections. A note without any marker gives -1.
    return QByteArray::fromStdString(map.note).count("[CLUE]") - 1;
}

QVariantList Coordinates(const QPoint& cell)
{
    // Has the same shape as the argument list QSignalSpy records for a signal with x and y, so the
    // two compare with QCOMPARE.
    return { cell.x(), cell.y() };
}

// Turns a shape's cell list into the form Walls and Drawn return. The list is taken by value, so
// the caller's copy keeps its order.
Cells Sorted(Cells cells)
{
    std::sort(cells.begin(), cells.end(),
              [](const QPoint& a, const QPoint& b) { return a.y() != b.y() ? a.y() < b.y() : a.x() < b.x(); });
    // std::unique drops only neighbouring duplicates, so the sort has to come first. Duplicates do
    // occur: a rectangle of one cell lists that cell twice.
    cells.erase(std::unique(cells.begin(), cells.end()), cells.end());
    return cells;
}

}

// QtTest runs the private slots in the order declared here. A slot whose name ends in _data is not
// a test: it fills the table for the slot of the same name, which then runs once per row.
class TestDrawTools : public QObject {
    Q_OBJECT

private slots:
    void lineCells_data();
    void lineCells();
    void rectangleCells();
    void pencilClickIsOneStep();
    void pencilDragIsOneUndoStep();
    void quickPencilStroke_data();
    void quickPencilStroke();
    void combineModeFromModifiers_data();
    void combineModeFromModifiers();
    void shapesFollowTheMouse_data();
    void shapesFollowTheMouse();
    void floodFill();
    void floodFillWholeMap();
    void floodFillThatChangesNothing();
    void wires();
    void selection();
    void inspectPicksThePressCell();
    void releaseOutsideTheWidgetEndsTheDrag();
    void missedReleaseEndsTheDrag();
    void positionsOutsideTheMapAreIgnored();
    void switchDuringDrag_data();
    void switchDuringDrag();
    void outerStepSurvivesADragThatOpenedNone();
    void clueSignalsOfADrag();
};

void TestDrawTools::lineCells_data()
{
    QTest::addColumn<QPoint>("from");
    QTest::addColumn<QPoint>("to");
    QTest::addColumn<Cells>("cells");

    // The longer axis advances one cell at a time and the other is rounded. Over 5 columns y rises
    // by 2, so it passes 2, 2.4, 2.8, 3.2, 3.6, 4, which round to 2, 2, 3, 3, 4, 4. The reversed
    // row expects the same list, not a reversed one.
    const Cells shallow { { 2, 2 }, { 3, 2 }, { 4, 3 }, { 5, 3 }, { 6, 4 }, { 7, 4 } };
    QTest::newRow("shallow") << QPoint(2, 2) << QPoint(7, 4) << shallow;
    QTest::newRow("shallow backwards") << QPoint(7, 4) << QPoint(2, 2) << shallow;
    QTest::newRow("steep") << QPoint(1, 1) << QPoint(2, 4) << Cells { { 1, 1 }, { 1, 2 }, { 2, 3 }, { 2, 4 } };
    // With equal width and height x is the leading axis, so the cells come by rising x and begin
    // at the drag's end.
    QTest::newRow("diagonal is not steep") << QPoint(3, 0) << QPoint(0, 3)
                                           << Cells { { 0, 3 }, { 1, 2 }, { 2, 1 }, { 3, 0 } };
    QTest::newRow("one cell") << QPoint(4, 4) << QPoint(4, 4) << Cells { { 4, 4 } };
    QTest::newRow("vertical up") << QPoint(0, 3) << QPoint(0, 1) << Cells { { 0, 1 }, { 0, 2 }, { 0, 3 } };
}

void TestDrawTools::lineCells()
{
    QFETCH(QPoint, from);
    QFETCH(QPoint, to);
    QFETCH(Cells, cells);
    // Compares the order as well as the cells, since Travelled depends on which end the list
    // starts from.
    QCOMPARE(DrawShapes::Line(from, to), cells);
}

void TestDrawTools::rectangleCells()
{
    // Any two opposite corners will do. Here they span (1, 2) to (3, 4): first the top and bottom
    // cell of each column, then the left and right cell of the one row between, so no corner is
    // repeated.
    QCOMPARE(DrawShapes::Rectangle({ 3, 2 }, { 1, 4 }),
             Cells({ { 1, 2 }, { 1, 4 }, { 2, 2 }, { 2, 4 }, { 3, 2 }, { 3, 4 }, { 1, 3 }, { 3, 3 } }));
    // Top and bottom row coincide, so the cell is listed twice. Code that needs distinct cells
    // must remove the repeat, as Sorted does.
    QCOMPARE(DrawShapes::Rectangle({ 5, 5 }, { 5, 5 }), Cells({ { 5, 5 }, { 5, 5 } }));
    QCOMPARE(DrawShapes::FilledRectangle({ 2, 1 }, { 1, 2 }), Cells({ { 1, 1 }, { 2, 1 }, { 1, 2 }, { 2, 2 } }));
}

void TestDrawTools::pencilClickIsOneStep()
{
    DrawingWidget bound;
    bound.widget.setLeftTile(Stack({ { Tile::RedKey }, { Tile::Floor } }));
    // Counts over the whole click, so it shows that the counters are refreshed once per step and
    // not once per mouse event.
    QSignalSpy counters(&bound.widget, &QX2EditorWidget::updateCounters);
    bound.press({ 3, 3 });
    QVERIFY(bound.widget.isEditOpen());
    // The move stays in the cell the press has already drawn, and so must add neither a change nor
    // a step.
    bound.move({ 3, 3 });
    bound.release({ 3, 3 });
    QCOMPARE(fixture::Describe(bound.cell(3, 3)), fixture::Describe(Stack({ { Tile::RedKey }, { Tile::Floor } })));
    QCOMPARE(bound.widget.undoStack->count(), 1);
    QCOMPARE(counters.count(), 1);
    QVERIFY(!bound.widget.isEditOpen());
    // The click's drag is over: the next click is a step of its own.
    bound.drag({ { 4, 3 } });
    QCOMPARE(fixture::Describe(bound.cell(4, 3)), fixture::Describe(Stack({ { Tile::RedKey }, { Tile::Floor } })));
    QCOMPARE(bound.widget.undoStack->count(), 2);
}

void TestDrawTools::pencilDragIsOneUndoStep()
{
    DrawingWidget bound;
    bound.widget.setRightTile(WallTile);
    // The drag comes back to (2, 1) at its end. The second visit finds the Wall already there, and
    // all four positions still form one undo step.
    bound.drag({ { 1, 1 }, { 2, 1 }, { 2, 2 }, { 2, 1 } }, Qt::RightButton);
    QCOMPARE(Walls(bound), Cells({ { 1, 1 }, { 2, 1 }, { 2, 2 } }));
    QCOMPARE(bound.widget.undoStack->count(), 1);
    bound.widget.undo();
    QVERIFY(Walls(bound).isEmpty());
    // Moves within one cell put nothing more: the eraser takes one layer.
    // The view is never painted here, so a redraw is pending and each move
    // is still handled: it describes the cell again.
    bound.cell(5, 5) = Stack({ { Tile::RedKey }, { Tile::Walker }, { Tile::Ice } });
    // Drawing a plain Floor acts as an eraser that lifts one layer for each put. The press takes
    // the Walker; if the three moves erased again, the Ice would not survive.
    bound.widget.setLeftTile(Stack({ { Tile::Floor } }));
    bound.press({ 5, 5 });
    // Attached after the press, so only the descriptions caused by the moves are counted.
    QSignalSpy info(&bound.widget, &QX2EditorWidget::mouseInfo);
    // The offsets -1, 0 and 1 make three different positions inside one cell, so these are real
    // moves that change no cell.
    for (int i = 0; i < 3; ++i) {
        bound.sendAt(QEvent::MouseMove, DrawingWidget::centre({ 5, 5 }) + QPoint(i - 1, 1), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    }
    QCOMPARE(info.count(), 3);
    bound.release({ 5, 5 });
    QCOMPARE(fixture::Describe(bound.cell(5, 5)), fixture::Describe(Stack({ { Tile::RedKey }, { Tile::Ice } })));
}

void TestDrawTools::quickPencilStroke_data()
{
    QTest::addColumn<QPoint>("from");
    QTest::addColumn<QPoint>("to");
    QTest::addColumn<Tile>("tile");

    QTest::newRow("walls, shallow") << QPoint(1, 1) << QPoint(8, 4) << WallTile;
    QTest::newRow("walls, steep upward") << QPoint(4, 7) << QPoint(2, 0) << WallTile;
    QTest::newRow("clues along a row") << QPoint(0, 3) << QPoint(9, 3) << Stack({ { Tile::Clue } });
    QTest::newRow("clues, diagonal backwards") << QPoint(7, 6) << QPoint(1, 0) << Stack({ { Tile::Clue } });
}

// A drag reported as a press and one move far away draws what a slow
// drag over every cell between them draws, in the same order, as one
// step; the Floor eraser takes the stroke away the same way.
void TestDrawTools::quickPencilStroke()
{
    QFETCH(QPoint, from);
    QFETCH(QPoint, to);
    QFETCH(Tile, tile);

    // The same list serves as the slow drag's path, the cells expected to be drawn and the order
    // of the expected clue signals. No line in the table may cross (9, 1) or (0, 7), or the counts
    // below would be off.
    const Cells line = Travelled(from, to);
    const bool clues = tile.type == Tile::Clue;
    DrawingWidget quick;
    DrawingWidget slow;
    QList<QVariantList> reported[2];
    DrawingWidget* const bound[2] = { &quick, &slow };
    for (int i = 0; i < 2; ++i) {
        QX2EditorWidget& widget = bound[i]->widget;
        // Two clues with texts of their own, one before the line in
        // reading order and one after it.
        widget.map->mapData.tileAt(9, 1) = Stack({ { Tile::Clue } });
        widget.map->mapData.tileAt(0, 7) = Stack({ { Tile::Clue } });
        widget.map->setClueForTile(9, 1, "upper");
        widget.map->setClueForTile(0, 7, "lower");
        fixture::KeepClueSections(widget);
        // The index is captured by value because it changes with the loop, while the lists are
        // captured by reference so that both widgets fill their own entry.
        QObject::connect(&widget, &QX2EditorWidget::clueAdded,
                         [&reported, i](int x, int y) { reported[i].append({ x, y }); });
        widget.setLeftTile(tile);
    }
    // Taken after the two clues and their texts are in place and before the first press, as this
    // is the state the eraser has to bring back.
    qx2::Map start;
    start.copyFrom(quick.widget.map);

    quick.press(from);
    quick.move(to);
    quick.release(to);
    slow.press(from);
    // Starts at 1 because the press has already drawn the first cell.
    for (int i = 1; i < line.size(); ++i)
        slow.move(line[i]);
    slow.release(to);

    QCOMPARE(Drawn(quick), Sorted(line + Cells { { 9, 1 }, { 0, 7 } }));
    for (const QPoint& cell : line)
        QVERIFY2(quick.cell(cell.x(), cell.y()) == tile, Mismatch(quick.cell(cell.x(), cell.y()), tile).constData());
    // The signals must come in the order the mouse travels, which for the backward diagonal is the
    // opposite of reading order.
    QList<QVariantList> expected;
    if (clues) {
        for (const QPoint& cell : line)
            expected.append(Coordinates(cell));
    }
    QCOMPARE(reported[0], expected);
    // New sections must be inserted without moving a text to another tile. With clues along row 3,
    // ten sections come between the two, so "lower" goes from the second section to the twelfth.
    QCOMPARE(quick.widget.map->clueForTile(9, 1), std::string("upper\n"));
    QCOMPARE(quick.widget.map->clueForTile(0, 7), std::string("lower\n"));
    QCOMPARE(Sections(*quick.widget.map), 2 + (clues ? line.size() : 0));
    QCOMPARE(quick.widget.undoStack->count(), 1);

    // Equal cells would not be enough: the quick drag has to match the slow one in the whole map,
    // its signals and its single step.
    QVERIFY(fixture::SameMap(*quick.widget.map, *slow.widget.map));
    QCOMPARE(reported[1], reported[0]);
    QCOMPARE(slow.widget.undoStack->count(), 1);

    // The eraser, the other way along the same line.
    QSignalSpy deleted(&quick.widget, &QX2EditorWidget::clueDeleted);
    quick.widget.setRightTile(Stack({ { Tile::Floor } }));
    quick.press(to, Qt::RightButton);
    quick.move(from);
    quick.release(from, Qt::RightButton);
    QCOMPARE(Drawn(quick), Sorted(Cells { { 9, 1 }, { 0, 7 } }));
    // The stroke runs from the far end back, so the first clue reported as deleted is the one
    // drawn last.
    QCOMPARE(deleted.count(), clues ? line.size() : 0);
    if (clues)
        QCOMPARE(deleted.first(), Coordinates(to));
    QVERIFY(fixture::SameMap(*quick.widget.map, start));
    QCOMPARE(quick.widget.undoStack->count(), 2);

    // Takes back the eraser's step alone. The drawn line returns, which makes the map equal to the
    // slow widget's again, as that one was not erased.
    quick.widget.undo();
    QVERIFY(fixture::SameMap(*quick.widget.map, *slow.widget.map));
}

void TestDrawTools::combineModeFromModifiers_data()
{
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<Tile>("tile");
    QTest::addColumn<Tile>("expected");

    const Tile ice = Stack({ { Tile::Ice } });
    // The test cell holds a Walker on a Floor with wire bit 0x01, so a second bit tells merging
    // from replacing: merged wires give 0x03, replaced ones 0x02.
    const Tile wired = Stack({ { Tile::Floor, 0, 0, 0x02 } });
    QTest::newRow("none ice") << 0 << ice << ice;
    // Without a modifier Ice replaces the whole stack, Walker included. With Shift it replaces
    // only the floor layer, and adding Control to Shift changes nothing.
    QTest::newRow("shift ice") << int(Qt::ShiftModifier) << ice << Stack({ { Tile::Walker }, { Tile::Ice } });
    QTest::newRow("shift control ice") << int(Qt::ShiftModifier | Qt::ControlModifier) << ice
                                       << Stack({ { Tile::Walker }, { Tile::Ice } });
    QTest::newRow("none wires") << 0 << wired << Stack({ { Tile::Walker }, { Tile::Floor, 0, 0, 0x03 } });
    // Control puts the tile as it is: the Walker goes and the old wire bit is not kept.
    QTest::newRow("control wires") << int(Qt::ControlModifier) << wired << wired;
    QTest::newRow("alt is no mode") << int(Qt::AltModifier) << ice << ice;
}

void TestDrawTools::combineModeFromModifiers()
{
    QFETCH(int, modifiers);
    QFETCH(Tile, tile);
    QFETCH(Tile, expected);
    DrawingWidget bound;
    bound.cell(2, 2) = Stack({ { Tile::Walker }, { Tile::Floor, 0, 0, 0x01 } });
    bound.widget.setLeftTile(tile);
    // The table stores the modifiers as a plain int, which is turned back into the Qt flags here.
    bound.drag({ { 2, 2 } }, Qt::LeftButton, Qt::KeyboardModifiers(modifiers));
    QVERIFY2(bound.cell(2, 2) == expected, Mismatch(bound.cell(2, 2), expected).constData());
}

void TestDrawTools::shapesFollowTheMouse_data()
{
    QTest::addColumn<QX2EditorWidget::DrawMode>("mode");
    QTest::addColumn<Cells>("cells");

    // Dragged from (1, 1) over (6, 5) to (4, 3).
    QTest::newRow("line") << QX2EditorWidget::DrawLine << DrawShapes::Line({ 1, 1 }, { 4, 3 });
    // Written out by hand so that the widget is checked against something other than the shape
    // function: 4 columns by 3 rows have 10 border cells.
    QTest::newRow("rectangle") << QX2EditorWidget::DrawRect
                               << Cells { { 1, 1 }, { 2, 1 }, { 3, 1 }, { 4, 1 }, { 1, 2 }, { 4, 2 },
                                          { 1, 3 }, { 2, 3 }, { 3, 3 }, { 4, 3 } };
    QTest::newRow("filled") << QX2EditorWidget::DrawFill << DrawShapes::FilledRectangle({ 1, 1 }, { 4, 3 });
}

void TestDrawTools::shapesFollowTheMouse()
{
    QFETCH(QX2EditorWidget::DrawMode, mode);
    QFETCH(Cells, cells);
    DrawingWidget bound;
    bound.widget.setDrawMode(mode);
    bound.widget.setLeftTile(WallTile);
    bound.press({ 1, 1 });
    // Goes further out than the final corner, so the larger shape has to be taken back when the
    // mouse returns to (4, 3). Walls left over from it would show in the next check.
    bound.move({ 6, 5 });
    bound.move({ 4, 3 });
    // The shape stands in the map while the button is still down; the release must only close the
    // step and leave the cells alone.
    QCOMPARE(Walls(bound), Sorted(cells));
    bound.release({ 4, 3 });
    QCOMPARE(Walls(bound), Sorted(cells));
    QCOMPARE(bound.widget.undoStack->count(), 1);
    bound.widget.undo();
    QVERIFY(Walls(bound).isEmpty());
}

void TestDrawTools::floodFill()
{
    DrawingWidget bound(6, 4);
    // A wired floor bounds the fill like a wall: stacks must be equal.
    for (int y = 0; y < 4; ++y)
        bound.cell(2, y) = y == 3 ? Stack({ { Tile::Floor, 0, 0, Tile::WireN } }) : WallTile;
    bound.widget.setDrawMode(QX2EditorWidget::DrawFlood);
    bound.widget.setLeftTile(Stack({ { Tile::Ice } }));
    bound.press({ 0, 0 });
    bound.move({ 1, 2 });
    QCOMPARE(bound.cell(0, 0).type, uint8_t(Tile::Floor)); // nothing before the release
    bound.release({ 1, 2 });
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 6; ++x) {
            // Columns 0 and 1 hold the release cell and are filled. Column 2 is the border, Wall
            // in rows 0 to 2 and wired Floor in row 3. Columns 3 to 5 stay Floor, which shows that
            // nothing leaked through the wired cell.
            const int expected = x < 2 ? Tile::Ice : x == 2 ? (y == 3 ? Tile::Floor : Tile::Wall) : Tile::Floor;
            QCOMPARE(int(bound.cell(x, y).type), expected);
        }
    }
    QCOMPARE(bound.widget.undoStack->count(), 1);
}

void TestDrawTools::floodFillWholeMap()
{
    DrawingWidget bound(255, 255);
    // A winding corridor, one cell wide, through the whole map.
    for (int y = 1; y < 255; y += 2) {
        for (int x = 0; x < 255; ++x) {
            // Leaves one gap per wall row, at alternating ends: x = 254 for y = 1, x = 0 for y =
            // 3, and so on. The fill must therefore cross each open row in full to reach the next.
            if (x != ((y / 2) % 2 ? 0 : 254))
                bound.cell(x, y) = WallTile;
        }
    }
    QSignalSpy added(&bound.widget, &QX2EditorWidget::clueAdded);
    // floodFill is called directly here, without a mouse drag that would open the step, so the
    // test opens and closes it itself.
    bound.widget.beginEdit(TesslarHistory::EditTiles);
    bound.widget.floodFill(254, 254, Stack({ { Tile::Clue } }), QX2EditorWidget::CombineSmart);
    bound.widget.endEdit();
    // The 128 even rows are open over 255 cells and the 127 odd rows have one gap each, 32767
    // cells in all. They form a single path, so a fill that recursed from cell to cell would go
    // that deep.
    const int corridor = 128 * 255 + 127;
    QCOMPARE(added.count(), corridor);
    // The far end of the corridor, as the fill starts at (254, 254).
    QCOMPARE(bound.cell(0, 0).type, uint8_t(Tile::Clue));
    QCOMPARE(bound.cell(254, 1).type, uint8_t(Tile::Clue));
}

void TestDrawTools::floodFillThatChangesNothing()
{
    DrawingWidget bound(4, 4);
    bound.widget.setDrawMode(QX2EditorWidget::DrawFlood);
    bound.widget.setRightTile(Stack({ { Tile::Floor } }));
    qx2::Map before;
    before.copyFrom(bound.widget.map);
    bound.drag({ { 1, 1 } }, Qt::RightButton, Qt::ShiftModifier);
    QVERIFY(fixture::SameMap(before, *bound.widget.map));
    // The finished drag counts as a step even though the map is the same before and after it.
    QCOMPARE(bound.widget.undoStack->count(), 1);
}

void TestDrawTools::wires()
{
    DrawingWidget bound;
    bound.cell(6, 3) = WallTile;
    bound.widget.setDrawMode(QX2EditorWidget::DrawWires);
    // One move from (3, 3) to (4, 4): east of the first, west of the second.
    bound.drag({ { 3, 3 }, { 4, 4 }, { 5, 4 }, { 5, 3 }, { 6, 3 } });
    // Each move wires the side it leaves by and the opposite side of the cell it enters. So (5,
    // 4), entered from the west and left to the north, has W and N. The last move runs into the
    // Wall, which takes no wire, yet (5, 3) still gets its E.
    QCOMPARE(bound.cell(3, 3).modifier, uint32_t(Tile::WireE));
    QCOMPARE(bound.cell(4, 4).modifier, uint32_t(Tile::WireW | Tile::WireE));
    QCOMPARE(bound.cell(5, 4).modifier, uint32_t(Tile::WireW | Tile::WireN));
    QCOMPARE(bound.cell(5, 3).modifier, uint32_t(Tile::WireS | Tile::WireE));
    QCOMPARE(fixture::Describe(bound.cell(6, 3)), fixture::Describe(WallTile));
    QCOMPARE(bound.widget.undoStack->count(), 1);

    // Shift: wire and tunnel on the origin's side only.
    bound.drag({ { 1, 1 }, { 1, 0 } }, Qt::LeftButton, Qt::ShiftModifier);
    QCOMPARE(bound.cell(1, 1).modifier, uint32_t(Tile::WireN | Tile::TunnelN));
    QCOMPARE(bound.cell(1, 0).modifier, uint32_t(0));

    // Right button: both sides cleared, wires and tunnels alike.
    bound.cell(1, 0).modifier = Tile::WireS | Tile::TunnelS | Tile::WireE;
    bound.drag({ { 1, 1 }, { 1, 0 } }, Qt::RightButton);
    QCOMPARE(bound.cell(1, 1).modifier, uint32_t(0));
    // Only the side facing the move is cleared, so the wire to the east has to survive.
    QCOMPARE(bound.cell(1, 0).modifier, uint32_t(Tile::WireE));
    QCOMPARE(bound.widget.undoStack->count(), 3);

    // A jump over several cells is one step: only its two ends are wired.
    bound.widget.setLeftTile(WallTile);
    // Unlike the pencil, this tool does not fill in the cells a quick move skips. The left tile is
    // a Wall to show that it plays no part in wiring.
    bound.drag({ { 0, 6 }, { 4, 6 } });
    QCOMPARE(bound.cell(0, 6).modifier, uint32_t(Tile::WireE));
    QCOMPARE(bound.cell(4, 6).modifier, uint32_t(Tile::WireW));
    for (int x = 1; x < 4; ++x)
        QVERIFY(bound.cell(x, 6) == Tile());
}

void TestDrawTools::selection()
{
    DrawingWidget bound;
    bound.widget.setLeftTile(WallTile);
    QSignalSpy selected(&bound.widget, &QX2EditorWidget::hasSelection);

    // The middle button selects in any tool and draws nothing.
    bound.drag({ { 4, 3 }, { 2, 5 } }, Qt::MiddleButton);
    // The drag runs down and to the left, but the rectangle is kept normalized. A QRect made from
    // two points includes both, so this one covers 3 by 3 cells.
    QCOMPARE(bound.widget.selection, QRect(QPoint(2, 3), QPoint(4, 5)));
    QVERIFY(Walls(bound).isEmpty());
    QCOMPARE(bound.widget.undoStack->count(), 0);
    // One signal for the press and one for the move; the release reports nothing new.
    QCOMPARE(selected.count(), 2);
    QVERIFY(selected.last().first().toBool());

    // A new middle press starts anew without clearing first.
    selected.clear();
    bound.press({ 7, 7 }, Qt::MiddleButton);
    QCOMPARE(bound.widget.selection, QRect(QPoint(7, 7), QPoint(7, 7)));
    bound.release({ 7, 7 }, Qt::MiddleButton);
    QCOMPARE(selected.count(), 1);
    QVERIFY(selected.first().first().toBool());

    // A drawing press clears it.
    bound.drag({ { 0, 0 } });
    QCOMPARE(bound.widget.selection, QX2EditorWidget::SelectionNone);

    bound.widget.setDrawMode(QX2EditorWidget::DrawSelect);
    // A click without a move selects the single cell under it.
    bound.drag({ { 3, 2 } });
    QCOMPARE(bound.widget.selection, QRect(3, 2, 1, 1));
    bound.drag({ { 1, 1 }, { 5, 4 } });
    QCOMPARE(bound.widget.selection, QRect(QPoint(1, 1), QPoint(5, 4)));
    selected.clear();
    // In the select tool the right button drops the selection, and its move to a second cell must
    // not start a new one or report again.
    bound.drag({ { 5, 5 }, { 6, 6 } }, Qt::RightButton);
    QCOMPARE(bound.widget.selection, QX2EditorWidget::SelectionNone);
    QCOMPARE(selected.count(), 1);
    QCOMPARE(bound.widget.undoStack->count(), 1); // only the pencil click
}

void TestDrawTools::inspectPicksThePressCell()
{
    DrawingWidget bound;
    bound.widget.setDrawMode(QX2EditorWidget::DrawInspectTile);
    QSignalSpy picked(&bound.widget, &QX2EditorWidget::tilePicked);
    // Released in another cell on purpose: the pick goes by where the button went down, and comes
    // once for the whole drag.
    bound.drag({ { 5, 5 }, { 6, 6 } }, Qt::RightButton);
    QCOMPARE(picked.count(), 1);
    QCOMPARE(picked.first(), QVariantList({ 5, 5 }));
    QCOMPARE(bound.widget.undoStack->count(), 0);
    QVERIFY(!bound.widget.isEditOpen());
}

void TestDrawTools::releaseOutsideTheWidgetEndsTheDrag()
{
    DrawingWidget bound;
    bound.widget.setLeftTile(WallTile);
    bound.press({ 1, 1 });
    bound.move({ 2, 1 });
    // The position matches no cell, so the release draws nothing, but it still has to close the
    // step. Otherwise the next drag would join this one.
    bound.releaseAt(QPoint(-30, 500));
    QVERIFY(!bound.widget.isEditOpen());
    QCOMPARE(bound.widget.undoStack->count(), 1);
    // The next press starts a drag of its own.
    bound.drag({ { 4, 4 } });
    QCOMPARE(bound.widget.undoStack->count(), 2);
    QCOMPARE(Walls(bound), Cells({ { 1, 1 }, { 2, 1 }, { 4, 4 } }));
}

void TestDrawTools::missedReleaseEndsTheDrag()
{
    DrawingWidget bound;
    bound.widget.setDrawMode(QX2EditorWidget::DrawFlood);
    bound.widget.setLeftTile(WallTile);
    bound.press({ 1, 1 });
    bound.held = Qt::NoButton; // released where the widget did not hear it
    // The move now arrives with no button down, which is how the widget can tell that the release
    // was missed. It then finishes the drag, including the flood fill that waits for the release.
    bound.move({ 2, 1 });
    QVERIFY(!bound.widget.isEditOpen());
    QCOMPARE(bound.widget.undoStack->count(), 1);
    // The map was all Floor, so the 80 Walls are all of its cells.
    QCOMPARE(Walls(bound).size(), 80); // filled from the last cell handled
    // The next press starts a drag of its own.
    bound.widget.setLeftTile(Stack({ { Tile::Water } }));
    bound.drag({ { 3, 3 } });
    QCOMPARE(bound.widget.undoStack->count(), 2);
    QVERIFY(Walls(bound).isEmpty());
}

void TestDrawTools::positionsOutsideTheMapAreIgnored()
{
    DrawingWidget bound(4, 3);
    // A parent may stretch the widget beyond the map's cells.
    bound.widget.resize(200, 200);
    bound.widget.setLeftTile(WallTile);
    QSignalSpy info(&bound.widget, &QX2EditorWidget::mouseInfo);
    bound.sendAt(QEvent::MouseButtonPress, QPoint(60, 10), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QVERIFY(!bound.widget.isEditOpen());
    QCOMPARE(info.count(), 0);

    // Only the press is described; the moves outside reach no cell.
    bound.press({ 1, 1 });
    bound.sendAt(QEvent::MouseMove, QPoint(10, 100), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    // A negative position needs its own check: C++ integer division rounds towards zero, so -3
    // divided by the cell size gives column 0, which is inside the map.
    bound.sendAt(QEvent::MouseMove, QPoint(-3, 10), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QCOMPARE(info.count(), 1);
    QVERIFY(info.first().first().toString().startsWith("(1, 1): "));
    bound.releaseAt(QPoint(100, 100));
    QCOMPARE(Walls(bound), Cells({ { 1, 1 } }));
    QCOMPARE(bound.widget.undoStack->count(), 1);
}

void TestDrawTools::switchDuringDrag_data()
{
    QTest::addColumn<QX2EditorWidget::DrawMode>("pressed");
    QTest::addColumn<QX2EditorWidget::DrawMode>("switched");
    QTest::addColumn<int>("steps");
    QTest::addColumn<int>("picks");

    using W = QX2EditorWidget;
    // Each ordered pair of two different modes makes a row, so the 10 modes give 90.
    const W::DrawMode modes[] = { W::DrawPencil, W::DrawLine, W::DrawRect, W::DrawFill, W::DrawFlood,
                                  W::DrawPathMaker, W::DrawWires, W::DrawInspectTile, W::DrawInspectHint,
                                  W::DrawSelect };
    for (W::DrawMode pressed : modes) {
        for (W::DrawMode switched : modes) {
            if (pressed == switched)
                continue;
            const QByteArray name = QByteArray::number(pressed) + " to " + QByteArray::number(switched);
            // The comparison relies on the enum's order: the modes up to DrawWires edit the map
            // and leave one step, those after it leave none. The expected picks are 0 even when
            // the press is made with an inspect tool, as switching in mid-drag gives up the pick.
            QTest::newRow(name.constData()) << pressed << switched << (pressed <= W::DrawWires ? 1 : 0) << 0;
        }
    }
}

// A shortcut may switch the tool in the middle of a drag: the drag keeps
// its step, and no cell outside the map is touched or reported.
void TestDrawTools::switchDuringDrag()
{
    QFETCH(QX2EditorWidget::DrawMode, pressed);
    QFETCH(QX2EditorWidget::DrawMode, switched);
    QFETCH(int, steps);
    QFETCH(int, picks);

    DrawingWidget bound;
    bound.widget.setLeftTile(Stack({ { Tile::ForceW } }));
    bound.widget.setDrawMode(pressed);
    QSignalSpy picked(&bound.widget, &QX2EditorWidget::tilePicked);
    bound.press({ 2, 2 });
    bound.move({ 3, 2 });
    bound.widget.setDrawMode(switched);
    bound.move({ 3, 3 });
    bound.move({ 4, 3 });
    // Going back to the first tool before the release checks that the drag does not resume as if
    // nothing had happened, for example by picking a tile after all.
    bound.widget.setDrawMode(pressed);
    bound.move({ 4, 4 });
    bound.release({ 4, 4 });

    QVERIFY(!bound.widget.isEditOpen());
    QCOMPARE(bound.widget.undoStack->count(), steps);
    QCOMPARE(picked.count(), picks);

    // The next drag in the tool now chosen works as usual.
    bound.widget.setDrawMode(switched);
    bound.drag({ { 0, 0 }, { 1, 0 } });
    QVERIFY(!bound.widget.isEditOpen());
    // Adds the second drag's own step, if its tool edits the map. The spy has been running since
    // before the first drag, so the pick count below covers both.
    QCOMPARE(bound.widget.undoStack->count(), steps + (switched <= QX2EditorWidget::DrawWires ? 1 : 0));
    const bool picks2 = switched == QX2EditorWidget::DrawInspectTile || switched == QX2EditorWidget::DrawInspectHint;
    QCOMPARE(picked.count(), picks2 ? 1 : 0);
}

void TestDrawTools::outerStepSurvivesADragThatOpenedNone()
{
    DrawingWidget bound;
    bound.widget.setDrawMode(QX2EditorWidget::DrawSelect);
    // Stands for a step opened by other code. The press in the select tool opens none of its own,
    // so the release must not close this one, although the tool is a drawing one by then.
    bound.widget.beginEdit(TesslarHistory::EditTitle);
    bound.press({ 1, 1 });
    bound.widget.setDrawMode(QX2EditorWidget::DrawPencil);
    bound.move({ 2, 2 });
    bound.release({ 2, 2 });
    QVERIFY(bound.widget.isEditOpen());
    bound.widget.endEdit();
    QVERIFY(!bound.widget.isEditOpen());
    QCOMPARE(bound.widget.undoStack->count(), 1);

    // A drag inside an open step nests in it and closes only its own level.
    bound.widget.beginEdit(TesslarHistory::EditTiles);
    bound.widget.setLeftTile(WallTile);
    bound.drag({ { 1, 1 }, { 2, 1 } });
    QVERIFY(bound.widget.isEditOpen());
    bound.widget.endEdit();
    // The nested drag adds no step of its own: the outer step of the first part and this one make
    // two.
    QCOMPARE(bound.widget.undoStack->count(), 2);
}

void TestDrawTools::clueSignalsOfADrag()
{
    DrawingWidget bound;
    QSignalSpy added(&bound.widget, &QX2EditorWidget::clueAdded);
    QSignalSpy deleted(&bound.widget, &QX2EditorWidget::clueDeleted);
    bound.widget.setLeftTile(Stack({ { Tile::Clue } }));
    bound.drag({ { 1, 1 }, { 2, 1 }, { 3, 1 }, { 2, 1 } });
    // Three signals for four positions: coming back to (2, 1) finds a Clue there already, and that
    // is not reported again.
    QCOMPARE(added.count(), 3);
    QCOMPARE(deleted.count(), 0);

    bound.widget.setRightTile(Stack({ { Tile::Floor } }));
    // Erases two of the three clues, each reported once in the order of the drag. The count of
    // added clues must stay at 3.
    bound.drag({ { 1, 1 }, { 2, 1 } }, Qt::RightButton, Qt::ControlModifier);
    QCOMPARE(deleted.count(), 2);
    QCOMPARE(deleted.at(1), QVariantList({ 2, 1 }));
    QCOMPARE(added.count(), 3);
}

// Supplies main with the application object that has to exist before any widget is built. The
// include after it is needed because a Q_OBJECT class defined in a source file must have its moc
// output compiled in the same file.
QTEST_MAIN(TestDrawTools)
#include "tst_drawtools.moc"
