/*
 * Checks the predicted step of a creature with a table of small maps and expected results.
 * CheckMove() gets the map, the creature's layer and its cell, and answers with a direction or
 * MoveNone, combined with flags for trapped, destroyed and teleport. ownCell() varies the creature
 * and what it stands on, targetCell() varies the one cell ahead, and mapEdges() and
 * ownCellOutsideGrid() cover the limits of the map. stepping() then applies such results through
 * TurnCreature() and AdvanceCreature().
 */
#include "creaturemoves.h"
#include "mapdata.h"
#include "tile.h"
#include "tilestack.h"

#include <QtTest>

#include <stdexcept>

using qx2::MapData;
using qx2::MoveState;
using qx2::Tile;

namespace {

// Cells next to the creature by the direction they lie in; the rest are Floor.
using Around = QMap<int, Layers>;

// Plain ints, since the rows join a direction and flags with | and results are compared as int.
constexpr int N = Tile::North;
constexpr int E = Tile::East;
constexpr int S = Tile::South;
constexpr int W = Tile::West;
constexpr int None = qx2::MoveNone;
constexpr int Trapped = qx2::MoveTrapped;
constexpr int Destroyed = qx2::MoveDestroyed;
constexpr int Teleport = qx2::MoveTeleport;

// Indexed by direction, so North, at index 0, is one row up: y grows downwards.
constexpr int StepX[4] = { 0, 1, 0, -1 };
constexpr int StepY[4] = { -1, 0, 1, 0 };

// A plain Wall does not stop the ghost, so rows for the ghost pass SteelWall instead.
Around Surrounded(std::initializer_list<int> dirs, int type = Tile::Wall)
{
    Around around;
    for (int d : dirs)
        around[d] = { { type } };
    return around;
}

// A switch can have several pieces but one active, given by its bit number: pieces NS and SE with
// active 5 count as NS alone. An index of 6 or 7 names none of the six pieces.
uint32_t Switch(uint32_t pieces, int active)
{
    return pieces | Tile::TrackSwitch | uint32_t(active) << Tile::TrackActiveShift;
}

// The first creature layer of a cell, as the map view finds it.
const Tile* FirstCreature(const Tile& cell)
{
    for (const Tile* t = &cell; t; t = t->below()) {
        if (Tile::tileClass(t->type) == Tile::ClassCreature)
            return t;
    }
    // With no creature in the cell the top layer is returned, so the result is never null.
    return &cell;
}

}

// Needed for QFETCH. The alias matters for the next one: the comma in QMap<int, Layers> would
// split the macro's argument in two.
Q_DECLARE_METATYPE(Layers)
Q_DECLARE_METATYPE(Around)

class TestCreatureMoves : public QObject {
    Q_OBJECT

private slots:
    void ownCell_data();
    void ownCell();
    void targetCell_data();
    void targetCell();
    void mapEdges_data();
    void mapEdges();
    void ownCellOutsideGrid();
    void stepping_data();
    void stepping();
};

