/*
 * Keeps one map cell as a stack of layers, each tile owning the one beneath it through a linked
 * chain. Compile-time tables say which types have a lower layer, a direction or wires, and which
 * class each belongs to; streaming, drawing order and turning branch on them. Queries walk with
 * below(), which stops at the first type without a lower layer even if a pointer is still stored
 * there. Code that changes a type directly must call checkLower() before relying on a layer below.
 */
#include "tile.h"

#include "errors.h"
#include "stream.h"

#include <algorithm>
#include <array>

using qx2::Tile;

namespace {

// Both ends are inclusive, so a single type is written { n, n }. The numbers are Tile::Type
// values, which are also the type bytes in a stream: { 51, 56 } runs from Ant to FireBox.
struct Range {
    int first;
    int last;
};

constexpr Range LowerTypes[] = {
    { 22, 29 }, { 33, 33 }, { 38, 43 }, { 51, 56 }, { 59, 62 }, { 64, 64 }, { 76, 77 },
    { 81, 83 }, { 86, 89 }, { 93, 93 }, { 98, 99 }, { 101, 102 }, { 104, 106 },
    { 109, 109 }, { 111, 111 }, { 121, 124 }, { 127, 134 }, { 139, 140 }, { 142, 144 },
    { 146, 146 },
};

// Listing a type here adds a direction byte after its type byte in the stream, and LowerTypes
// decides whether another layer follows, so editing either list changes the stored format.
constexpr Range DirectionTypes[] = {
    { 22, 26 }, { 33, 33 }, { 51, 56 }, { 83, 83 }, { 86, 88 }, { 93, 93 }, { 99, 99 },
    { 101, 102 }, { 105, 105 }, { 121, 121 }, { 129, 130 }, { 139, 139 },
};

constexpr Range WireTypes[] = {
    { 1, 1 }, { 16, 17 }, { 78, 78 }, { 80, 80 }, { 94, 94 }, { 135, 137 },
};

// From here to OtherTypes the lists split types 1 to 146 into classes. A type missing from all of
// them, or named twice, stops the build at EveryTypeHasOneClass.
constexpr Range ItemTypes[] = {
    { 38, 43 }, { 59, 62 }, { 64, 64 }, { 76, 77 }, { 81, 82 }, { 89, 89 }, { 98, 98 },
    { 104, 104 }, { 106, 106 }, { 111, 111 }, { 122, 124 }, { 128, 128 }, { 131, 132 },
    { 140, 140 }, { 142, 144 }, { 146, 146 },
};

constexpr Range CreatureTypes[] = {
    { 24, 25 }, { 33, 33 }, { 51, 56 }, { 87, 87 }, { 99, 99 }, { 101, 102 },
    { 105, 105 }, { 130, 130 }, { 139, 139 },
};

constexpr Range PlayerTypes[] = { { 22, 22 }, { 86, 86 } };

constexpr Range BlockTypes[] = { { 23, 23 }, { 26, 26 }, { 129, 129 } };

constexpr Range TerrainTypes[] = {
    { 1, 1 }, { 3, 15 }, { 21, 21 }, { 30, 32 }, { 45, 50 }, { 57, 58 }, { 63, 63 },
    { 66, 66 }, { 69, 75 }, { 78, 79 }, { 90, 92 }, { 94, 97 }, { 100, 100 },
    { 107, 107 }, { 113, 115 }, { 125, 126 }, { 135, 138 }, { 141, 141 },
};

constexpr Range PanelTypes[] = { { 27, 29 }, { 109, 109 } };

constexpr Range FixtureTypes[] = {
    { 2, 2 }, { 16, 20 }, { 34, 37 }, { 44, 44 }, { 67, 68 }, { 80, 80 }, { 112, 112 },
    { 127, 127 },
};

constexpr Range OtherTypes[] = {
    { 65, 65 }, { 83, 85 }, { 88, 88 }, { 93, 93 }, { 103, 103 }, { 108, 108 },
    { 110, 110 }, { 116, 121 }, { 133, 134 }, { 145, 145 },
};

enum TableBit : uint8_t {
    BitLower = 1,
    BitDirection = 2,
    BitWires = 4,
};

struct TypeInfo {
    uint8_t bits = 0;
    uint8_t tileClass = 0; // 0 until a class list names the type
    uint8_t classCount = 0;
};

using TypeTable = std::array<TypeInfo, 256>;

template <size_t N>
constexpr void MarkBits(TypeTable& table, const Range (&ranges)[N], uint8_t bit)
{
    for (const Range& r : ranges) {
        for (int t = r.first; t <= r.last; ++t)
            table[size_t(t)].bits |= bit;
    }
}

template <size_t N>
constexpr void MarkClass(TypeTable& table, const Range (&ranges)[N], int cls)
{
    for (const Range& r : ranges) {
        for (int t = r.first; t <= r.last; ++t) {
            table[size_t(t)].tileClass = uint8_t(cls);
            // A type named twice keeps the later class but reaches a count of 2, which is how the
            // static_assert notices it.
            ++table[size_t(t)].classCount;
        }
    }
}

constexpr TypeTable BuildTypeTable()
{
    TypeTable table {};
    MarkBits(table, LowerTypes, BitLower);
    MarkBits(table, DirectionTypes, BitDirection);
    MarkBits(table, WireTypes, BitWires);
    MarkClass(table, ItemTypes, Tile::ClassItem);
    MarkClass(table, CreatureTypes, Tile::ClassCreature);
    MarkClass(table, PlayerTypes, Tile::ClassPlayer);
    MarkClass(table, BlockTypes, Tile::ClassBlock);
    MarkClass(table, TerrainTypes, Tile::ClassTerrain);
    MarkClass(table, PanelTypes, Tile::ClassPanel);
    MarkClass(table, FixtureTypes, Tile::ClassFixture);
    MarkClass(table, OtherTypes, Tile::ClassOther);
    return table;
}

constexpr TypeTable Types = BuildTypeTable();

constexpr bool EveryTypeHasOneClass()
{
    // Hook is the last type in use. A new type after it needs this bound moved, as well as the one
    // in tileClass(), because any mark above the bound fails the check.
    for (int t = 1; t <= Tile::Hook; ++t) {
        if (Types[size_t(t)].classCount != 1)
            return false;
    }
    for (int t = Tile::Hook + 1; t < 256; ++t) {
        if (Types[size_t(t)].bits != 0 || Types[size_t(t)].classCount != 0)
            return false;
    }
    return Types[0].bits == 0 && Types[0].classCount == 0;
}
static_assert(EveryTypeHasOneClass(), "each tile type belongs to exactly one class");

constexpr bool DirectionImpliesLower()
{
    for (const TypeInfo& info : Types) {
        if ((info.bits & BitDirection) && !(info.bits & BitLower))
            return false;
    }
    return true;
}
static_assert(DirectionImpliesLower(), "every type with a direction stands on a lower layer");

bool HasBit(int tileType, uint8_t bit)
{
    return tileType >= 0 && tileType < 256 && (Types[size_t(tileType)].bits & bit);
}

bool IsPrefix(int tileType)
{
    return tileType >= Tile::Modifier8 && tileType <= Tile::Modifier32;
}

bool HasFlagsByte(int tileType)
{
    return tileType == Tile::PanelCanopy || tileType == Tile::DirectionalBlock;
}

// Whether the owned chain under top contains layer, visited or not.
bool ChainHolds(const Tile* top, const Tile* layer)
{
    for (const Tile* t = top->lower; t; t = t->lower) {
        if (t == layer)
            return true;
    }
    return false;
}

// Frees a chain layer by layer, so a deep stack cannot exhaust the call stack.
void DeleteChain(Tile* first)
{
    while (first) {
        Tile* next = first->lower;
        // Unlinking first leaves ~Tile nothing to free. With the link in place, delete would
        // recurse down the chain and free layers this loop still has to visit.
        first->lower = nullptr;
        delete first;
        first = next;
    }
}

void CopyFields(Tile* to, const Tile* from)
{
    to->type = from->type;
    to->direction = from->direction;
    to->tileFlags = from->tileFlags;
    to->modifier = from->modifier;
}

[[noreturn]] void ThrowTooDeep()
{
    throw qxl::FormatError(qxl::ExceptionText("Tile stack is deeper than %1 layers")
                               .arg(Tile::MaxStackDepth));
}

// Bits 0 to 3 stand for four positions in clockwise order. Each moves up one and bit 3 wraps to
// bit 0, so 0x9 becomes 0x3.
uint32_t NibbleClockwise(uint32_t n)
{
    return ((n << 1) & 0xE) | ((n >> 3) & 1);
}

uint32_t NibbleCounterClockwise(uint32_t n)
{
    return ((n >> 1) & 7) | ((n & 1) << 3);
}

// Steps a type within a family of four consecutive values.
uint8_t CycleType(uint8_t tileType, int first, int step)
{
    // Relies on the four types being numbered in clockwise order. IceNW (7) with step 1 gives 4 +
    // (4 & 3) = 4, which is IceNE.
    return uint8_t(first + ((tileType - first + step) & 3));
}

}

