/*
 * Checks how a drawn tile is combined with the stack already in a map cell, and how wires are
 * added to and removed from its terrain. Place edits the cell directly and returns what happened
 * to a clue there; its mode decides how much of the old stack survives. A Stack is written from
 * the top layer down to the terrain, each layer as type, direction, a third value used here for
 * panel sides, and modifier. Most rules are rows of the place table. The last two tests go through
 * the editor widget, where the clue result becomes a signal with the cell's position.
 */
#include "drawtoolsfixture.h"

#include "tileplacement.h"

#include <QSignalSpy>
#include <QtTest>

using fixture::Mismatch;
using qx2::Tile;
using namespace TilePlacement;


class TestTilePlacement : public QObject {
    Q_OBJECT

private slots:
    void place_data();
    void place();
    void repeatedPlacement_data();
    void repeatedPlacement();
    void wires_data();
    void wires();
    void putTileSignalsClues();
    void putTileOutsideTheMapChangesNothing();
};

// Each row gives a cell, the tile drawn on it, the mode, the stack expected afterwards and the
// clue result. The comments inside group the rows by rule, and neighbouring rows often differ in
// one detail that decides the outcome.
void TestTilePlacement::place_data()
{
    QTest::addColumn<Tile>("cell");
    QTest::addColumn<Tile>("tile");
    QTest::addColumn<int>("mode");
    QTest::addColumn<Tile>("expected");
    QTest::addColumn<int>("clue");

    const uint32_t wires = Tile::WireN | Tile::WireS;
    // The clue result defaults to ClueKept, so only rows that add or remove a clue have to name
    // one.
    auto row = [](const char* name, const Tile& cell, const Tile& tile, int mode, const Tile& expected,
                  int clue = ClueKept) { QTest::newRow(name) << cell << tile << mode << expected << clue; };

    // Smart: terrain over a cell.
    row("wall drops creature and wires", Stack({ { Tile::Walker }, { Tile::Floor, 0, 0, wires } }),
        Stack({ { Tile::Wall } }), Smart, Stack({ { Tile::Wall } }));
    // The old north wire and the new south wire are joined, while the east tunnel is dropped
    // because a steel wall holds no tunnels.
    row("steel wall keeps wires not tunnels", Stack({ { Tile::Floor, 0, 0, Tile::WireN | Tile::TunnelE } }),
        Stack({ { Tile::SteelWall, 0, 0, Tile::WireS } }), Smart,
        Stack({ { Tile::SteelWall, 0, 0, Tile::WireN | Tile::WireS } }));
    // Modifiers of two wired floors are joined bit by bit: 0x01 | 0x22 = 0x23.
    row("wired floor adds to floor", Stack({ { Tile::Floor, 0, 0, 0x01 } }), Stack({ { Tile::Floor, 0, 0, 0x22 } }),
        Smart, Stack({ { Tile::Floor, 0, 0, 0x23 } }));
    // Adding wires touches the terrain only, so the creature above stays, unlike under the wall in
    // the first row.
    row("wired floor under a creature", Stack({ { Tile::Walker }, { Tile::Floor, 0, 0, 0x01 } }),
        Stack({ { Tile::Floor, 0, 0, 0x22 } }), Smart, Stack({ { Tile::Walker }, { Tile::Floor, 0, 0, 0x23 } }));
    // Ice is not a floor to add to, so the wired floor takes its place with its own 0x22.
    row("wired floor on ice", Stack({ { Tile::Ice } }), Stack({ { Tile::Floor, 0, 0, 0x22 } }), Smart,
        Stack({ { Tile::Floor, 0, 0, 0x22 } }));

    // Smart: a plain floor erases the top visible layer.
    row("erase creature under item", Stack({ { Tile::RedKey }, { Tile::Walker }, { Tile::Ice } }),
        Stack({ { Tile::Floor } }), Smart, Stack({ { Tile::RedKey }, { Tile::Ice } }));
    // What is erased depends on drawing level and not on the place in the stack. In the row above
    // the walker goes although the key lies first; here there is no creature, so the key goes.
    row("erase item", Stack({ { Tile::RedKey }, { Tile::Ice } }), Stack({ { Tile::Floor } }), Smart,
        Stack({ { Tile::Ice } }));
    // A cell is never left without terrain: erasing the last layer leaves a floor.
    row("erase terrain", Stack({ { Tile::Ice } }), Stack({ { Tile::Floor } }), Smart, Stack({ { Tile::Floor } }));

    // Smart: layers by drawing level.
    row("key replaces key", Stack({ { Tile::BlueKey }, { Tile::Floor } }), Stack({ { Tile::RedKey }, { Tile::Floor } }),
        Smart, Stack({ { Tile::RedKey }, { Tile::Floor } }));
    // A key and a ship belong to different levels, so both stay and the new one goes first. In the
    // row before, two keys share a level and the old one is replaced.
    row("key goes over ship", Stack({ { Tile::Ship }, { Tile::Floor } }), Stack({ { Tile::RedKey }, { Tile::Floor } }),
        Smart, Stack({ { Tile::RedKey }, { Tile::Ship }, { Tile::Floor } }));
    // The walker makes way for the ship, which goes on top of the key. The floor that comes with
    // the drawn ship is ignored and the water of the cell stays.
    row("creature replaces creature below item",
        Stack({ { Tile::RedKey }, { Tile::Walker }, { Tile::Water } }),
        Stack({ { Tile::Ship, Tile::East }, { Tile::Floor } }), Smart,
        Stack({ { Tile::Ship, Tile::East }, { Tile::RedKey }, { Tile::Water } }));
    row("explosion clears terrain", Stack({ { Tile::Ice } }), Stack({ { Tile::Explosion }, { Tile::Floor } }), Smart,
        Stack({ { Tile::Explosion }, { Tile::Floor } }));
    // An explosion already in the cell is replaced, so drawing it again does not deepen the stack.
    row("explosion twice", Stack({ { Tile::Explosion }, { Tile::Floor } }),
        Stack({ { Tile::Explosion }, { Tile::Floor } }), Smart, Stack({ { Tile::Explosion }, { Tile::Floor } }));

    // Smart: panels.
    row("canopy over first-release panel", Stack({ { Tile::QX1PanelSE }, { Tile::Water } }),
        Stack({ { Tile::PanelCanopy, 0, Tile::PanelN }, { Tile::Floor } }), Smart,
        Stack({ { Tile::PanelCanopy, 0, Tile::PanelN | Tile::PanelE | Tile::PanelS }, { Tile::Floor } }));
    // The panel joins the canopy where it lies, below the walker, and the ice stays. In the row
    // before, the QX1PanelSE is turned into east and south sides of a PanelCanopy, and its water
    // becomes floor.
    row("canopy merges panel below creature", Stack({ { Tile::Walker }, { Tile::PanelCanopy, 0, Tile::Canopy }, { Tile::Ice } }),
        Stack({ { Tile::PanelCanopy, 0, Tile::PanelN }, { Tile::Floor } }), Smart,
        Stack({ { Tile::Walker }, { Tile::PanelCanopy, 0, Tile::Canopy | Tile::PanelN }, { Tile::Ice } }));
    row("canopy without panel goes on top", Stack({ { Tile::Ice } }),
        Stack({ { Tile::PanelCanopy, 0, Tile::PanelW }, { Tile::Floor } }), Smart,
        Stack({ { Tile::PanelCanopy, 0, Tile::PanelW }, { Tile::Ice } }));

    // Smart: cloning machines.
    row("machine under ship", Stack({ { Tile::Ship, Tile::West }, { Tile::Floor } }), Stack({ { Tile::CloningMachine } }),
        Smart, Stack({ { Tile::Ship, Tile::West }, { Tile::CloningMachine, 0, 0, Tile::CloneArrowW } }));
    // A block takes its direction from the arrows of the machine, and both arrows stay; of south
    // and east it takes East. For the ship in the row before it is the other way round: its
    // direction sets the arrow.
    row("machine turns block", Stack({ { Tile::DirtBlock }, { Tile::Floor } }),
        Stack({ { Tile::CloningMachine, 0, 0, Tile::CloneArrowS | Tile::CloneArrowE } }), Smart,
        Stack({ { Tile::DirtBlock, Tile::East }, { Tile::CloningMachine, 0, 0, Tile::CloneArrowS | Tile::CloneArrowE } }));
    // An item cannot stand on a machine, so the machine replaces the whole cell, key included.
    row("machine on item replaces cell", Stack({ { Tile::RedKey }, { Tile::Floor } }),
        Stack({ { Tile::QX1CloningMachine } }), Smart, Stack({ { Tile::QX1CloningMachine } }));
    // The key is dropped, and the arrow N gives way to S, the direction of the new creature.
    row("creature onto machine", Stack({ { Tile::RedKey }, { Tile::CloningMachine, 0, 0, Tile::CloneArrowN } }),
        Stack({ { Tile::Walker, Tile::South }, { Tile::Floor } }), Smart,
        Stack({ { Tile::Walker, Tile::South }, { Tile::CloningMachine, 0, 0, Tile::CloneArrowS } }));
    row("block onto machine", Stack({ { Tile::CloningMachine, 0, 0, Tile::CloneArrowW } }),
        Stack({ { Tile::IceBlock }, { Tile::Floor } }), Smart,
        Stack({ { Tile::IceBlock, Tile::West }, { Tile::CloningMachine, 0, 0, Tile::CloneArrowW } }));
    // The machine does not stay under an item, so the cell becomes the drawn stack with its own
    // floor, and the walker goes too.
    row("item onto machine", Stack({ { Tile::Walker }, { Tile::CloningMachine } }),
        Stack({ { Tile::RedKey }, { Tile::Floor } }), Smart, Stack({ { Tile::RedKey }, { Tile::Floor } }));
    row("track onto machine", Stack({ { Tile::CloningMachine } }), Stack({ { Tile::TrainTrack, 0, 0, Tile::TrackEW } }),
        Smart, Stack({ { Tile::TrainTrack, 0, 0, Tile::TrackEW } }));

    // Smart: train tracks.
    row("track piece with switch", Stack({ { Tile::TrainTrack, 0, 0, Tile::TrackEW | Tile::TrackSwitch } }),
        Stack({ { Tile::TrainTrack, 0, 0, Tile::TrackNS } }), Smart,
        Stack({ { Tile::TrainTrack, 0, 0, Tile::TrackEW | Tile::TrackNS | Tile::TrackSwitch | (5u << Tile::TrackActiveShift) } }));
    // The track keeps its 0x570 and gains the direction of the ship as the side it was entered
    // from. Drawn in the opposite order, as in the next row, the track replaces the ship and the
    // wired floor.
    row("ship enters track", Stack({ { Tile::TrainTrack, 0, 0, 0x570 } }),
        Stack({ { Tile::Ship, Tile::East }, { Tile::Floor } }), Smart,
        Stack({ { Tile::Ship, Tile::East }, { Tile::TrainTrack, 0, 0, 0x570 | (Tile::East << Tile::TrackEnteredShift) } }));
    row("track under ship", Stack({ { Tile::Ship, Tile::West }, { Tile::Floor, 0, 0, Tile::WireN } }),
        Stack({ { Tile::TrainTrack, 0, 0, Tile::TrackNS } }), Smart,
        Stack({ { Tile::TrainTrack, 0, 0, Tile::TrackNS } }));
    // The switch needs an active piece. A newly drawn piece becomes the active one, 5 for TrackNS
    // in the first track row. Here no piece is new, so the lower of the two present is taken: 2
    // for TrackSW, not 5.
    row("switch without new piece keeps lowest",
        Stack({ { Tile::TrainTrack, 0, 0, Tile::TrackSW | Tile::TrackNS } }),
        Stack({ { Tile::TrainTrack, 0, 0, Tile::TrackSwitch } }), Smart,
        Stack({ { Tile::TrainTrack, 0, 0, Tile::TrackSW | Tile::TrackNS | Tile::TrackSwitch | (2u << Tile::TrackActiveShift) } }));

    // Merge.
    row("merge wires", Stack({ { Tile::Floor, 0, 0, 0x01 } }), Stack({ { Tile::Floor, 0, 0, 0x44 } }), Merge,
        Stack({ { Tile::Floor, 0, 0, 0x45 } }));
    // The same type is replaced, so the walker only turns east, and the key below it stays.
    row("merge creature keeps item", Stack({ { Tile::Walker }, { Tile::RedKey }, { Tile::Floor } }),
        Stack({ { Tile::Walker, Tile::East }, { Tile::Floor } }), Merge,
        Stack({ { Tile::Walker, Tile::East }, { Tile::RedKey }, { Tile::Floor } }));
    // Merge keeps a creature of another type below the new one, where Smart would replace it.
    row("merge other creature stays", Stack({ { Tile::Walker }, { Tile::Floor } }),
        Stack({ { Tile::Ship }, { Tile::Floor } }), Merge,
        Stack({ { Tile::Ship }, { Tile::Walker }, { Tile::Floor } }));
    // Terrain changes under the creature, which Smart would remove. Ice takes no wires, so 0x15 is
    // lost.
    row("merge terrain under creature", Stack({ { Tile::Walker }, { Tile::Floor, 0, 0, 0x15 } }),
        Stack({ { Tile::Ice } }), Merge, Stack({ { Tile::Walker }, { Tile::Ice } }));
    // The steel wall takes over the wires in the low four bits and not the tunnels in the high
    // four: 0x15 becomes 0x05.
    row("merge steel wall keeps wires", Stack({ { Tile::Walker }, { Tile::Floor, 0, 0, 0x15 } }),
        Stack({ { Tile::SteelWall } }), Merge, Stack({ { Tile::Walker }, { Tile::SteelWall, 0, 0, 0x05 } }));

    // Replace, and values that are no mode.
    row("replace drops clue", Stack({ { Tile::Clue } }), Stack({ { Tile::Floor } }), Replace, Stack({ { Tile::Floor } }),
        ClueDeleted);
    row("replace whole stack", Stack({ { Tile::Walker }, { Tile::Ice } }), Stack({ { Tile::RedKey }, { Tile::Floor } }),
        Replace, Stack({ { Tile::RedKey }, { Tile::Floor } }));
    // 7 is none of the three modes, and Place has to treat it as Smart and not reject it.
    row("unknown mode is smart", Stack({ { Tile::BlueKey }, { Tile::Floor } }), Stack({ { Tile::RedKey }, { Tile::Floor } }),
        7, Stack({ { Tile::RedKey }, { Tile::Floor } }));

    // Clues in every mode.
    for (int mode : { Smart, Merge, Replace }) {
        // The mode number in the name keeps the rows of the three rounds apart in the test report.
        const QByteArray m = QByteArray::number(mode);
        row("clue on floor " + m, Stack({ { Tile::Floor } }), Stack({ { Tile::Clue } }), mode, Stack({ { Tile::Clue } }),
            ClueAdded);
        // A clue drawn on a clue counts as kept, so the caller does not create a second one for
        // the same cell.
        row("clue on clue " + m, Stack({ { Tile::Clue } }), Stack({ { Tile::Clue } }), mode, Stack({ { Tile::Clue } }));
        // Merge alone keeps the walker here. The clue is new in all three modes, also when it ends
        // up below a creature.
        row("clue under walker " + m, Stack({ { Tile::Walker }, { Tile::Floor } }), Stack({ { Tile::Clue } }), mode,
            mode == Merge ? Stack({ { Tile::Walker }, { Tile::Clue } }) : Stack({ { Tile::Clue } }), ClueAdded);
    }
    row("erase clue", Stack({ { Tile::Clue } }), Stack({ { Tile::Floor } }), Smart, Stack({ { Tile::Floor } }),
        ClueDeleted);
    row("wall on clue", Stack({ { Tile::Clue } }), Stack({ { Tile::Wall } }), Merge, Stack({ { Tile::Wall } }),
        ClueDeleted);
}