// The creature stands in the middle of a 3 x 3 Floor map.
void TestCreatureMoves::ownCell_data()
{
    // Listed from the top layer down; the creature need not be the top one.
    QTest::addColumn<Layers>("own");
    QTest::addColumn<Around>("around");
    QTest::addColumn<int>("expected");

    // Order of candidates by kind.
    QTest::newRow("ship forward") << Layers { { Tile::Ship, E }, { Tile::Floor } } << Around {} << E;
    // A ship tries forward, left, right, back. Facing East that is E, N, S, W; with E and N
    // walled, the third, South, is taken.
    QTest::newRow("ship east, walls east and north, goes south")
        << Layers { { Tile::Ship, E }, { Tile::Floor } } << Surrounded({ E, N }) << S;
    QTest::newRow("ship left before right")
        << Layers { { Tile::Ship, N }, { Tile::Floor } } << Surrounded({ N }) << W;
    QTest::newRow("ship back last")
        << Layers { { Tile::Ship, N }, { Tile::Floor } } << Surrounded({ N, W, E }) << S;
    QTest::newRow("ship boxed in")
        << Layers { { Tile::Ship, N }, { Tile::Floor } } << Surrounded({ N, E, S, W }) << None;
    // An ant tries left, forward, right, back: facing North that is W, N, E, S.
    QTest::newRow("ant left first") << Layers { { Tile::Ant, N }, { Tile::Floor } } << Around {} << W;
    QTest::newRow("ant then forward")
        << Layers { { Tile::Ant, N }, { Tile::Floor } } << Surrounded({ W }) << N;
    QTest::newRow("ant then right")
        << Layers { { Tile::Ant, N }, { Tile::Floor } } << Surrounded({ W, N }) << E;
    QTest::newRow("ant back last")
        << Layers { { Tile::Ant, N }, { Tile::Floor } } << Surrounded({ W, N, E }) << S;
    // A centipede begins on the other side from the ant: right, forward, left.
    QTest::newRow("centipede right first")
        << Layers { { Tile::Centipede, N }, { Tile::Floor } } << Around {} << E;
    QTest::newRow("centipede then forward")
        << Layers { { Tile::Centipede, N }, { Tile::Floor } } << Surrounded({ E }) << N;
    QTest::newRow("centipede then left")
        << Layers { { Tile::Centipede, N }, { Tile::Floor } } << Surrounded({ E, N }) << W;
    // Forward, right, left: unlike the ship, it tries the right side before the left.
    QTest::newRow("firebox forward first")
        << Layers { { Tile::FireBox, N }, { Tile::Floor } } << Around {} << N;
    QTest::newRow("firebox then right")
        << Layers { { Tile::FireBox, N }, { Tile::Floor } } << Surrounded({ N }) << E;
    QTest::newRow("firebox then left")
        << Layers { { Tile::FireBox, N }, { Tile::Floor } } << Surrounded({ N, E }) << W;
    // The ghost tries left after forward, like the ship, but it takes a steel wall to stop it.
    QTest::newRow("ghost left after forward")
        << Layers { { Tile::Ghost, N }, { Tile::Floor } } << Surrounded({ N }, Tile::SteelWall) << W;
    QTest::newRow("blue tank reverses")
        << Layers { { Tile::BlueTank, N }, { Tile::Floor } } << Surrounded({ N }) << S;
    // East and West are open here, and still no step is given.
    QTest::newRow("blue tank never turns")
        << Layers { { Tile::BlueTank, N }, { Tile::Floor } } << Surrounded({ N, S }) << None;
    QTest::newRow("bouncy ball reverses")
        << Layers { { Tile::BouncyBall, E }, { Tile::Floor } } << Surrounded({ E }) << W;
    // 5 & 3 = 1, which is East.
    QTest::newRow("direction byte above 3 uses its low bits")
        << Layers { { Tile::Ship, 5 }, { Tile::Floor } } << Around {} << E;

    // Kinds without a prediction give no step and no flag, even on a Trap.
    for (int type : { Tile::Walker, Tile::Blob, Tile::AngryTeeth, Tile::Rover, Tile::FloorMimic,
                      Tile::TimidTeeth, Tile::YellowTank, Tile::MirrorQuib, Tile::PlayerQuib })
        QTest::addRow("type %d on trap", type)
            << Layers { { type, N }, { Tile::Trap } } << Around {} << None;

    // Own terrain.
    QTest::newRow("ant on ice goes straight")
        << Layers { { Tile::Ant, N }, { Tile::Ice } } << Around {} << N;
    // On ice the ant's usual order is off: it tries forward, then back. The open West, its first
    // choice elsewhere, is not used.
    QTest::newRow("ant on ice bounces back")
        << Layers { { Tile::Ant, N }, { Tile::Ice } } << Surrounded({ N }) << S;
    QTest::newRow("ant on ice never turns")
        << Layers { { Tile::Ant, N }, { Tile::Ice } } << Surrounded({ N, S }) << None;
    // A force floor puts its own direction in place of the creature's: the ball faces North and is
    // sent East.
    QTest::newRow("ball on force east")
        << Layers { { Tile::BouncyBall, N }, { Tile::ForceE } } << Around {} << E;
    QTest::newRow("ship on force north") << Layers { { Tile::Ship, S }, { Tile::ForceN } } << Around {} << N;
    QTest::newRow("ship on force south") << Layers { { Tile::Ship, N }, { Tile::ForceS } } << Around {} << S;
    // The floor's direction is the only candidate; North, South and East are open and do not help.
    QTest::newRow("ship on blocked force west")
        << Layers { { Tile::Ship, N }, { Tile::ForceW } } << Surrounded({ W }) << None;
    QTest::newRow("ball on random force")
        << Layers { { Tile::BouncyBall, N }, { Tile::ForceRandom } } << Around {} << None;
    // Force floors do not act on the ghost: it keeps its usual order, and West follows when North
    // is steel.
    QTest::newRow("ghost on random force")
        << Layers { { Tile::Ghost, N }, { Tile::ForceRandom } } << Surrounded({ N }, Tile::SteelWall) << W;
    QTest::newRow("ghost on force east")
        << Layers { { Tile::Ghost, N }, { Tile::ForceE } } << Around {} << N;
    // The trap does not hide the step: the way the ship would go stays in the result beside the
    // flag.
    QTest::newRow("ship on trap") << Layers { { Tile::Ship, E }, { Tile::Trap } } << Around {} << (Trapped | E);
    QTest::newRow("ship on trap boxed in")
        << Layers { { Tile::Ship, E }, { Tile::Trap } } << Surrounded({ N, E, S, W }) << (Trapped | None);
    QTest::newRow("ghost on trap") << Layers { { Tile::Ghost, E }, { Tile::Trap } } << Around {} << E;
    // Flags from the creature's own cell and from the target are collected in one result.
    QTest::newRow("ship on trap onto teleport")
        << Layers { { Tile::Ship, N }, { Tile::Trap } } << Surrounded({ N }, Tile::RedTeleport)
        << (Trapped | Teleport | N);
    QTest::newRow("ship on trap onto slime")
        << Layers { { Tile::Ship, N }, { Tile::Trap } } << Surrounded({ N }, Tile::Slime)
        << (Trapped | Destroyed | N);

    // Ice corners turn the creature by the way it moves.
    QTest::newRow("IceNE moving west") << Layers { { Tile::Ship, W }, { Tile::IceNE } } << Around {} << N;
    // The corner joins North and East. Moving West turns to North, and if that is blocked the ship
    // comes back out to the East; South and West are not tried.
    QTest::newRow("IceNE moving west, north blocked")
        << Layers { { Tile::Ship, W }, { Tile::IceNE } } << Surrounded({ N }) << E;
    QTest::newRow("IceNE moving west, both blocked")
        << Layers { { Tile::Ship, W }, { Tile::IceNE } } << Surrounded({ N, E }) << None;
    QTest::newRow("IceNE moving south") << Layers { { Tile::Ship, S }, { Tile::IceNE } } << Around {} << E;
    // The same two exits in the other order: East first, then North.
    QTest::newRow("IceNE moving south, east blocked")
        << Layers { { Tile::Ship, S }, { Tile::IceNE } } << Surrounded({ E }) << N;
    // North is not one of the two directions this corner turns, so the usual order applies and
    // forward is free.
    QTest::newRow("IceNE moving north") << Layers { { Tile::Ship, N }, { Tile::IceNE } } << Around {} << N;
    QTest::newRow("IceSE moving north") << Layers { { Tile::Ship, N }, { Tile::IceSE } } << Around {} << E;
    QTest::newRow("IceSE moving west") << Layers { { Tile::Ship, W }, { Tile::IceSE } } << Around {} << S;
    QTest::newRow("IceSW moving north") << Layers { { Tile::Ship, N }, { Tile::IceSW } } << Around {} << W;
    QTest::newRow("IceSW moving east") << Layers { { Tile::Ship, E }, { Tile::IceSW } } << Around {} << S;
    QTest::newRow("IceNW moving south") << Layers { { Tile::Ship, S }, { Tile::IceNW } } << Around {} << W;
    QTest::newRow("IceNW moving east") << Layers { { Tile::Ship, E }, { Tile::IceNW } } << Around {} << N;
    QTest::newRow("ghost on ice corner") << Layers { { Tile::Ghost, W }, { Tile::IceNE } } << Around {} << W;
    // 7 has the low bits of West, 7 & 3 = 3, but is not equal to West. The corner therefore does
    // not turn it, and the usual order, which does use the low bits, goes West; a true West would
    // give North.
    QTest::newRow("ice corner compares the raw direction byte")
        << Layers { { Tile::Ship, 7 }, { Tile::IceNE } } << Around {} << W;

    // Own track: never back, and only along a piece.
    const uint32_t NS = Tile::TrackNS;
    QTest::newRow("centipede straight on track")
        << Layers { { Tile::Centipede, N }, { Tile::TrainTrack, N, 0, NS } } << Around {} << N;
    // SE joins the south side, where a creature moving North came in, to the east side. Right
    // comes first for a centipede, so East wins over going straight.
    QTest::newRow("centipede right turn on track")
        << Layers { { Tile::Centipede, N }, { Tile::TrainTrack, N, 0, NS | Tile::TrackSE } } << Around {} << E;
    // Having a piece is not enough; the target has to be free too.
    QTest::newRow("track candidate blocked ahead")
        << Layers { { Tile::Centipede, N }, { Tile::TrainTrack, N, 0, NS | Tile::TrackSE } }
        << Surrounded({ E }) << N;
    // NS is present, but index 6 lies past the last piece, 5, so no piece is active.
    QTest::newRow("switch without an active piece")
        << Layers { { Tile::Centipede, N }, { Tile::TrainTrack, N, 0, Switch(NS, 6) } } << Around {} << None;
    QTest::newRow("switch index 7")
        << Layers { { Tile::Centipede, N }, { Tile::TrainTrack, N, 0, Switch(NS, 7) } } << Around {} << None;
    QTest::newRow("switch counts only its active piece")
        << Layers { { Tile::Centipede, N }, { Tile::TrainTrack, N, 0, Switch(NS | Tile::TrackSE, 5) } }
        << Around {} << N;
    QTest::newRow("ship right turn on track")
        << Layers { { Tile::Ship, N }, { Tile::TrainTrack, N, 0, Tile::TrackSE } } << Around {} << E;
    QTest::newRow("ant left turn on track")
        << Layers { { Tile::Ant, N }, { Tile::TrainTrack, N, 0, Tile::TrackSW } } << Around {} << W;
    // Both pieces end at the north side. The ant came in from the south, where neither has an end,
    // so no way leads on.
    QTest::newRow("turns are named by the way out")
        << Layers { { Tile::Ant, N }, { Tile::TrainTrack, N, 0, Tile::TrackNW | Tile::TrackNE } }
        << Around {} << None;
    // Moving East means coming in from the west: NW leads from there to North, while NE has no
    // west end.
    QTest::newRow("ship left turn on track")
        << Layers { { Tile::Ship, E }, { Tile::TrainTrack, N, 0, Tile::TrackNE | Tile::TrackNW } }
        << Around {} << N;
    // NS would lead South, but on a track the way back is not a candidate.
    QTest::newRow("tank cannot back on track")
        << Layers { { Tile::BlueTank, N }, { Tile::TrainTrack, N, 0, NS } } << Surrounded({ N }) << None;
    // On open floor the tank only reverses; on a track it follows a bend, right before left.
    QTest::newRow("tank turns on track")
        << Layers { { Tile::BlueTank, N }, { Tile::TrainTrack, N, 0, Tile::TrackSE | Tile::TrackSW } }
        << Around {} << E;
    QTest::newRow("firebox left on track")
        << Layers { { Tile::FireBox, W }, { Tile::TrainTrack, N, 0, Tile::TrackSE } } << Around {} << S;
    // Coming in from the east, SE leads South, to its left, and NE leads North, to its right;
    // right is tried first.
    QTest::newRow("firebox right before left on track")
        << Layers { { Tile::FireBox, W }, { Tile::TrainTrack, N, 0, Tile::TrackSE | Tile::TrackNE } }
        << Around {} << N;
    // 4 has the low bits of North, yet going straight on a track does not accept it as North.
    QTest::newRow("direction byte above 3 never goes straight on track")
        << Layers { { Tile::Ship, 4 }, { Tile::TrainTrack, N, 0, NS } } << Around {} << None;
    QTest::newRow("ghost ignores track")
        << Layers { { Tile::Ghost, N }, { Tile::TrainTrack, N, 0, Tile::TrackEW } } << Around {} << N;

    // Leaving through a panel of the own cell.
    QTest::newRow("canopy panel north")
        << Layers { { Tile::PanelCanopy, N, Tile::PanelN }, { Tile::Ship, N }, { Tile::Floor } } << Around {} << W;
    // The flag names the edge that carries a panel; just that edge is closed.
    QTest::newRow("canopy panel east leaves north open")
        << Layers { { Tile::PanelCanopy, N, Tile::PanelE }, { Tile::Ship, N }, { Tile::Floor } } << Around {} << N;
    // The search for a panel covers the layers below the creature too.
    QTest::newRow("panel below the creature")
        << Layers { { Tile::Ship, N }, { Tile::PanelCanopy, N, Tile::PanelN }, { Tile::Floor } } << Around {} << W;
    QTest::newRow("QX1PanelS")
        << Layers { { Tile::QX1PanelS }, { Tile::Ship, S }, { Tile::Floor } } << Around {} << E;
    QTest::newRow("QX1PanelE")
        << Layers { { Tile::QX1PanelE }, { Tile::Ship, E }, { Tile::Floor } } << Around {} << N;
    // A tank has only forward and back to try, so a reversal means that the way ahead was closed.
    QTest::newRow("QX1PanelSE south")
        << Layers { { Tile::QX1PanelSE }, { Tile::BlueTank, S }, { Tile::Floor } } << Around {} << N;
    QTest::newRow("QX1PanelSE east")
        << Layers { { Tile::QX1PanelSE }, { Tile::BlueTank, E }, { Tile::Floor } } << Around {} << W;
    QTest::newRow("QX1PanelSE north open")
        << Layers { { Tile::QX1PanelSE }, { Tile::BlueTank, N }, { Tile::Floor } } << Around {} << N;
    // The canopy on top has no panel flags, and finding it ends the search, so the south panel
    // below it has no effect.
    QTest::newRow("only the first panel counts")
        << Layers { { Tile::PanelCanopy }, { Tile::QX1PanelS }, { Tile::Ship, S }, { Tile::Floor } }
        << Around {} << S;
    QTest::newRow("ghost passes its own panel")
        << Layers { { Tile::PanelCanopy, N, Tile::PanelN }, { Tile::Ghost, N }, { Tile::Floor } } << Around {} << N;
}

