/*
 * Checks how dragging in path maker mode shapes the tiles it lays: corners, directions and
 * crossings follow the route of the mouse. turns calls the two corner functions directly, while
 * the other tests set a draw mode and a tile on a fresh DrawingWidget, drag over a list of cells
 * and compare the resulting map. A cell's final tile depends on the step into it and the step out
 * of it, so a later step can rewrite the cell before. The last two tests look at the undo stack
 * and at the texts of clues the path runs over.
 */
#include "drawtoolsfixture.h"

#include "pathmaker.h"

#include <QSignalSpy>
#include <QUndoStack>
#include <QtTest>

using fixture::DrawingWidget;
using fixture::Mismatch;
using qx2::Tile;

namespace {

using Cells = QVector<QPoint>;

// A cell and its whole stack of layers, used both to prepare the map and to state the result.
// Cells missing from an expected list are not compared.
struct CellStack {
    QPoint cell;
    Tile stack;
};
using Expected = QVector<CellStack>;

// pieces is a bit mask, so several track pieces can share one cell: TrackNS | TrackEW is a
// straight crossing.
Tile Track(uint32_t pieces)
{
    return Stack({ { Tile::TrainTrack, 0, 0, pieces } });
}

}

// Needed because CellStack is a type of this program's own. Cells does without such a line, since
// Qt already knows QPoint and handles a QVector of a known type by itself.
Q_DECLARE_METATYPE(Expected)

class TestPathMaker : public QObject {
    Q_OBJECT

private slots:
    void turns_data();
    void turns();
    void paths_data();
    void paths();
    void pathIsOneUndoStep();
    void trackOverClueKeepsOtherHints();
};

void TestPathMaker::turns_data()
{
    QTest::addColumn<int>("previous");
    QTest::addColumn<int>("next");
    QTest::addColumn<int>("ice");
    QTest::addColumn<uint>("track");

    // A corner is named after the two sides it joins: the one the path came in by and the one it
    // leaves by. Moving north enters from the south, and then going east leaves by the east, hence
    // SE. Moving west and then south joins the same two sides and gives the same corner.
    QTest::newRow("N E") << int(Tile::North) << int(Tile::East) << int(Tile::IceSE) << uint(Tile::TrackSE);
    QTest::newRow("W S") << int(Tile::West) << int(Tile::South) << int(Tile::IceSE) << uint(Tile::TrackSE);
    QTest::newRow("N W") << int(Tile::North) << int(Tile::West) << int(Tile::IceSW) << uint(Tile::TrackSW);
    QTest::newRow("E S") << int(Tile::East) << int(Tile::South) << int(Tile::IceSW) << uint(Tile::TrackSW);
    QTest::newRow("S E") << int(Tile::South) << int(Tile::East) << int(Tile::IceNE) << uint(Tile::TrackNE);
    QTest::newRow("W N") << int(Tile::West) << int(Tile::North) << int(Tile::IceNE) << uint(Tile::TrackNE);
    QTest::newRow("S W") << int(Tile::South) << int(Tile::West) << int(Tile::IceNW) << uint(Tile::TrackNW);
    QTest::newRow("E N") << int(Tile::East) << int(Tile::North) << int(Tile::IceNW) << uint(Tile::TrackNW);
    QTest::newRow("straight") << int(Tile::East) << int(Tile::East) << int(Tile::Ice) << uint(Tile::TrackEW);
    // Turning straight back joins no two neighbouring sides, so it counts as no turn: plain ice,
    // and the track piece stays as passed in.
    QTest::newRow("reverse") << int(Tile::North) << int(Tile::South) << int(Tile::Ice) << uint(Tile::TrackEW);
    // -1 stands for no previous step, which is why the directions are passed as int.
    QTest::newRow("first step") << -1 << int(Tile::South) << int(Tile::Ice) << uint(Tile::TrackEW);
}