// QFETCH makes local copies, so Place can edit the cell without touching the table.
void TestTilePlacement::place()
{
    QFETCH(Tile, cell);
    QFETCH(Tile, tile);
    QFETCH(int, mode);
    QFETCH(Tile, expected);
    QFETCH(int, clue);

    // Kept to show that Place leaves the drawn tile alone, since the same tile is usually drawn
    // into many cells.
    const Tile drawn = tile;
    QCOMPARE(int(Place(cell, tile, mode)), clue);
    QVERIFY2(cell == expected, Mismatch(cell, expected).constData());
    // Equality stops at the shorter stack; the depth must match too.
    QCOMPARE(fixture::Describe(cell), fixture::Describe(expected));
    QVERIFY2(tile == drawn, "the drawn tile changed");
}

// Placing a layer of the cell into its own cell, and many placements in a
// row that must not grow the stack.
void TestTilePlacement::repeatedPlacement_data()
{
    QTest::addColumn<int>("mode");
    QTest::newRow("smart") << int(Smart);
    QTest::newRow("merge") << int(Merge);
}

// Passes the cell, and then a layer the cell owns, as the drawn tile. Place must have taken what
// it needs from the tile before it changes or frees layers of the cell, or it would read what it
// has just altered.
void TestTilePlacement::repeatedPlacement()
{
    QFETCH(int, mode);
    Tile cell = Stack({ { Tile::Ship, Tile::East }, { Tile::RedKey }, { Tile::Floor } });
    const Tile before = cell;
    // Each round draws the whole stack onto itself. One extra layer per round would leave 50 more,
    // so the comparison below catches even slow growth.
    for (int i = 0; i < 50; ++i)
        Place(cell, cell, mode);
    QCOMPARE(fixture::Describe(cell), fixture::Describe(before));
    // The key of the cell itself goes on top, in place of the old one.
    Place(cell, *cell.lower, mode);
    // *cell.lower is the key with the floor below it. The new key goes on top, the old one below
    // the ship is removed, and the ship moves down to second place.
    const Tile expected = Stack({ { Tile::RedKey }, { Tile::Ship, Tile::East }, { Tile::Floor } });
    QCOMPARE(fixture::Describe(cell), fixture::Describe(expected));
}