void TestCreatureMoves::ownCell()
{
    QFETCH(Layers, own);
    QFETCH(Around, around);
    QFETCH(int, expected);

    MapData grid;
    grid.resize(3, 3);
    grid.tileAt(1, 1) = Stack(own);
    // The key is the direction in which the neighbour lies: East gives (1 + 1, 1 + 0) = (2, 1).
    for (auto it = around.cbegin(); it != around.cend(); ++it)
        grid.tileAt(1 + StepX[it.key()], 1 + StepY[it.key()]) = Stack(it.value());

    // The creature may lie under a panel, so its own layer is passed, not the top of the cell.
    QCOMPARE(int(qx2::CheckMove(grid, FirstCreature(grid.tileAt(1, 1)), 1, 1)), expected);
}

// The creature stands on Floor facing the target; its other neighbours are
// steel walls, which stop every kind, so the result is the step or none.
void TestCreatureMoves::targetCell_data()
{
    QTest::addColumn<int>("creature");
    QTest::addColumn<int>("direction");
    QTest::addColumn<Layers>("target");
    QTest::addColumn<int>("expected");

    // Makes the row name from its values, so that a failure in one of the loops below can be told
    // from its neighbours.
    auto row = [](int creature, int direction, const Layers& target, int expected) {
        // Type numbers: the creature, then the target's layers from the top.
        QByteArray name = QByteArray::number(creature) + " into";
        for (const Layer& l : target)
            name += " " + QByteArray::number(l.type);
        name += QByteArray(" moving ") + "NESW"[direction];
        QTest::newRow(name.constData()) << creature << direction << target << expected;
    };

    // These stop even the ghost; the numbers 147 and 255 are treated like the two named walls.
    for (int type : { int(Tile::SteelWall), int(Tile::StyledWall), 147, 255 }) {
        row(Tile::Ship, N, { { type } }, None);
        row(Tile::Ghost, N, { { type } }, None);
    }
    for (int type : { Tile::MirrorQuib, Tile::MirrorVessany, Tile::BlueTank, Tile::YellowTank,
                      Tile::DirtBlock, Tile::IceBlock, Tile::DirectionalBlock }) {
        row(Tile::Ship, N, { { type }, { Tile::Floor } }, None);
        row(Tile::Ghost, N, { { type }, { Tile::Floor } }, None);
    }
    row(Tile::Ghost, N, { { Tile::PanelCanopy }, { Tile::DirtBlock }, { Tile::Floor } }, None);
    row(Tile::Ghost, N, { { Tile::DirtBlock }, { Tile::Water } }, None);

    // What sets the ghost apart: for each of these types the ship is stopped and the ghost passes.
    for (int type : { Tile::Wall, Tile::ToggleDoorClosed, Tile::Exit, Tile::Gravel, Tile::RedDoor,
                      Tile::BlueDoor, Tile::YellowDoor, Tile::GreenDoor, Tile::Socket, Tile::PopUpWall,
                      Tile::AppearingWall, Tile::InvisibleWall, Tile::BlueBlockWall,
                      Tile::BlueBlockFloor, Tile::Dirt, Tile::ToolThief, Tile::QX1CloningMachine,
                      Tile::CloningMachine, Tile::Clue, Tile::LogicDoorClosed, Tile::StayUpWall,
                      Tile::KeyThief }) {
        row(Tile::Ship, N, { { type } }, None);
        row(Tile::Ghost, N, { { type } }, N);
    }
    for (int type : { Tile::ToggleDoorOpen, Tile::LogicDoorOpen, Tile::PopDownWall, Tile::Ice,
                      Tile::ForceRandom, Tile::Trap, Tile::StyledFloor, Tile::NoTile })
        row(Tile::Ship, N, { { type } }, N);

    // Corner ice and revolving doors by the way they are entered.
    const struct {
        int type;
        // The two directions of movement that cannot enter. IceNE is open to the north and east,
        // so it can be entered moving South or West, but not North or East.
        int blocked[2];
    } corners[] = {
        { Tile::IceNE, { N, E } }, { Tile::IceSE, { E, S } }, { Tile::IceSW, { S, W } },
        { Tile::IceNW, { N, W } }, { Tile::RevolvingDoorSW, { N, E } },
        { Tile::RevolvingDoorNW, { E, S } }, { Tile::RevolvingDoorNE, { S, W } },
        { Tile::RevolvingDoorSE, { N, W } },
    };
    for (const auto& c : corners) {
        for (int u = 0; u < 4; ++u) {
            const bool blocked = u == c.blocked[0] || u == c.blocked[1];
            row(Tile::Ship, u, { { c.type } }, blocked ? None : u);
        }
        row(Tile::Ghost, c.blocked[0], { { c.type } }, c.blocked[0]);
    }

    for (int type : { Tile::ICQuib, Tile::ExtraICQuib, Tile::ToggleICQuib, Tile::YellowKey,
                      Tile::GreenKey, Tile::TimeBonus, Tile::TimePenalty, Tile::ToggleClock,
                      Tile::PointFlag10, Tile::PointFlag100, Tile::PointFlag1000, Tile::PointFlag2x,
                      Tile::IceCleats, Tile::MagnoShoes, Tile::FireBoots, Tile::Flippers,
                      Tile::SpeedShoes, Tile::HikingBoots, Tile::TimeBomb, Tile::Lightning,
                      Tile::BowlingBall, Tile::Helmet, Tile::RailroadSign, Tile::SteelFoil,
                      Tile::SecretEye, Tile::Bribe, Tile::Hook }) {
        row(Tile::Ant, N, { { type }, { Tile::Floor } }, None);
        row(Tile::Ghost, N, { { type }, { Tile::Floor } }, N);
    }
    row(Tile::Ant, N, { { Tile::PanelCanopy }, { Tile::Hook }, { Tile::Floor } }, None);
    // These two keys are no obstacle to the ant, unlike the yellow and green ones above.
    row(Tile::Ant, N, { { Tile::RedKey }, { Tile::Floor } }, N);
    row(Tile::Ant, N, { { Tile::BlueKey }, { Tile::Floor } }, N);
    // The reverse of the usual case: the ship may enter styled floor, as tested above, but the
    // ghost may not.
    row(Tile::Ghost, N, { { Tile::StyledFloor } }, None);

    // Entering through a panel of the target.
    row(Tile::Ship, N, { { Tile::QX1PanelS }, { Tile::Floor } }, None);
    // Moving East enters over the west edge, so the panel on the south edge is not met.
    row(Tile::Ship, E, { { Tile::QX1PanelS }, { Tile::Floor } }, E);
    row(Tile::Ship, W, { { Tile::QX1PanelE }, { Tile::Floor } }, None);
    row(Tile::Ship, N, { { Tile::QX1PanelE }, { Tile::Floor } }, N);
    row(Tile::Ship, N, { { Tile::QX1PanelSE }, { Tile::Floor } }, None);
    row(Tile::Ship, W, { { Tile::QX1PanelSE }, { Tile::Floor } }, None);
    row(Tile::Ship, S, { { Tile::QX1PanelSE }, { Tile::Floor } }, S);
    row(Tile::Ghost, N, { { Tile::QX1PanelSE }, { Tile::Floor } }, N);
    const struct {
        // The edge that has the panel; blocked is the movement that meets it from outside. A panel
        // on the south edge stops a move North.
        int flag;
        int blocked;
    } panels[] = { { Tile::PanelS, N }, { Tile::PanelW, E }, { Tile::PanelN, S }, { Tile::PanelE, W } };
    for (const auto& p : panels) {
        QTest::addRow("canopy panel %d entered moving %c", p.flag, "NESW"[p.blocked])
            << int(Tile::Ship) << p.blocked << Layers { { Tile::PanelCanopy, N, p.flag }, { Tile::Floor } }
            << None;
        // Adding 2 and keeping two bits turns the direction round: East, 1, becomes 3, and West,
        // 3, becomes 5 & 3 = 1.
        QTest::addRow("canopy panel %d entered from its far side", p.flag)
            << int(Tile::Ship) << ((p.blocked + 2) & 3)
            << Layers { { Tile::PanelCanopy, N, p.flag }, { Tile::Floor } } << ((p.blocked + 2) & 3);
    }

    // Terrain effects.
    row(Tile::Ship, N, { { Tile::Water } }, N);
    // A step that ends the creature is still a step: the direction stays in the result next to the
    // flag.
    row(Tile::Ant, N, { { Tile::Water } }, Destroyed | N);
    row(Tile::FireBox, N, { { Tile::Water } }, Destroyed | N);
    row(Tile::Ghost, N, { { Tile::Water } }, None);
    row(Tile::FireBox, N, { { Tile::Fire } }, N);
    row(Tile::Ghost, N, { { Tile::Fire } }, N);
    // Fire is an obstacle that the ant does not enter, while water, above, lets it in and destroys
    // it.
    row(Tile::Ant, N, { { Tile::Fire } }, None);
    row(Tile::Ship, N, { { Tile::Fire } }, None);
    row(Tile::Ant, N, { { Tile::Turtle } }, N);
    row(Tile::FireBox, N, { { Tile::Turtle } }, None);
    row(Tile::Ghost, N, { { Tile::Turtle } }, None);
    row(Tile::Ant, N, { { Tile::Slime } }, Destroyed | N);
    row(Tile::Ship, N, { { Tile::Slime } }, Destroyed | N);
    row(Tile::Ghost, N, { { Tile::Slime } }, N);
    row(Tile::Ant, N, { { Tile::FlameJetOn } }, Destroyed | N);
    // Slime leaves the ghost alone, the burning jet does not.
    row(Tile::Ghost, N, { { Tile::FlameJetOn } }, Destroyed | N);
    row(Tile::FireBox, N, { { Tile::FlameJetOn } }, N);
    row(Tile::Ant, N, { { Tile::FlameJetOff } }, N);

    // A track leads on only along a piece from the side it is entered by.
    const struct {
        int direction;
        // The pieces with an end on the side of entry. Moving North enters from the south, so
        // these are SE, SW and NS; NE, NW and EW do not touch that side.
        uint32_t leadsOn;
    } tracks[] = {
        { N, Tile::TrackSE | Tile::TrackSW | Tile::TrackNS },
        { E, Tile::TrackSW | Tile::TrackNW | Tile::TrackEW },
        { S, Tile::TrackNE | Tile::TrackNW | Tile::TrackNS },
        { W, Tile::TrackNE | Tile::TrackSE | Tile::TrackEW },
    };
    // Four directions by six pieces give 24 rows, and half of them lead on.
    for (const auto& t : tracks) {
        for (int k = 0; k < 6; ++k) {
            const uint32_t piece = 1u << k;
            QTest::addRow("track piece %d entered moving %c", k, "NESW"[t.direction])
                << int(Tile::Ship) << t.direction << Layers { { Tile::TrainTrack, N, 0, piece } }
                << ((t.leadsOn & piece) ? t.direction : None);
        }
    }
    QTest::newRow("empty track") << int(Tile::Ship) << N << Layers { { Tile::TrainTrack } } << None;
    // Index 5 makes NS the active piece; index 0, in the next row, makes it NE, which has no south
    // end.
    QTest::newRow("target switch active piece leads on")
        << int(Tile::Ship) << N
        << Layers { { Tile::TrainTrack, N, 0, Switch(Tile::TrackNE | Tile::TrackNS, 5) } } << N;
    QTest::newRow("target switch inactive piece does not")
        << int(Tile::Ship) << N
        << Layers { { Tile::TrainTrack, N, 0, Switch(Tile::TrackNE | Tile::TrackNS, 0) } } << None;
    QTest::newRow("ghost crosses an empty track") << int(Tile::Ghost) << N << Layers { { Tile::TrainTrack } } << N;

    // What the step lands on.
    row(Tile::Ant, N, { { Tile::RedBomb }, { Tile::Floor } }, Destroyed | N);
    row(Tile::Ant, N, { { Tile::ToggleBomb }, { Tile::Floor } }, Destroyed | N);
    row(Tile::Ghost, N, { { Tile::RedBomb }, { Tile::Floor } }, N);
    // Relies on the teleport types having consecutive numbers from red to green.
    for (int type = Tile::RedTeleport; type <= Tile::GreenTeleport; ++type)
        row(Tile::Ant, N, { { type } }, Teleport | N);
    row(Tile::Ghost, N, { { Tile::RedTeleport } }, Teleport | N);
    // Both layers of the target count: the bomb on top does not hide the teleport below.
    row(Tile::Ant, N, { { Tile::RedBomb }, { Tile::BlueTeleport } }, Destroyed | Teleport | N);
}