// Copies only the layers that count, not a leftover chain under a type without a lower layer.
// Where the source lacks a layer its type needs, the copy gets a default Floor.
Tile::Tile(const Tile& other)
    : type(other.type)
    , direction(other.direction)
    , tileFlags(other.tileFlags)
    , modifier(other.modifier)
{
    try {
        Tile* to = this;
        const Tile* from = &other;
        while (haveLower(to->type)) {
            to->lower = new Tile;
            from = from->lower;
            if (!from)
                break;
            to = to->lower;
            CopyFields(to, from);
        }
    } catch (...) {
        // The destructor does not run for an object whose constructor throws, so the layers made
        // so far are freed here.
        DeleteChain(lower);
        throw;
    }
}

Tile::Tile(Tile&& other) noexcept
    : type(other.type)
    , direction(other.direction)
    , tileFlags(other.tileFlags)
    , modifier(other.modifier)
    , lower(other.lower)
{
    // The moved-from tile keeps its type but may now lack the lower layer that type needs;
    // checkLower() supplies one.
    other.lower = nullptr;
}

// Overwrites the layers already owned and allocates only where this chain is too short. If the new
// type has no lower layer, the old chain stays owned but below() no longer reaches it.
Tile& Tile::operator=(const Tile& other)
{
    if (this == &other)
        return *this;
    if (ChainHolds(&other, this)) {
        // Copying a stack into one of its own lower layers would keep
        // reading what it just wrote.
        const Tile copy(other);
        return *this = copy;
    }
    // Also right when other lies below this tile: each layer is read
    // before the walk writes over it.
    Tile* to = this;
    const Tile* from = &other;
    for (;;) {
        CopyFields(to, from);
        if (!haveLower(to->type))
            break;
        if (!to->lower)
            to->lower = new Tile;
        from = from->lower;
        if (!from)
            break;
        to = to->lower;
    }
    return *this;
}