void TestPathMaker::turns()
{
    QFETCH(int, previous);
    QFETCH(int, next);
    QFETCH(int, ice);
    QFETCH(uint, track);
    QCOMPARE(PathMaker::IceCorner(previous, next), ice);
    // The straight piece passed in stays when there is no turn.
    QCOMPARE(uint(PathMaker::TrackCurve(previous, next, Tile::TrackEW)), track);
}

void TestPathMaker::paths_data()
{
    QTest::addColumn<Tile>("drawn");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<Expected>("before"); // cells set up before the drag
    QTest::addColumn<Cells>("path");
    QTest::addColumn<Expected>("after");

    const Tile ice = Stack({ { Tile::Ice } });
    // The steps go east, east, south. Only (2, 0) is entered and left in different directions, so
    // it becomes IceSW; the last cell has no step out and stays plain ice.
    QTest::newRow("ice corners") << ice << 0 << Expected {} << Cells { { 0, 0 }, { 1, 0 }, { 2, 0 }, { 2, 1 } }
                                 << Expected { { { 0, 0 }, ice }, { { 1, 0 }, ice },
                                               { { 2, 0 }, Stack({ { Tile::IceSW } }) }, { { 2, 1 }, ice } };
    QTest::newRow("ice one cell") << ice << 0 << Expected {} << Cells { { 3, 3 } } << Expected { { { 3, 3 }, ice } };

    // The drawn tile's own direction does not count. Each cell points to the next one, so (1, 1)
    // ends up north although it was entered going east, and the last cell keeps the direction of
    // the final step.
    QTest::newRow("force floors") << Stack({ { Tile::ForceW } }) << 0 << Expected {}
                                  << Cells { { 0, 1 }, { 1, 1 }, { 1, 0 } }
                                  << Expected { { { 0, 1 }, Stack({ { Tile::ForceE } }) },
                                                { { 1, 1 }, Stack({ { Tile::ForceN } }) },
                                                { { 1, 0 }, Stack({ { Tile::ForceN } }) } };
    // Going north across a floor that pushes east turns the shared cell into ice, so that both
    // routes can slide straight through it.
    QTest::newRow("force crossing") << Stack({ { Tile::ForceS } }) << 0
                                    << Expected { { { 2, 2 }, Stack({ { Tile::ForceE } }) } }
                                    << Cells { { 2, 3 }, { 2, 2 }, { 2, 1 } }
                                    << Expected { { { 2, 3 }, Stack({ { Tile::ForceN } }) },
                                                  { { 2, 2 }, ice },
                                                  { { 2, 1 }, Stack({ { Tile::ForceN } }) } };

    // The curve and the switch of the drawn tile do not appear in the result; the pieces come from
    // the route. At (2, 1) the path arrives from the west and leaves north, giving TrackNW.
    QTest::newRow("track curve") << Track(Tile::TrackSW | Tile::TrackSwitch) << 0 << Expected {}
                                 << Cells { { 0, 1 }, { 1, 1 }, { 2, 1 }, { 2, 0 } }
                                 << Expected { { { 0, 1 }, Track(Tile::TrackEW) }, { { 1, 1 }, Track(Tile::TrackEW) },
                                               { { 2, 1 }, Track(Tile::TrackNW) }, { { 2, 0 }, Track(Tile::TrackNS) } };
    QTest::newRow("track through a track") << Track(Tile::TrackNE) << 0
                                           << Expected { { { 2, 1 }, Track(Tile::TrackNS) } }
                                           << Cells { { 1, 1 }, { 2, 1 }, { 3, 1 } }
                                           << Expected { { { 2, 1 }, Track(Tile::TrackNS | Tile::TrackEW) } };
    // The existing TrackNS is kept and the curve is added. TrackEW must not be left at (2, 1): the
    // straight piece suited to arriving there gives way to the curve once the path turns.
    QTest::newRow("track turning in a track") << Track(Tile::TrackNE) << 0
                                              << Expected { { { 2, 1 }, Track(Tile::TrackNS) } }
                                              << Cells { { 1, 1 }, { 2, 1 }, { 2, 0 } }
                                              << Expected { { { 2, 1 }, Track(Tile::TrackNS | Tile::TrackNW) },
                                                            { { 1, 1 }, Track(Tile::TrackEW) } };

    // Layers are listed from the top down, so this is a ship standing on floor. No direction is
    // given, and the drag has to supply it.
    const Tile ship = Stack({ { Tile::Ship }, { Tile::Floor } });
    const Tile south = Stack({ { Tile::Ship, Tile::South }, { Tile::Floor } });
    const Tile north = Stack({ { Tile::Ship, Tile::North }, { Tile::Floor } });
    QTest::newRow("ships south") << ship << 0 << Expected {} << Cells { { 4, 0 }, { 4, 1 }, { 4, 2 } }
                                 << Expected { { { 4, 0 }, south }, { { 4, 1 }, south }, { { 4, 2 }, south } };
    // Going back over existing ships turns them round in place; each cell must still hold one
    // ship, not a stack of two.
    QTest::newRow("ships back north") << ship << 0 << Expected { { { 4, 0 }, south }, { { 4, 1 }, south }, { { 4, 2 }, south } }
                                      << Cells { { 4, 2 }, { 4, 1 }, { 4, 0 } }
                                      << Expected { { { 4, 0 }, north }, { { 4, 1 }, north }, { { 4, 2 }, north } };
    // With Control held, the drawn stack replaces all that was in the cell: both the Walker and
    // the Ice beneath it are gone.
    QTest::newRow("replace mode") << ship << int(Qt::ControlModifier)
                                  << Expected { { { 5, 1 }, Stack({ { Tile::Walker }, { Tile::Ice } }) } }
                                  << Cells { { 5, 0 }, { 5, 1 } }
                                  << Expected { { { 5, 0 }, south }, { { 5, 1 }, south } };
    // From (0, 5) to (6, 2) is 6 columns across and 3 rows up. The longer axis decides, so the one
    // step counts as east, and cells in between, such as (3, 4), stay floor.
    QTest::newRow("jump is one step") << ship << 0 << Expected {} << Cells { { 0, 5 }, { 6, 2 } }
                                      << Expected { { { 0, 5 }, Stack({ { Tile::Ship, Tile::East }, { Tile::Floor } }) },
                                                    { { 3, 4 }, Stack({ { Tile::Floor } }) },
                                                    { { 6, 2 }, Stack({ { Tile::Ship, Tile::East }, { Tile::Floor } }) } };
    QTest::newRow("no direction") << Stack({ { Tile::RedKey }, { Tile::Floor } }) << 0 << Expected {}
                                  << Cells { { 1, 6 }, { 2, 6 } }
                                  << Expected { { { 1, 6 }, Stack({ { Tile::RedKey }, { Tile::Floor } }) },
                                                { { 2, 6 }, Stack({ { Tile::RedKey }, { Tile::Floor } }) } };
}