void TestCreatureMoves::targetCell()
{
    QFETCH(int, creature);
    QFETCH(int, direction);
    QFETCH(Layers, target);
    QFETCH(int, expected);

    MapData grid;
    grid.resize(3, 3);
    for (int d = 0; d < 4; ++d)
        grid.tileAt(1 + StepX[d], 1 + StepY[d]) = Stack(d == direction ? target : Layers { { Tile::SteelWall } });
    grid.tileAt(1, 1) = Stack({ { creature, direction }, { Tile::Floor } });

    QCOMPARE(int(qx2::CheckMove(grid, &grid.tileAt(1, 1), 1, 1)), expected);
}

void TestCreatureMoves::mapEdges_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QPoint>("at");
    QTest::addColumn<Layers>("own");
    QTest::addColumn<int>("expected");

    // Cells beyond the border count as blocked: from (1, 0) North would be y = -1, so the ship
    // takes its second choice, West.
    QTest::newRow("top edge") << QSize(3, 3) << QPoint(1, 0) << Layers { { Tile::Ship, N }, { Tile::Floor } } << W;
    QTest::newRow("top left corner") << QSize(3, 3) << QPoint(0, 0) << Layers { { Tile::Ship, N }, { Tile::Floor } } << E;
    QTest::newRow("bottom right corner")
        << QSize(3, 3) << QPoint(2, 2) << Layers { { Tile::Ship, E }, { Tile::Floor } } << N;
    QTest::newRow("bottom of a column")
        << QSize(1, 3) << QPoint(0, 2) << Layers { { Tile::BlueTank, S }, { Tile::Floor } } << N;
    QTest::newRow("single cell") << QSize(1, 1) << QPoint(0, 0) << Layers { { Tile::Ghost, N }, { Tile::Floor } } << None;
}

