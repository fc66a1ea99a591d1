/*
 * Predicts a creature's next step. A table built at compile time says what each tile type does as
 * content of a cell and as its terrain. CheckMove makes an ordered list of directions from the
 * creature's type and the terrain it stands on, tests the neighbour cells in that order and
 * returns the first one that can be entered, together with flags. TurnCreature and AdvanceCreature
 * then apply such a state to a layer or a position, so a path is followed by repeating the three.
 */
#include "creaturemoves.h"

#include "mapdata.h"
#include "tile.h"

#include <array>
#include <initializer_list>

using qx2::MapData;
using qx2::MoveState;
using qx2::Tile;

namespace {

// What a layer anywhere in a target cell does to a creature stepping in.
enum ContentBit : uint8_t {
    ContentSolid = 0x01, // blocks every creature, a Ghost too
    ContentItem = 0x02,  // blocks all but a Ghost
    ContentBomb = 0x04,  // kills all but a Ghost
};

// What the terrain of a target cell does, before its own effects.
enum TerrainBit : uint8_t {
    TerrainSolid = 0x01, // blocks every creature, a Ghost too
    TerrainWall = 0x02,  // blocks all but a Ghost
    // Bits 4-7: the directions of travel that cannot enter (all but a Ghost).
    TerrainEntryShift = 4,
};

// One entry per tile type. The content bits count for a layer at any height of the stack, the
// terrain bits only for the bottom layer.
struct TypeMoveInfo {
    uint8_t content = 0;
    uint8_t terrain = 0;
};

using MoveTable = std::array<TypeMoveInfo, 256>;

constexpr uint8_t DirBit(int d)
{
    return uint8_t(1u << d);
}

constexpr MoveTable BuildMoveTable()
{
    MoveTable table {};
    for (int t : { Tile::MirrorQuib, Tile::MirrorVessany, Tile::BlueTank, Tile::YellowTank,
                   Tile::DirtBlock, Tile::IceBlock, Tile::DirectionalBlock })
        table[size_t(t)].content |= ContentSolid;
    // RedKey, BlueKey, RedBomb and ToggleBomb are left for creatures to pass.
    for (int t : { Tile::ICQuib, Tile::ExtraICQuib, Tile::ToggleICQuib, Tile::YellowKey,
                   Tile::GreenKey, Tile::TimeBonus, Tile::TimePenalty, Tile::ToggleClock,
                   Tile::PointFlag10, Tile::PointFlag100, Tile::PointFlag1000,
                   Tile::PointFlag2x, Tile::IceCleats, Tile::MagnoShoes, Tile::FireBoots,
                   Tile::Flippers, Tile::SpeedShoes, Tile::HikingBoots, Tile::TimeBomb,
                   Tile::Lightning, Tile::BowlingBall, Tile::Helmet, Tile::RailroadSign,
                   Tile::SteelFoil, Tile::SecretEye, Tile::Bribe, Tile::Hook })
        table[size_t(t)].content |= ContentItem;
    // Bombs get no ContentItem bit: a creature must be able to step onto one to be destroyed by
    // it.
    for (int t : { Tile::RedBomb, Tile::ToggleBomb })
        table[size_t(t)].content |= ContentBomb;

    table[Tile::SteelWall].terrain |= TerrainSolid;
    table[Tile::StyledWall].terrain |= TerrainSolid;
    // Type numbers above Hook block everything as terrain, so the table has an answer for each
    // value a type byte can hold.
    for (int t = Tile::Hook + 1; t < 256; ++t)
        table[size_t(t)].terrain |= TerrainSolid;
    for (int t : { Tile::Wall, Tile::ToggleDoorClosed, Tile::Exit, Tile::Gravel, Tile::RedDoor,
                   Tile::BlueDoor, Tile::YellowDoor, Tile::GreenDoor, Tile::Socket,
                   Tile::PopUpWall, Tile::AppearingWall, Tile::InvisibleWall,
                   Tile::BlueBlockWall, Tile::BlueBlockFloor, Tile::Dirt, Tile::ToolThief,
                   Tile::QX1CloningMachine, Tile::CloningMachine, Tile::Clue,
                   Tile::LogicDoorClosed, Tile::StayUpWall, Tile::KeyThief })
        table[size_t(t)].terrain |= TerrainWall;

    struct Entry {
        int type;
        uint8_t blocked;
    };
    // The blocked directions are directions of travel, not edges. IceNE stops travel north (bit 0)
    // and east (bit 1), which makes 0x03, stored as 0x30 in the upper half of the byte.
    for (Entry e : { Entry { Tile::IceNE, uint8_t(DirBit(Tile::North) | DirBit(Tile::East)) },
                     Entry { Tile::IceSE, uint8_t(DirBit(Tile::East) | DirBit(Tile::South)) },
                     Entry { Tile::IceSW, uint8_t(DirBit(Tile::South) | DirBit(Tile::West)) },
                     Entry { Tile::IceNW, uint8_t(DirBit(Tile::North) | DirBit(Tile::West)) },
                     Entry { Tile::RevolvingDoorSW, uint8_t(DirBit(Tile::North) | DirBit(Tile::East)) },
                     Entry { Tile::RevolvingDoorNW, uint8_t(DirBit(Tile::East) | DirBit(Tile::South)) },
                     Entry { Tile::RevolvingDoorNE, uint8_t(DirBit(Tile::South) | DirBit(Tile::West)) },
                     Entry { Tile::RevolvingDoorSE, uint8_t(DirBit(Tile::North) | DirBit(Tile::West)) } })
        table[size_t(e.type)].terrain |= uint8_t(e.blocked << TerrainEntryShift);
    return table;
}

constexpr MoveTable MoveInfo = BuildMoveTable();

// By direction of travel.
constexpr int StepX[4] = { 0, 1, 0, -1 };
// Rows count downwards, so north is a step of -1.
constexpr int StepY[4] = { -1, 0, 1, 0 };
constexpr uint8_t PanelOnEdge[4] = { Tile::PanelN, Tile::PanelE, Tile::PanelS, Tile::PanelW };
// The track pieces that lead on from a cell entered in that direction.
constexpr uint32_t TrackEntered[4] = {
    Tile::TrackSE | Tile::TrackSW | Tile::TrackNS,
    Tile::TrackSW | Tile::TrackNW | Tile::TrackEW,
    Tile::TrackNE | Tile::TrackNW | Tile::TrackNS,
    Tile::TrackNE | Tile::TrackSE | Tile::TrackEW,
};
// By the direction a creature leaves its own track in.
constexpr uint32_t TrackStraight[4] = { Tile::TrackNS, Tile::TrackEW, Tile::TrackNS, Tile::TrackEW };
// Both turn tables are indexed by the new direction, not the old one. A creature heading west that
// turns right leaves north, and TrackRightTurn[0] asks for TrackNE, the piece joining the east
// edge it came in by to the north edge.
constexpr uint32_t TrackRightTurn[4] = { Tile::TrackNE, Tile::TrackSE, Tile::TrackSW, Tile::TrackNW };
constexpr uint32_t TrackLeftTurn[4] = { Tile::TrackNW, Tile::TrackNE, Tile::TrackSE, Tile::TrackSW };

// Up to four directions in the order they are tried.
struct Candidates {
    uint8_t dir[4] = {};
    int count = 0;