void TestPathMaker::paths()
{
    QFETCH(Tile, drawn);
    QFETCH(int, modifiers);
    QFETCH(Expected, before);
    QFETCH(Cells, path);
    QFETCH(Expected, after);

    DrawingWidget bound;
    for (const CellStack& c : before)
        bound.cell(c.cell.x(), c.cell.y()) = c.stack;
    bound.widget.setDrawMode(QX2EditorWidget::DrawPathMaker);
    bound.widget.setLeftTile(drawn);
    bound.drag(path, Qt::LeftButton, Qt::KeyboardModifiers(modifiers));
    for (const CellStack& c : after) {
        const Tile& got = bound.cell(c.cell.x(), c.cell.y());
        QVERIFY2(got == c.stack, (QByteArray::number(c.cell.x()) + "," + QByteArray::number(c.cell.y()) + ": "
                                  + Mismatch(got, c.stack)).constData());
    }
    // The next path starts afresh: its first step makes no corner of the
    // last step before.
    const Tile ice = Stack({ { Tile::Ice } });
    bound.widget.setLeftTile(ice);
    // A direction left over from the previous drag would show at (8, 7). After the "ice corners"
    // row, which ends going south, this step east would wrongly make it IceNE.
    bound.drag({ { 8, 7 }, { 9, 7 } });
    QVERIFY2(bound.cell(8, 7) == ice, Mismatch(bound.cell(8, 7), ice).constData());
}