void TestCreatureMoves::mapEdges()
{
    QFETCH(QSize, size);
    QFETCH(QPoint, at);
    QFETCH(Layers, own);
    QFETCH(int, expected);

    MapData grid;
    grid.resize(uint8_t(size.width()), uint8_t(size.height()));
    grid.tileAt(at.x(), at.y()) = Stack(own);
    QCOMPARE(int(qx2::CheckMove(grid, &grid.tileAt(at.x(), at.y()), at.x(), at.y())), expected);
}

void TestCreatureMoves::ownCellOutsideGrid()
{
    MapData grid;
    grid.resize(3, 3);
    // A tile outside the map will do, as the cell is given by the coordinates, not by the pointer.
    const Tile ship = Stack({ { Tile::Ship, N }, { Tile::Floor } });
    // One past the right edge, left of the map, and one past the bottom: valid indexes run from 0
    // to 2.
    for (const QPoint& p : { QPoint(3, 0), QPoint(-1, 1), QPoint(1, 3) }) {
        try {
            qx2::CheckMove(grid, &ship, p.x(), p.y());
            QFAIL("no exception");
        } catch (const std::out_of_range& e) {
            QCOMPARE(e.what(), "Map index out of bounds");
        }
    }
    // A map that was not given a size has no cell at all, not even (0, 0).
    QVERIFY_EXCEPTION_THROWN(qx2::CheckMove(MapData(), &ship, 0, 0), std::out_of_range);

    // A kind without prediction is answered before the cell is looked at.
    const Tile walker = Stack({ { Tile::Walker, N }, { Tile::Floor } });
    QCOMPARE(int(qx2::CheckMove(grid, &walker, -1, 0)), None);
}