// Swaps the chains, so the old layers pass to other and are freed with it. When the two tiles
// share a stack it copies instead, which may allocate and throw.
Tile& Tile::operator=(Tile&& other)
{
    if (this == &other)
        return *this;
    // Exchanging chains with a layer of the same stack would make it own itself.
    if (ChainHolds(this, &other) || ChainHolds(&other, this))
        return *this = static_cast<const Tile&>(other);
    CopyFields(this, &other);
    std::swap(lower, other.lower);
    return *this;
}

Tile::~Tile()
{
    DeleteChain(lower);
}

// Compares layer by layer. The types are already equal when the walk moves down, so both sides
// agree on whether a lower layer counts, and leftover chains are ignored.
bool Tile::operator==(const Tile& other) const
{
    const Tile* a = this;
    const Tile* b = &other;
    for (;;) {
        if (a->type != b->type || a->direction != b->direction
            || a->tileFlags != b->tileFlags || a->modifier != b->modifier)
            return false;
        a = a->below();
        b = b->below();
        if (!a || !b)
            return true;
    }
}

// Returns null when the type has no lower layer, otherwise makes a default Floor if none is there.
// A chain left over from an earlier type is used again as it stands.
Tile* Tile::checkLower()
{
    if (!haveLower(type))
        return nullptr;
    if (!lower)
        lower = new Tile;
    return lower;
}

Tile& Tile::bottom()
{
    Tile* t = this;
    while (Tile* next = t->below())
        t = next;
    return *t;
}

const Tile& Tile::bottom() const
{
    return const_cast<Tile*>(this)->bottom();
}