void TestPathMaker::pathIsOneUndoStep()
{
    DrawingWidget bound;
    bound.widget.setDrawMode(QX2EditorWidget::DrawPathMaker);
    bound.widget.setRightTile(Stack({ { Tile::ForceN } }));
    // Copied before the drag, because undo works on the widget's own map and would leave nothing
    // to compare with.
    qx2::Map start;
    start.copyFrom(bound.widget.map);
    // The route turns twice, and later steps may rewrite cells laid earlier, yet the whole drag
    // from press to release must be a single undo step.
    bound.drag({ { 1, 1 }, { 2, 1 }, { 3, 1 }, { 3, 2 }, { 3, 3 }, { 2, 3 } }, Qt::RightButton);
    QCOMPARE(bound.widget.undoStack->count(), 1);
    bound.widget.undo();
    QVERIFY(fixture::SameMap(start, *bound.widget.map));
}

// Laying a track over a clue and on removes that clue's text and no other.
void TestPathMaker::trackOverClueKeepsOtherHints()
{
    DrawingWidget bound;
    QX2EditorWidget& widget = bound.widget;
    fixture::KeepClueSections(widget);
    const QPoint clues[] = { { 1, 0 }, { 2, 1 }, { 5, 1 }, { 3, 4 } };
    widget.setLeftTile(Stack({ { Tile::Clue } }));
    // Drawn one drag at a time before path maker mode is switched on, so each clue adds an undo
    // step of its own. Their texts are set afterwards and paired by index.
    for (const QPoint& c : clues)
        bound.drag({ c });
    const char* texts[] = { "first", "second", "third", "fourth" };
    for (int i = 0; i < 4; ++i)
        widget.map->setClueForTile(clues[i].x(), clues[i].y(), texts[i]);

    // Created once the clues are in place, so only signals caused by the track are counted.
    QSignalSpy added(&widget, &QX2EditorWidget::clueAdded);
    QSignalSpy deleted(&widget, &QX2EditorWidget::clueDeleted);
    widget.setDrawMode(QX2EditorWidget::DrawPathMaker);
    widget.setLeftTile(Track(Tile::TrackEW));
    // Runs directly below the clue at (1, 0), across the one at (2, 1), and turns south before
    // reaching (5, 1) in the same row. A text attached to the wrong clue would therefore show up
    // in the checks below.
    bound.drag({ { 0, 1 }, { 1, 1 }, { 2, 1 }, { 3, 1 }, { 3, 2 } });

    QCOMPARE(int(bound.cell(2, 1).type), int(Tile::TrainTrack));
    // Texts are set without a line break but read back with one at the end.
    QCOMPARE(widget.map->clueForTile(1, 0), std::string("first\n"));
    QCOMPARE(widget.map->clueForTile(5, 1), std::string("third\n"));
    QCOMPARE(widget.map->clueForTile(3, 4), std::string("fourth\n"));
    // Every Clue that went away was reported once more than it came back.
    QCOMPARE(deleted.count() - added.count(), 1);
    // Four clues plus one path; setting the texts directly on the map adds no step.
    QCOMPARE(widget.undoStack->count(), 5);
}

QTEST_MAIN(TestPathMaker)
#include "tst_pathmaker.moc"
