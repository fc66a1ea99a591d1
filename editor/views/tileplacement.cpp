/*
 * Puts a tile into one cell's stack of layers, and edits the wires on a cell's terrain. Place
 * notes the old terrain type, wires and clue state, changes the stack by one of three modes, then
 * brings the track state up to date and reports whether a clue came or went. Replace swaps the
 * whole stack, Merge works on the terrain or adds a layer, and other mode values take the smart
 * rules, which choose by tile type and fall back on CommonRule. The wire functions bypass the
 * modes and change bits of the bottom layer directly.
 */
#include "tileplacement.h"

using qx2::Tile;

namespace {

bool IsCloningMachine(int type)
{
    return type == Tile::QX1CloningMachine || type == Tile::CloningMachine;
}

// The layer reads exactly as tile afterwards, down to a default Floor
// under a layer that was given none.
void Become(Tile& layer, const Tile& tile)
{
    Tile copy(tile);
    layer = std::move(copy);
}

// The direction is the shift count, so the arrow bits must stay in the order of the directions. A
// value past West gives no arrow.
uint32_t CloneArrowOf(int direction)
{
    return direction <= Tile::West ? uint32_t(Tile::CloneArrowN) << direction : 0;
}

// The first arrow of a cloning machine, North to West; -1 without one.
int FirstCloneArrow(uint32_t modifier)
{
    for (int d = Tile::North; d <= Tile::West; ++d) {
        if (modifier & CloneArrowOf(d))
            return d;
    }
    return -1;
}

// Puts a copy of tile on top of the cell and takes out the older layers
// that match it: those of its drawing level, or of its very type.
void InsertOnTop(Tile& cell, const Tile& tile, bool byType)
{
    // The whole old stack goes under the new tile first. The walk then starts beneath the new top,
    // so the tile just placed cannot match itself.
    Tile top(tile);
    *top.checkLower() = cell;
    cell = std::move(top);

    const int level = cell.layer();
    Tile* t = cell.below();
    while (t) {
        const bool matches = byType ? t->type == cell.type : t->layer() == level;
        if (!matches) {
            t = t->below();
            continue;
        }
        // The layer beneath moves up into t and t does not advance, so it is tested too: two
        // matching layers in a row both go. A match at the very bottom becomes a default tile,
        // which keeps a terrain in the cell.
        if (const Tile* below = t->below()) {
            *t = *below;
            continue;
        }
        *t = Tile();
        break;
    }
}

// Terrain laid over a terrain keeps the old wires, never the tunnels.
void LayTerrain(Tile& layer, const Tile& tile, uint32_t oldWires)
{
    Become(layer, tile);
    if (Tile::supportsWires(layer.type))
        layer.modifier = oldWires | tile.modifier;
}

// A creature or block placed where the terrain is a cloning machine stands
// directly on the machine; anything else replaces the cell.
void PlaceOnCloningMachine(Tile& cell, const Tile& tile)
{
    const int cls = Tile::tileClass(tile.type);
    if (cls != Tile::ClassCreature && cls != Tile::ClassBlock) {
        Become(cell, tile);
        return;
    }
    // Only the machine's own fields are carried over, so whatever stood on it is gone once the
    // cell is assigned.
    Tile machine;
    {
        const Tile& bottom = cell.bottom();
        machine.type = bottom.type;
        machine.direction = bottom.direction;
        machine.tileFlags = bottom.tileFlags;
        machine.modifier = bottom.modifier;
    }
    Tile top(tile);
    // A creature dictates the machine's arrow, replacing any others, while a block takes its
    // direction from the machine: with arrows North and West it faces North. Without an arrow the
    // block keeps its own direction.
    if (cls == Tile::ClassCreature) {
        machine.modifier = CloneArrowOf(tile.direction);
    } else {
        const int arrow = FirstCloneArrow(machine.modifier);
        if (arrow >= 0)
            top.direction = uint8_t(arrow);
    }
    *top.checkLower() = machine;
    cell = std::move(top);
}

// Tiles that can have a layer beneath them are stacked. Terrain is laid over the cell itself, so
// the layers above the old terrain go with it.
void CommonRule(Tile& cell, const Tile& tile, int bottomType, uint32_t oldWires)
{
    if (IsCloningMachine(bottomType))
        PlaceOnCloningMachine(cell, tile);
    else if (Tile::haveLower(tile.type))
        InsertOnTop(cell, tile, false);
    else
        LayTerrain(cell, tile, oldWires);
}

void PlacePanel(Tile& cell, const Tile& tile)
{
    for (Tile* t = &cell; t; t = t->below()) {
        if (Tile::tileClass(t->type) != Tile::ClassPanel)
            continue;
        if (t->type == Tile::PanelCanopy) {
            t->tileFlags |= tile.tileFlags;
            return;
        }
        // The older panel type becomes a PanelCanopy that keeps its sides: QX1PanelSE contributes
        // both PanelS and PanelE to the new flags.
        uint8_t flags = tile.tileFlags;
        if (t->type == Tile::QX1PanelS || t->type == Tile::QX1PanelSE)
            flags |= Tile::PanelS;
        if (t->type == Tile::QX1PanelE || t->type == Tile::QX1PanelSE)
            flags |= Tile::PanelE;
        Tile canopy;
        canopy.type = Tile::PanelCanopy;
        canopy.tileFlags = flags;
        canopy.checkLower();
        *t = canopy;
        return;
    }
    InsertOnTop(cell, tile, false);
}

// The mirror of PlaceOnCloningMachine: the machine slides under a creature or block on top of the
// cell, with the same arrow rules.
void PlaceCloningMachine(Tile& cell, const Tile& tile)
{
    const int cls = Tile::tileClass(cell.type);
    if (cls != Tile::ClassCreature && cls != Tile::ClassBlock) {
        Become(cell, tile);
        return;
    }
    Tile* below = cell.checkLower();
    *below = tile;
    if (cls == Tile::ClassCreature) {
        below->modifier = CloneArrowOf(cell.direction);
    } else {
        const int arrow = FirstCloneArrow(tile.modifier);
        if (arrow >= 0)
            cell.direction = uint8_t(arrow);
    }
}

void PlaceFloor(Tile& cell, const Tile& tile, Tile& bottom, uint32_t oldWires)
{
    // A Floor without modifier bits works as an eraser: it takes away one layer and lets those
    // beneath move up.
    if (tile.modifier == 0) {
        Tile* top = cell.topVisible();
        if (const Tile* below = top->below())
            *top = *below;
        else
            *top = Tile();
        return;
    }
    if (bottom.type == Tile::Floor)
        bottom.modifier |= tile.modifier;
    else
        CommonRule(cell, tile, bottom.type, oldWires);
}

void PlaceSmart(Tile& cell, const Tile& tile, Tile& bottom, uint32_t oldWires)
{
    switch (tile.type) {
    case Tile::PanelCanopy:
        PlacePanel(cell, tile);
        break;
    case Tile::TrainTrack:
        if (IsCloningMachine(bottom.type))
            PlaceOnCloningMachine(cell, tile);
        else if (bottom.type == Tile::TrainTrack)
            bottom.modifier |= tile.modifier;
        else
            CommonRule(cell, tile, bottom.type, oldWires);
        break;
    case Tile::QX1CloningMachine:
    case Tile::CloningMachine:
        PlaceCloningMachine(cell, tile);
        break;
    case Tile::Floor:
        PlaceFloor(cell, tile, bottom, oldWires);
        break;
    default:
        CommonRule(cell, tile, bottom.type, oldWires);
        break;
    }
}

void PlaceMerge(Tile& cell, const Tile& tile, Tile& bottom, uint32_t oldWires)
{
    // The same terrain gains the new bits, with the layers above untouched. Other terrain replaces
    // only the bottom layer, unlike in CommonRule.
    if (tile.type == bottom.type) {
        bottom.modifier |= tile.modifier;
        bottom.tileFlags |= tile.tileFlags;
    } else if (Tile::haveLower(tile.type)) {
        InsertOnTop(cell, tile, true);
    } else {
        LayTerrain(bottom, tile, oldWires);
    }
}

int LowestPieceIndex(uint32_t modifier)
{
    const uint32_t pieces = modifier & Tile::TrackPieceMask;
    for (int i = 0; i < 6; ++i) {
        if (pieces & (1u << i))
            return i;
    }
    return 0;
}

void UpdateTrack(Tile& cell, const Tile& tile)
{
    // Looked up afresh, because the placement may have replaced the layers.
    Tile& bottom = cell.bottom();
    if (tile.type == Tile::TrainTrack && (bottom.modifier & Tile::TrackSwitch)) {
        const uint32_t m = bottom.modifier;
        // The pieces just drawn choose the active one: drawing piece 4 on a switch with pieces 0
        // and 4 makes 4 active. A tile without pieces falls back to the lowest on the track.
        const uint32_t source = (tile.modifier & Tile::TrackPieceMask) ? tile.modifier : m;
        bottom.modifier = (m & ~uint32_t(Tile::TrackActiveMask))
            | (uint32_t(LowestPieceIndex(source)) << Tile::TrackActiveShift);
    }
    if (bottom.type != Tile::TrainTrack)
        return;
    // The topmost layer with a direction sets the entered direction; without one the old value
    // stays.
    for (Tile* t = &cell; t; t = t->below()) {
        if (Tile::haveDirection(t->type)) {
            bottom.modifier = (bottom.modifier & ~uint32_t(Tile::TrackEnteredMask))
                | (uint32_t(t->direction & 0xF) << Tile::TrackEnteredShift);
            return;
        }
    }
}

// Sets and clears bits of one side on the terrain below layer.
bool ChangeWires(Tile& layer, int direction, uint32_t set, uint32_t clear)
{
    Tile& bottom = layer.bottom();
    if (!Tile::supportsWires(bottom.type) || direction < Tile::North || direction > Tile::West)
        return false;
    // Clearing comes before setting, so a bit in both masks ends up set. AddWire relies on this to
    // drop a tunnel and keep the wire.
    bottom.modifier = (bottom.modifier & ~(clear << direction)) | (set << direction);
    return true;
}

}