void TestTilePlacement::wires_data()
{
    QTest::addColumn<Tile>("cell");
    QTest::addColumn<int>("operation"); // 0 add, 1 add with tunnel, 2 delete
    QTest::addColumn<int>("direction");
    QTest::addColumn<bool>("changed");
    QTest::addColumn<uint>("modifier");

    // The terrain starts at 0x21, tunnel east 0x20 and wire north 0x01. The walker above it makes
    // sure that the bottom layer is edited and not the top one.
    const Tile floor = Stack({ { Tile::Walker }, { Tile::Floor, 0, 0, Tile::TunnelE | Tile::WireN } });
    // The wire east, 0x02, is set and the tunnel on that side is cleared: 0x21 becomes 0x03.
    QTest::newRow("add clears tunnel") << floor << 0 << int(Tile::East) << true << uint(0x03);
    // Wire and tunnel west are set together, 0x08 and 0x80, and the other sides stay: 0x21 | 0x88
    // = 0xA9.
    QTest::newRow("add tunnel") << floor << 1 << int(Tile::West) << true << uint(0xA9);
    // Deleting clears both bits of a side. There is a tunnel east but no wire, and that still
    // counts as a change.
    QTest::newRow("delete both") << floor << 2 << int(Tile::East) << true << uint(0x01);
    // Sides run from 0 to 3. For 4 nothing may be shifted into the modifier, and the result is
    // false.
    QTest::newRow("no side 4") << floor << 0 << 4 << false << uint(0x21);
    QTest::newRow("wall has none") << Stack({ { Tile::Wall } }) << 0 << int(Tile::North) << false << uint(0);
    QTest::newRow("teleport has wires") << Stack({ { Tile::RedTeleport } }) << 0 << int(Tile::South) << true
                                        << uint(Tile::WireS);
}