    // Replaces the whole list, so terrain can overrule the order chosen for the creature's type.
    // There is room for four directions and no check for more.
    void set(std::initializer_list<int> dirs)
    {
        count = 0;
        for (int d : dirs)
            dir[count++] = uint8_t(d);
    }
};

struct CellScan {
    const Tile* terrain;
    const Tile* panel = nullptr; // first panel from the top
    uint8_t content = 0;         // ContentBit of every layer
};

// Walks from the top layer to the bottom one. The last layer visited is the terrain, and content
// bits add up over the whole stack, including the terrain's own type.
CellScan ScanCell(const Tile& top)
{
    CellScan scan { &top };
    for (const Tile* t = &top; t; t = t->below()) {
        scan.terrain = t;
        scan.content |= MoveInfo[t->type].content;
        if (!scan.panel && Tile::tileClass(t->type) == Tile::ClassPanel)
            scan.panel = t;
    }
    return scan;
}

// Tests the edge of the creature's own cell that it would cross. Only the topmost panel is looked
// at.
bool PanelBlocksLeaving(const Tile* panel, int u)
{
    if (!panel)
        return false;
    switch (panel->type) {
    case Tile::QX1PanelS:
        return u == Tile::South;
    case Tile::QX1PanelE:
        return u == Tile::East;
    case Tile::QX1PanelSE:
        return u == Tile::East || u == Tile::South;
    case Tile::PanelCanopy:
        return panel->tileFlags & PanelOnEdge[u];
    default:
        return false;
    }
}

// Tests the edge of the target cell facing the creature, which is opposite to the direction of
// travel: going north (0) crosses the south edge, (0 + 2) & 3 = 2.
bool PanelBlocksEntering(const Tile* panel, int u)
{
    if (!panel)
        return false;
    switch (panel->type) {
    case Tile::QX1PanelS:
        return u == Tile::North;
    case Tile::QX1PanelE:
        return u == Tile::West;
    case Tile::QX1PanelSE:
        return u == Tile::North || u == Tile::West;
    case Tile::PanelCanopy:
        return panel->tileFlags & PanelOnEdge[(u + 2) & 3];
    default:
        return false;
    }
}

// A switch counts only its active piece; index 6 and 7 select none.
uint32_t UsablePieces(const Tile& track)
{
    if (!(track.modifier & Tile::TrackSwitch))
        return track.modifier & Tile::TrackPieceMask;
    const uint32_t active = (track.modifier & Tile::TrackActiveMask) >> Tile::TrackActiveShift;
    // The result has the same form as the piece mask, one bit per piece: active number 2 gives
    // 0x04.
    return active < 6 ? 1u << active : 0;
}

// The raw direction byte is compared for straight on, so a byte above 3
// never goes straight on a track.
bool TrackLeadsOn(uint32_t pieces, uint8_t d, int c)
{
    if (c == d)
        return pieces & TrackStraight[c];
    if (c == ((d + 1) & 3))
        return pieces & TrackRightTurn[c];
    if (c == ((d + 3) & 3))
        return pieces & TrackLeftTurn[c];
    return false;
}

// The direction fills the low four bits and the flags lie above them: MoveNone with MoveTrapped is
// 0x14.
MoveState Result(int nibble, unsigned flags)
{
    return MoveState(unsigned(nibble) | flags);
}

}