namespace TilePlacement {

ClueChange Place(Tile& cell, const Tile& tile, int mode)
{
    // A layer of the cell itself would change under the rules' feet.
    for (const Tile* t = &cell; t; t = t->lower) {
        // The copy is not part of the stack, so the call repeats only once.
        if (t == &tile) {
            const Tile copy(tile);
            return Place(cell, copy, mode);
        }
    }
    Tile& bottom = cell.bottom();
    const int oldBottom = bottom.type;
    const bool wasClue = cell.isClue();
    // Taken before the stack changes. Other terrains use these modifier bits for their own data,
    // so they count as having no wires.
    const uint32_t oldWires = Tile::supportsWires(oldBottom) ? bottom.modifier & Tile::WireMask : 0;

    if (mode == Replace)
        Become(cell, tile);
    else if (mode == Merge)
        PlaceMerge(cell, tile, bottom, oldWires);
    else
        PlaceSmart(cell, tile, bottom, oldWires);

    UpdateTrack(cell, tile);

    const bool isClue = cell.isClue();
    if (wasClue && !isClue)
        return ClueDeleted;
    if (!wasClue && isClue)
        return ClueAdded;
    return ClueKept;
}

bool AddWire(Tile& layer, int direction)
{
    return ChangeWires(layer, direction, Tile::WireN, Tile::WireN | Tile::TunnelN);
}

bool AddWireTunnel(Tile& layer, int direction)
{
    return ChangeWires(layer, direction, Tile::WireN | Tile::TunnelN, 0);
}

bool DelWire(Tile& layer, int direction)
{
    return ChangeWires(layer, direction, 0, Tile::WireN | Tile::TunnelN);
}

}