// A layer is an optional modifier prefix, the type, then a direction and a flags byte if the type
// has them. write() must keep the same order and conditions. A field absent from the stream keeps
// the value the tile already had, so read into a fresh tile.
void Tile::read(qxl::Stream* stream)
{
    Tile* layer = this;
    for (int depth = 1;; ++depth) {
        uint8_t code = stream->read8();
        // One prefix per layer; a second prefix byte is taken as the type.
        if (code == Modifier8) {
            layer->modifier = stream->read8();
            code = stream->read8();
        } else if (code == Modifier16) {
            layer->modifier = stream->read16();
            code = stream->read8();
        } else if (code == Modifier32) {
            layer->modifier = stream->read32();
            code = stream->read8();
        }
        layer->type = code;
        if (haveDirection(code))
            layer->direction = stream->read8();
        if (HasFlagsByte(code))
            layer->tileFlags = stream->read8();
        if (!haveLower(code))
            return;
        // Tested before the next layer is created: layer 128 is accepted only if its type needs
        // nothing below it.
        if (depth >= MaxStackDepth)
            ThrowTooDeep();
        layer = layer->checkLower();
    }
}

void Tile::write(qxl::Stream* stream) const
{
    // Refuse a stack that no reader would take back, before writing any of it.
    int depth = 0;
    const Tile* last = this;
    for (const Tile* t = this; t; t = t->below()) {
        ++depth;
        last = t;
    }
    if (haveLower(last->type))
        ++depth; // the default layer written for the missing one
    if (depth > MaxStackDepth)
        ThrowTooDeep();

    // A missing lower layer is written as the default one.
    const Tile defaultLayer;
    const Tile* layer = this;
    for (;;) {
        const uint32_t value = layer->modifier;
        // A type that doubles as a prefix needs a prefix of its own, or it
        // would read back as one.
        if (value != 0 || IsPrefix(layer->type)) {
            // Picks the shortest prefix that holds the value. A tile of type Modifier8 with
            // modifier 0 goes out as 118, 0, 118, and read() takes the third byte as the type.
            if (value <= 0xFF) {
                stream->write8(Modifier8);
                stream->write8(uint8_t(value));
            } else if (value <= 0xFFFF) {
                stream->write8(Modifier16);
                stream->write16(uint16_t(value));
            } else {
                stream->write8(Modifier32);
                stream->write32(value);
            }
        }
        stream->write8(layer->type);
        if (haveDirection(layer->type))
            stream->write8(layer->direction);
        if (HasFlagsByte(layer->type))
            stream->write8(layer->tileFlags);
        if (!haveLower(layer->type))
            return;
        const Tile* next = layer->below();
        layer = next ? next : &defaultLayer;
    }
}

bool Tile::haveTile(Type tileType) const
{
    for (const Tile* t = this; t; t = t->below()) {
        if (t->type == tileType)
            return true;
    }
    return false;
}

bool Tile::haveTile(const std::vector<Type>& tileTypes) const
{
    for (const Tile* t = this; t; t = t->below()) {
        if (std::find(tileTypes.begin(), tileTypes.end(), t->type) != tileTypes.end())
            return true;
    }
    return false;
}

int Tile::layer() const
{
    // Tested first because NotAllowed has a lower layer and is a ClassFixture, which the switch
    // would send to LayerOther.
    if (type == NotAllowed)
        return LayerNotAllowed;
    if (!haveLower(type))
        return LayerTerrain;
    switch (tileClass(type)) {
    case ClassItem:
        return LayerItem;
    case ClassCreature:
    case ClassPlayer:
    case ClassBlock:
        return LayerMob;
    case ClassOther:
        return LayerTerrain;
    case ClassPanel:
        return LayerPanel;
    default:
        return LayerOther;
    }
}

// The pointers lead into this stack and must not outlive its layers. Layers on the same level keep
// their walk order, upper one first.
std::vector<const Tile*> Tile::sortedLayers() const
{
    std::vector<const Tile*> layers;
    for (const Tile* t = this; t; t = t->below())
        layers.push_back(t);
    std::stable_sort(layers.begin(), layers.end(),
                     [](const Tile* a, const Tile* b) { return a->layer() < b->layer(); });
    return layers;
}

Tile* Tile::topVisible()
{
    return const_cast<Tile*>(static_cast<const Tile*>(this)->topVisible());
}

const Tile* Tile::topVisible() const
{
    const Tile* candidate = this;
    // The bottom terrain is the lowest drawing level, so it never wins.
    for (const Tile* t = this; t; t = t->below()) {
        // Strictly greater, so of two layers on one level the upper one wins.
        if (t->layer() > candidate->layer())
            candidate = t;
    }
    return candidate;
}