MoveState qx2::CheckMove(const MapData& grid, const Tile* creature, int x, int y)
{
    const uint8_t type = creature->type;
    const bool ghost = type == Tile::Ghost;
    const uint8_t d = creature->direction;
    // Only the low two bits of the direction byte count here, so 5 acts as east: F is 1, R is 2, B
    // is 3 and L is 0.
    const int F = d & 3;
    const int R = (d + 1) & 3;
    const int B = (d + 2) & 3;
    const int L = (d + 3) & 3;

    Candidates list;
    // The order is the creature's habit: an Ant tries its left side first, a Centipede its right.
    // BlueTank and BouncyBall never turn sideways by themselves; they go on or reverse.
    switch (type) {
    case Tile::Ship:
    case Tile::Ghost:
        list.set({ F, L, R, B });
        break;
    case Tile::Ant:
        list.set({ L, F, R, B });
        break;
    case Tile::Centipede:
        list.set({ R, F, L, B });
        break;
    case Tile::FireBox:
        list.set({ F, R, L, B });
        break;
    case Tile::BlueTank:
    case Tile::BouncyBall:
        list.set({ F, B });
        break;
    default:
        return MoveNone;
    }

    const CellScan own = ScanCell(grid.tileAt(x, y));
    unsigned flags = 0;
    // A Ghost keeps its own order on every terrain and is never marked as trapped.
    if (!ghost) {
        switch (own.terrain->type) {
        case Tile::Ice:
            list.set({ F, B });
            break;
        // A force floor leaves a single choice. If that way is blocked the result is MoveNone,
        // with no other direction tried.
        case Tile::ForceN:
            list.set({ Tile::North });
            break;
        case Tile::ForceE:
            list.set({ Tile::East });
            break;
        case Tile::ForceS:
            list.set({ Tile::South });
            break;
        case Tile::ForceW:
            list.set({ Tile::West });
            break;
        case Tile::ForceRandom:
            return MoveNone;
        case Tile::Trap:
            // The list stays, so the state still tells which way the creature would go, with the
            // flag added.
            flags |= MoveTrapped;
            break;
        // The first choice follows the curve and the second goes back the way the creature came.
        // Moving west onto IceNE tries north, then east. A direction that does not fit the curve
        // keeps the type's own order.
        case Tile::IceNE:
            if (d == Tile::West)
                list.set({ Tile::North, Tile::East });
            else if (d == Tile::South)
                list.set({ Tile::East, Tile::North });
            break;
        case Tile::IceSE:
            if (d == Tile::North)
                list.set({ Tile::East, Tile::South });
            else if (d == Tile::West)
                list.set({ Tile::South, Tile::East });
            break;
        case Tile::IceSW:
            if (d == Tile::North)
                list.set({ Tile::West, Tile::South });
            else if (d == Tile::East)
                list.set({ Tile::South, Tile::West });
            break;
        case Tile::IceNW:
            if (d == Tile::South)
                list.set({ Tile::West, Tile::North });
            else if (d == Tile::East)
                list.set({ Tile::North, Tile::West });
            break;
        case Tile::TrainTrack: {
            // Never back on a track.
            Candidates turns;
            if (type == Tile::Ship)
                turns.set({ F, L, R });
            else if (type == Tile::Ant)
                turns.set({ L, F, R });
            else if (type == Tile::Centipede)
                turns.set({ R, F, L });
            else
                turns.set({ F, R, L });
            // Filtering keeps the order of the turns. A Ship heading east on a lone TrackSW fails
            // straight on (TrackEW) and left (TrackNW), but right needs TrackSW, so south is all
            // that remains. If no piece fits, the list is empty and the result is MoveNone.
            const uint32_t pieces = UsablePieces(*own.terrain);
            list.count = 0;
            for (int i = 0; i < turns.count; ++i) {
                if (TrackLeadsOn(pieces, d, turns.dir[i]))
                    list.dir[list.count++] = turns.dir[i];
            }
            break;
        }
        default:
            break;
        }
    }

    for (int i = 0; i < list.count; ++i) {
        const int u = list.dir[i];
        if (!ghost && PanelBlocksLeaving(own.panel, u))
            continue;
        const int nx = x + StepX[u];
        const int ny = y + StepY[u];
        // The edge of the map acts as a wall. The test must come before tileAt, which throws for
        // cells outside the grid.
        if (nx < 0 || nx >= grid.width || ny < 0 || ny >= grid.height)
            continue;

        const CellScan target = ScanCell(grid.tileAt(nx, ny));
        const uint8_t tt = target.terrain->type;
        const TypeMoveInfo& terrain = MoveInfo[tt];
        if ((terrain.terrain & TerrainSolid) || (target.content & ContentSolid))
            continue;
        // The entry bits are matched by direction of travel: going east gives 0x02, shifted to
        // 0x20, which is set in the 0x30 of IceNE.
        if (!ghost
            && ((terrain.terrain & TerrainWall)
                || (terrain.terrain & (DirBit(u) << TerrainEntryShift))))
            continue;
        // A Ghost passes over items but is stopped by StyledFloor; for the other creatures it is
        // the other way round.
        if (ghost ? tt == Tile::StyledFloor : (target.content & ContentItem) != 0)
            continue;
        if (!ghost && PanelBlocksEntering(target.panel, u))
            continue;

        // Each direction starts again from the flags of the creature's own cell, where only
        // MoveTrapped can be set.
        unsigned stepFlags = flags;
        bool blocked = false;
        // Terrain whose effect depends on the creature. A blocked cell sends the search on to the
        // next direction, while a deadly one is still entered and ends the search with
        // MoveDestroyed. Water stops a Ghost, carries a Ship and destroys the rest.
        switch (tt) {
        case Tile::Water:
            if (ghost)
                blocked = true;
            else if (type != Tile::Ship)
                stepFlags |= MoveDestroyed;
            break;
        case Tile::Fire:
            blocked = !ghost && type != Tile::FireBox;
            break;
        case Tile::Turtle:
            blocked = ghost || type == Tile::FireBox;
            break;
        case Tile::Slime:
            // Taken at once: bombs and teleports are not looked at.
            return Result(u, ghost ? stepFlags : stepFlags | MoveDestroyed);
        // Deadly to a Ghost as well; only a FireBox comes through unharmed.
        case Tile::FlameJetOn:
            if (type != Tile::FireBox)
                stepFlags |= MoveDestroyed;
            break;
        case Tile::TrainTrack:
            // At least one usable piece must have an end at the edge being crossed. A switch set
            // to another piece therefore blocks the way.
            blocked = !ghost && !(UsablePieces(*target.terrain) & TrackEntered[u]);
            break;
        default:
            break;
        }
        if (blocked)
            continue;

        if (!ghost && (target.content & ContentBomb))
            stepFlags |= MoveDestroyed;
        // This range test needs the teleport types to be numbered in one run from RedTeleport to
        // GreenTeleport. The flag can appear together with MoveDestroyed.
        if (tt >= Tile::RedTeleport && tt <= Tile::GreenTeleport)
            stepFlags |= MoveTeleport;
        return Result(u, stepFlags);
    }
    // The trap flag survives even when no direction is open.
    return Result(MoveNone, flags);
}

// MoveNone is above West, so it falls through and the old direction stays. The flags are masked
// off and have no effect here.
void qx2::TurnCreature(Tile* creature, MoveState state)
{
    const int nibble = state & MoveDirectionMask;
    if (nibble <= Tile::West)
        creature->direction = uint8_t(nibble);
}

// Moves by the direction alone: the state 0x11, trapped and facing east, still gives the cell to
// the east. A caller that wants to stop at traps, teleports or destruction must test the flags
// itself.
QPoint qx2::AdvanceCreature(const QPoint& position, MoveState state)
{
    const int nibble = state & MoveDirectionMask;
    // This also keeps MoveNone, which is 4, from indexing past the four-entry step tables.
    if (nibble > Tile::West)
        return position;
    return QPoint(position.x() + StepX[nibble], position.y() + StepY[nibble]);
}