void TestTilePlacement::wires()
{
    QFETCH(Tile, cell);
    QFETCH(int, operation);
    QFETCH(int, direction);
    QFETCH(bool, changed);
    QFETCH(uint, modifier);

    bool result = false;
    switch (operation) {
    case 0: result = AddWire(cell, direction); break;
    case 1: result = AddWireTunnel(cell, direction); break;
    // Every operation other than 0 and 1 deletes, which in the table is 2.
    default: result = DelWire(cell, direction); break;
    }
    QCOMPARE(result, changed);
    // bottom() reaches the terrain whatever stands above it.
    QCOMPARE(uint(cell.bottom().modifier), modifier);
}

// The calls build on each other in one cell, so their order matters: the clue is added, drawn
// again, covered by a walker and at last replaced.
void TestTilePlacement::putTileSignalsClues()
{
    fixture::DrawingWidget bound(4, 3);
    QX2EditorWidget& widget = bound.widget;
    QSignalSpy added(&widget, &QX2EditorWidget::clueAdded);
    QSignalSpy deleted(&widget, &QX2EditorWidget::clueDeleted);

    widget.putTile(Stack({ { Tile::Clue } }), 2, 1, QX2EditorWidget::CombineSmart);
    widget.putTile(Stack({ { Tile::Clue } }), 2, 1, QX2EditorWidget::CombineSmart);
    // The second clue found one already there, so two calls give a single signal.
    QCOMPARE(added.count(), 1);
    QCOMPARE(added.first(), QVariantList({ 2, 1 }));
    widget.putTile(Stack({ { Tile::Walker }, { Tile::Floor } }), 2, 1, QX2EditorWidget::CombineSmart);
    // The walker only covers the clue, which stays below it, so nothing is reported as deleted.
    // The floor drawn next with CombineReplace clears the whole stack, and the clue with it.
    QCOMPARE(deleted.count(), 0);
    widget.putTile(Stack({ { Tile::Floor } }), 2, 1, QX2EditorWidget::CombineReplace);
    QCOMPARE(deleted.count(), 1);
    QCOMPARE(deleted.first(), QVariantList({ 2, 1 }));
    QCOMPARE(added.count(), 1);
}

// The map is 4 wide and 3 high, so x = 4 and y = 3 are each the first value past the edge. putTile
// has to throw before it signals a clue for a cell that does not exist.
void TestTilePlacement::putTileOutsideTheMapChangesNothing()
{
    fixture::DrawingWidget bound(4, 3);
    QSignalSpy added(&bound.widget, &QX2EditorWidget::clueAdded);
    QVERIFY_EXCEPTION_THROWN(bound.widget.putTile(Stack({ { Tile::Clue } }), 4, 0, QX2EditorWidget::CombineSmart),
                             std::out_of_range);
    QVERIFY_EXCEPTION_THROWN(bound.widget.putTile(Stack({ { Tile::Clue } }), 0, 3, QX2EditorWidget::CombineSmart),
                             std::out_of_range);
    QCOMPARE(added.count(), 0);
}

QTEST_MAIN(TestTilePlacement)
#include "tst_tileplacement.moc"
