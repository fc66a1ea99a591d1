#pragma once

#include <cstdint>
#include <vector>

namespace qxl {
class Stream;
}

namespace qx2 {

// One layer of a map cell's stack. Each layer owns the layer below it, so
// the Tile held by a cell is the top of the whole stack; copies are deep.
class Tile {
public:
    enum Type : uint8_t {
        NoTile = 0, Floor, Wall, Ice, IceNE, IceSE, IceSW, IceNW, Water, Fire,
        ForceN = 10, ForceE, ForceS, ForceW, ToggleDoorClosed, ToggleDoorOpen,
        RedTeleport, BlueTeleport, YellowTeleport, GreenTeleport,
        Exit = 20, Slime, PlayerQuib, DirtBlock, Walker, Ship, IceBlock,
        QX1PanelS, QX1PanelE, QX1PanelSE,
        Gravel = 30, ToggleDoorButton, BlueTankButton, BlueTank, RedDoor, BlueDoor,
        YellowDoor, GreenDoor, RedKey, BlueKey,
        YellowKey = 40, GreenKey, ICQuib, ExtraICQuib, Socket, PopUpWall,
        AppearingWall, InvisibleWall, BlueBlockWall, BlueBlockFloor,
        Dirt = 50, Ant, Centipede, BouncyBall, Blob, AngryTeeth, FireBox,
        CloneButton, TrapButton, IceCleats,
        MagnoShoes = 60, FireBoots, Flippers, ToolThief, RedBomb, TrapOpen, Trap,
        QX1CloningMachine, CloningMachine, Clue,
        ForceRandom = 70, AreaControlButton, RevolvingDoorSW, RevolvingDoorNW,
        RevolvingDoorNE, RevolvingDoorSE, TimeBonus, ToggleClock, Transformer, TrainTrack,
        SteelWall = 80, TimeBomb, Helmet, Unnamed83, Unnamed84, Unnamed85,
        PlayerVessany, TimidTeeth, Explosion, HikingBoots,
        MaleOnly = 90, FemaleOnly, LogicGate, Unnamed93, LogicButton, FlameJetOff,
        FlameJetOn, FlameJetButton, Lightning, YellowTank,
        YellowTankControl = 100, MirrorQuib, MirrorVessany, Unnamed103, BowlingBall,
        Rover, TimePenalty, StyledFloor, Unnamed108, PanelCanopy,
        Unnamed110 = 110, RailroadSign, StyledWall, Glyph, LogicDoorOpen,
        LogicDoorClosed, Unnamed116, Unnamed117, Modifier8, Modifier16,
        Modifier32 = 120, Unnamed121, PointFlag10, PointFlag100, PointFlag1000,
        StayUpWall, PopDownWall, NotAllowed, PointFlag2x, DirectionalBlock,
        FloorMimic = 130, ToggleBomb, ToggleICQuib, Unnamed133, Unnamed134,
        ReverseLogicButton, SwitchOff, SwitchOn, KeyThief, Ghost,
        SteelFoil = 140, Turtle, SecretEye, Bribe, SpeedShoes, Unnamed145, Hook,
    };

    // Clockwise, so turning is plain arithmetic modulo 4.
    enum Direction : uint8_t {
        North = 0, // y - 1
        East = 1,  // x + 1
        South = 2, // y + 1
        West = 3,  // x - 1
    };

    // tileFlags of a PanelCanopy.
    enum PanelFlags : uint8_t {
        PanelN = 0x01,
        PanelE = 0x02,
        PanelS = 0x04,
        PanelW = 0x08,
        Canopy = 0x10,
    };

    // tileFlags of a DirectionalBlock.
    enum ArrowFlags : uint8_t {
        ArrowN = 0x01,
        ArrowE = 0x02,
        ArrowS = 0x04,
        ArrowW = 0x08,
    };

    // modifier of every supportsWires type; the tunnels only on a Floor.
    enum WireBits : uint32_t {
        WireN = 0x01,
        WireE = 0x02,
        WireS = 0x04,
        WireW = 0x08,
        WireMask = 0x0F,
        TunnelN = 0x10,
        TunnelE = 0x20,
        TunnelS = 0x40,
        TunnelW = 0x80,
        TunnelMask = 0xF0,
    };