void TestCreatureMoves::stepping_data()
{
    QTest::addColumn<int>("state");
    // AdvanceCreature() gets no map, so it cannot hold the position inside one: North from (3, 0)
    // gives (3, -1).
    QTest::addColumn<QPoint>("position");
    QTest::addColumn<int>("direction");

    // From (3, 0) facing East.
    QTest::newRow("north off the top") << N << QPoint(3, -1) << N;
    // The flags have no part in the movement: destroyed, teleported or trapped, the position
    // changes by the direction alone.
    QTest::newRow("east destroyed") << (E | Destroyed) << QPoint(4, 0) << E;
    QTest::newRow("south teleport") << (S | Teleport) << QPoint(3, 1) << S;
    QTest::newRow("west trapped") << (W | Trapped) << QPoint(2, 0) << W;
    QTest::newRow("none") << None << QPoint(3, 0) << E;
    QTest::newRow("none trapped") << (None | Trapped) << QPoint(3, 0) << E;
    // No direction has this value, so it is treated like None.
    QTest::newRow("nibble 15") << 0x0F << QPoint(3, 0) << E;
}

void TestCreatureMoves::stepping()
{
    QFETCH(int, state);
    QFETCH(QPoint, position);
    QFETCH(int, direction);

    Tile creature = Stack({ { Tile::Ant, E }, { Tile::Floor } });
    qx2::TurnCreature(&creature, MoveState(state));
    QCOMPARE(int(creature.direction), direction);
    QCOMPARE(creature.lower->type, uint8_t(Tile::Floor));
    // Takes the starting cell and the state, not the creature, so it does not depend on the turn
    // made above.
    QCOMPARE(qx2::AdvanceCreature(QPoint(3, 0), MoveState(state)), position);
}

QTEST_GUILESS_MAIN(TestCreatureMoves)
#include "tst_creaturemoves.moc"
