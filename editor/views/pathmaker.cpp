/*
 * Works out which tile a drawn path leaves behind, from directions of travel alone and with no
 * state kept between calls. LaidTile gives the straight piece for the cell just entered. IceCorner
 * and TrackCurve then choose the piece for the cell just left, once the next direction is known,
 * and both rely on TurnOf.
 */
#include "pathmaker.h"

using qx2::Tile;

namespace {

enum Turn {
    NoTurn,
    TurnSE,
    TurnSW,
    TurnNE,
    TurnNW,
};

// A corner is named by its two open sides.
Turn TurnOf(int previous, int next)
{
    // Going north enters by the south side and leaving east opens the east one, hence SE; west
    // then south opens the same two.
    if ((previous == Tile::North && next == Tile::East) || (previous == Tile::West && next == Tile::South))
        return TurnSE;
    if ((previous == Tile::North && next == Tile::West) || (previous == Tile::East && next == Tile::South))
        return TurnSW;
    if ((previous == Tile::South && next == Tile::East) || (previous == Tile::West && next == Tile::North))
        return TurnNE;
    if ((previous == Tile::South && next == Tile::West) || (previous == Tile::East && next == Tile::North))
        return TurnNW;
    // Also reached when previous is -1, at a path's second cell.
    return NoTurn;
}

}

namespace PathMaker {

bool IsForceFloor(int type)
{
    return type >= Tile::ForceN && type <= Tile::ForceW;
}

bool IsLaidTrack(const Tile& tile)
{
    // Track without any piece bit does not count, so LaidTile keeps its modifier.
    return tile.type == Tile::TrainTrack && (tile.modifier & Tile::TrackPieceMask);
}

Tile LaidTile(const Tile& drawn, int direction)
{
    if (drawn.type < Tile::ForceN)
        return drawn;
    if (IsForceFloor(drawn.type)) {
        Tile force;
        // Needs direction from 0 up, in the order of the force floor types.
        force.type = uint8_t(Tile::ForceN + direction);
        return force;
    }
    Tile laid(drawn);
    if (IsLaidTrack(drawn))
        laid.modifier = direction == Tile::North || direction == Tile::South ? Tile::TrackNS : Tile::TrackEW;
    else if (Tile::haveDirection(laid.type))
        laid.direction = uint8_t(direction);
    return laid;
}

int IceCorner(int previous, int next)
{
    switch (TurnOf(previous, next)) {
    case TurnSE: return Tile::IceSE;
    case TurnSW: return Tile::IceSW;
    case TurnNE: return Tile::IceNE;
    case TurnNW: return Tile::IceNW;
    case NoTurn: break;
    }
    return Tile::Ice;
}

uint32_t TrackCurve(int previous, int next, uint32_t straight)
{
    switch (TurnOf(previous, next)) {
    case TurnSE: return Tile::TrackSE;
    case TurnSW: return Tile::TrackSW;
    case TurnNE: return Tile::TrackNE;
    case TurnNW: return Tile::TrackNW;
    case NoTurn: break;
    }
    return straight;
}

}