bool Tile::needArrows() const
{
    if (type == DirtBlock || type == IceBlock || type == DirectionalBlock) {
        // A block shows its direction only where a cloning machine uses it.
        const Tile* below = this->below();
        return below && (below->type == QX1CloningMachine || below->type == CloningMachine);
    }
    return haveDirection(type);
}

// One quarter turn of a layer. A left turn is three right turns, except for
// glyphs and gate counters, which step one code back instead.
void Tile::turn(bool clockwise)
{
    // Counts clockwise quarter turns modulo 4: West (3) + 1 wraps to North (0), and North + 3
    // gives West.
    const int step = clockwise ? 1 : 3;
    const auto nibble = clockwise ? NibbleClockwise : NibbleCounterClockwise;
    if (haveDirection(type))
        direction = uint8_t((direction + step) & 3);

    switch (type) {
    case IceNE:
    case IceSE:
    case IceSW:
    case IceNW:
        type = CycleType(type, IceNE, step);
        break;
    case ForceN:
    case ForceE:
    case ForceS:
    case ForceW:
        type = CycleType(type, ForceN, step);
        break;
    case RevolvingDoorSW:
    case RevolvingDoorNW:
    case RevolvingDoorNE:
    case RevolvingDoorSE:
        type = CycleType(type, RevolvingDoorSW, step);
        break;
    case SwitchOff:
        type = SwitchOn;
        break;
    case SwitchOn:
        type = SwitchOff;
        break;
    case Floor:
        // Wires in the low nibble and tunnels in the next one turn separately, so no bit crosses
        // between the sets: 0x81 turned clockwise becomes 0x12.
        modifier = (modifier & ~0xFFu) | nibble(modifier & 0xF) | (nibble((modifier >> 4) & 0xF) << 4);
        break;
    case CloningMachine:
        modifier = (modifier & 0xF0) | nibble(modifier & 0xF);
        break;
    case TrainTrack: {
        // The corner bits cycle like a direction mask, while the two straights trade places; they
        // are saved and cleared before being set again. Turned clockwise, 0x51 becomes 0x62, with
        // the switch bit 0x40 unmoved.
        uint32_t m = (modifier & 0xF0) | nibble(modifier & 0xF);
        const uint32_t straights = m & (TrackEW | TrackNS);
        m &= ~uint32_t(TrackEW | TrackNS);
        if (straights & TrackEW)
            m |= TrackNS;
        if (straights & TrackNS)
            m |= TrackEW;
        modifier = m;
        break;
    }
    case LogicGate:
        // Counters cycle through 30 to 39, and adding uint32_t(-29) subtracts 29 by wrapping:
        // clockwise, 39 gives 10 % 10 + 30 = 30. To the left, 30 gives 9 + 30 = 39. Other gates
        // keep their direction in the low two bits, so only those change.
        if (modifier >= GateCounter && modifier <= GateCounter + 9)
            modifier = ((modifier + (clockwise ? uint32_t(-29) : uint32_t(-21))) % 10) + 30;
        else
            modifier = (modifier & ~3u) | ((modifier + step) & 3);
        break;
    case StyledFloor:
    case StyledWall:
        modifier = (modifier + step) & 3;
        break;
    // Codes 28 to 95 form a ring of 68: clockwise, 95 gives 68 % 68 + 28 = 28, and to the left 28
    // gives 67 + 28 = 95.
    case Glyph:
        // A code below the range wraps as an unsigned number before the remainder.
        modifier = ((modifier + (clockwise ? uint32_t(-27) : 39u)) % 68) + 28;
        break;
    case PanelCanopy:
    case DirectionalBlock:
        tileFlags = uint8_t((tileFlags & 0xF0) | nibble(tileFlags & 0xF));
        break;
    default:
        break;
    }
}

void Tile::rotateRight()
{
    turn(true);
}

void Tile::rotateLeft()
{
    turn(false);
}

bool Tile::haveLower(int tileType)
{
    return HasBit(tileType, BitLower);
}

bool Tile::haveDirection(int tileType)
{
    return HasBit(tileType, BitDirection);
}

bool Tile::supportsWires(int tileType)
{
    return HasBit(tileType, BitWires);
}

// Type 0 and numbers above Hook are in no class list, so they get ClassOther instead of the
// table's 0.
int Tile::tileClass(int tileType)
{
    if (tileType < 1 || tileType > Hook)
        return ClassOther;
    return Types[size_t(tileType)].tileClass;
}