    // modifier of a TrainTrack.
    enum TrackBits : uint32_t {
        TrackNE = 0x01,
        TrackSE = 0x02,
        TrackSW = 0x04,
        TrackNW = 0x08,
        TrackEW = 0x10,
        TrackNS = 0x20,
        TrackPieceMask = 0x3F,
        TrackSwitch = 0x40,
        TrackActiveMask = 0x700,
        TrackActiveShift = 8,
        TrackEnteredMask = 0xF000,
        TrackEnteredShift = 12,
    };

    // modifier of a CloningMachine.
    enum CloneArrows : uint32_t {
        CloneArrowN = 0x01,
        CloneArrowE = 0x02,
        CloneArrowS = 0x04,
        CloneArrowW = 0x08,
        CloneArrowAny = 0x0F,
    };

    // modifier of a LogicGate: a kind plus its direction, or a counter.
    enum Gate : uint32_t {
        GateInverter = 0,
        GateAnd = 4,
        GateOr = 8,
        GateXor = 12,
        GateLatchCW = 16,
        GateNand = 20,
        GateCounter = 30, // 30-39, showing the digit value - 30
        GateLatchCCW = 64,
    };

    // modifier of a StyledFloor or StyledWall.
    enum Style : uint32_t {
        StyleCamo = 0,
        StylePink = 1,
        StyleYellowBrick = 2,
        StyleBlue = 3,
    };

    // modifier of a Glyph; 0x21-0x5F are the printable characters.
    enum GlyphCode : uint32_t {
        GlyphFirst = 0x1C,
        GlyphUp = 0x1C,
        GlyphRight = 0x1D,
        GlyphDown = 0x1E,
        GlyphLeft = 0x1F,
        GlyphSpace = 0x20,
        GlyphLast = 0x5F,
    };

    enum Class {
        ClassItem = 1,
        ClassCreature = 2,
        ClassPlayer = 4,
        ClassBlock = 8,
        ClassTerrain = 16,
        ClassPanel = 32,
        ClassFixture = 64,
        ClassOther = 128,
    };

    // Drawing levels, painted lowest first.
    enum Layer {
        LayerTerrain = 0,
        LayerItem = 1,
        LayerNotAllowed = 2,
        LayerMob = 3,
        LayerPanel = 4,
        LayerOther = 5,
    };

    // Deepest stack that is read or written. The drawing tools put each type
    // with a lower layer at most once over a terrain, 64 layers at most.
    static constexpr int MaxStackDepth = 128;

    Tile() = default;
    Tile(const Tile& other);
    Tile(Tile&& other) noexcept;
    Tile& operator=(const Tile& other);
    Tile& operator=(Tile&& other);
    ~Tile();

    bool operator==(const Tile& other) const;
    bool operator!=(const Tile& other) const { return !(*this == other); }

    // Restores the invariant after `type` was changed directly.
    Tile* checkLower();

    // The walk down a stack: `lower` counts only while the type has a lower
    // layer, since a type without one may still hold a stale pointer.
    Tile* below() { return haveLower(type) ? lower : nullptr; }
    const Tile* below() const { return haveLower(type) ? lower : nullptr; }
    // The last layer of the walk, which decides what the cell is.
    Tile& bottom();
    const Tile& bottom() const;
    // Items and creatures stand on a clue; only the bottom layer decides.
    bool isClue() const { return bottom().type == Clue; }

    void read(qxl::Stream* stream);
    void write(qxl::Stream* stream) const;

    bool haveTile(Type tileType) const;
    bool haveTile(const std::vector<Type>& tileTypes) const;

    int layer() const;
    std::vector<const Tile*> sortedLayers() const;
    Tile* topVisible();
    const Tile* topVisible() const;
    bool needArrows() const;

    void rotateLeft();
    void rotateRight();

    static bool haveLower(int tileType);
    static bool haveDirection(int tileType);
    static bool supportsWires(int tileType);
    static int tileClass(int tileType);

    uint8_t type = Floor;
    uint8_t direction = North;
    uint8_t tileFlags = 0;
    uint32_t modifier = 0;
    Tile* lower = nullptr;

private:
    void turn(bool clockwise);
};

}
