/*
 * Turns a tileset file into pixmaps and paints map tiles from them, and puts the same tiles into
 * words for the user. load cuts one image sheet into the graphics array and sets tileSize; the
 * drawing methods read both, so a load must have succeeded before they have anything to paint.
 * drawAt puts the layers of a cell in painting order and hands each to drawLayer, which picks
 * graphics by type and lays wires, arrows, tracks or glyphs over them. getIcon takes the same path
 * for a single tile. getName and baseName need no loaded file, since they work from the constant
 * name tables, but they read modifiers and flags by the same ranges as drawLayer, so the two sides
 * have to change together.
 */
#include "qx2etileset.h"

#include "errors.h"
#include "filestream.h"

#include <QBuffer>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QPainter>
#include <QStringList>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <limits>

using namespace qx2;

namespace {

// Eight characters without a terminating zero, so the array must be compared by its size with
// memcmp and not as a C string.
const char TilesetMagic[8] = { 'Q', 'X', 'T', 'I', 'L', 'E', '0', '2' };

// 16 graphics of at most 255 pixels fit in 4080; a sheet declaring more is
// refused before it is decoded, so a small file cannot ask for gigabytes.
constexpr int MaxSheetSide = 4096;

// Shared by the readers below. Being noreturn, it lets them carry on after a check as if the data
// were there, with no error value to pass back.
[[noreturn]] void ThrowTruncated()
{
    throw qxl::IOError(qxl::ExceptionText("Tileset file is truncated"));
}

// A 32-bit length that must fit in what is left of the file.
uint32_t ReadLength(qxl::Stream& stream)
{
    // Checked before the read, so that a file ending inside the length field itself is reported as
    // truncated too.
    if (stream.remaining() < 4)
        ThrowTruncated();
    const uint32_t length = stream.read32();
    // The first test is made in 64 bits: with 10 bytes left, a length of 10 passes and 11 throws.
    // The second keeps the value within int, which ReadBytes and Skip count on when they cast it.
    // A length of zero is valid and means an empty block.
    if (length > uint64_t(stream.remaining())
        || length > uint32_t(std::numeric_limits<int>::max()))
        ThrowTruncated();
    return length;
}

// Expects a length that came from ReadLength, since a larger one could turn negative in the cast
// to int.
QByteArray ReadBytes(qxl::Stream& stream, uint32_t length)
{
    // The bytes need no clearing first, because the read overwrites all of them or the function
    // throws.
    QByteArray bytes(int(length), Qt::Uninitialized);
    // An empty block is not read at all; a read that delivers fewer bytes than asked for counts as
    // truncation.
    if (length != 0 && stream.read(bytes.data(), 1, length) != length)
        ThrowTruncated();
    return bytes;
}

// Passes over a block whose content is not used here. ReadLength has already made sure that the
// block ends within the file, so the new position does too.
void Skip(qxl::Stream& stream, uint32_t length)
{
    // The seek is relative to the current position, which stands just behind the length field. The
    // limit to int in ReadLength also keeps the cast to long in range where long has 32 bits.
    stream.seek(long(length), SEEK_CUR);
}

// Names the side that Strip cuts out; the flag bits of the tiles are mapped to these values in
// Strips.
enum Edge { EdgeN, EdgeE, EdgeS, EdgeW };

// Paints a whole graphic with its top left corner at (x, y). The index is not checked, so callers
// must keep it below GfxCount; drawLayer does so by testing modifiers and directions before it
// adds them to a base index.
void Blit(QPainter& painter, const QX2ETileset& tileset, int x, int y, int index)
{
    painter.drawPixmap(x, y, tileset.graphics[index]);
}

// The part of a graphic that lies along one edge of the cell.
void Strip(QPainter& painter, const QX2ETileset& tileset, int x, int y, int index, Edge edge)
{
    // With a tile size of 32 the strip is 8 pixels deep and the far ones start at 24. Source and
    // target use the same offsets, so a strip lands exactly where it would lie if the whole
    // graphic were painted, and several strips of one graphic fit together.
    const int t = tileset.tileSize;
    const int quarter = t / 4;
    const int threeQuarters = (3 * t) / 4;
    const QPixmap& graphic = tileset.graphics[index];
    switch (edge) {
    case EdgeN:
        painter.drawPixmap(x, y, graphic, 0, 0, t, quarter);
        break;
    case EdgeE:
        painter.drawPixmap(x + threeQuarters, y, graphic, threeQuarters, 0, quarter, t);
        break;
    case EdgeS:
        painter.drawPixmap(x, y + threeQuarters, graphic, 0, threeQuarters, t, quarter);
        break;
    case EdgeW:
        painter.drawPixmap(x, y, graphic, 0, 0, quarter, t);
        break;
    }
}

// Strips for the four flag bits north, east, south, west, in that order.
void Strips(QPainter& painter, const QX2ETileset& tileset, int x, int y, int index,
            uint32_t flags, uint32_t north, uint32_t east, uint32_t south, uint32_t west)
{
    // The four tests are independent, so any combination of edges can be painted, and no set bit
    // paints nothing. The masks are passed in because arrows, tunnels and clone arrows keep their
    // bits in different places.
    if (flags & north)
        Strip(painter, tileset, x, y, index, EdgeN);
    if (flags & east)
        Strip(painter, tileset, x, y, index, EdgeE);
    if (flags & south)
        Strip(painter, tileset, x, y, index, EdgeS);
    if (flags & west)
        Strip(painter, tileset, x, y, index, EdgeW);
}

// The graphic of a type that is drawn as one picture, or -1.
int SingleGraphic(int type)
{
    // In these two runs the graphic index equals the type number. The gap between them holds the
    // red and blue teleports, which carry wires and are painted by drawLayer's switch.
    if ((type >= Tile::Wall && type <= Tile::ToggleDoorOpen)
        || (type >= Tile::YellowTeleport && type <= Tile::Slime))
        return type;
    // From here on each run of types maps to a run of graphics by a fixed offset: the yellow door
    // is two after RedDoor, so it gets GfxRedDoor + 2. Both enumerations must keep the same order
    // within a run; inserting a value into one of them shifts every picture behind it.
    if (type >= Tile::RedDoor && type <= Tile::GreenKey)
        return GfxRedDoor + (type - Tile::RedDoor);
    if (type >= Tile::ICQuib && type <= Tile::Dirt)
        return GfxICQuib + (type - Tile::ICQuib);
    if (type >= Tile::CloneButton && type <= Tile::RedBomb)
        return GfxCloneButton + (type - Tile::CloneButton);
    if (type >= Tile::Clue && type <= Tile::Transformer)
        return GfxClue + (type - Tile::Clue);
    if (type >= Tile::FlameJetOff && type <= Tile::Lightning)
        return GfxFlameJetOff + (type - Tile::FlameJetOff);
    if (type >= Tile::PointFlag10 && type <= Tile::PointFlag2x)
        return GfxPointFlag10 + (type - Tile::PointFlag10);
    if (type >= Tile::SteelFoil && type <= Tile::SpeedShoes)
        return GfxSteelFoil + (type - Tile::SteelFoil);
    // Types whose graphics do not follow their numbers. QX1CloningMachine shares its picture with
    // CloningMachine, which is missing here because its clone arrows depend on the modifier.
    switch (type) {
    case Tile::Gravel: return GfxGravel;
    case Tile::ToggleDoorButton: return GfxToggleDoorButton;
    case Tile::BlueTankButton: return GfxBlueTankButton;
    case Tile::TrapOpen: return GfxTrapOpen;
    case Tile::Trap: return GfxTrap;
    case Tile::QX1CloningMachine: return GfxCloningMachine;
    case Tile::TimeBomb: return GfxTimeBomb;
    case Tile::Helmet: return GfxHelmet;
    case Tile::HikingBoots: return GfxHikingBoots;
    case Tile::MaleOnly: return GfxMaleOnly;
    case Tile::FemaleOnly: return GfxFemaleOnly;
    case Tile::YellowTankControl: return GfxYellowTankControl;
    case Tile::BowlingBall: return GfxBowlingBall;
    case Tile::TimePenalty: return GfxTimePenalty;
    case Tile::RailroadSign: return GfxRailroadSign;
    case Tile::LogicDoorOpen: return GfxLogicDoorOpen;
    case Tile::LogicDoorClosed: return GfxLogicDoorClosed;
    case Tile::ToggleBomb: return GfxToggleBomb;
    case Tile::ToggleICQuib: return GfxToggleICQuib;
    case Tile::KeyThief: return GfxKeyThief;
    case Tile::Hook: return GfxHook;
    default: return -1;
    }
}

// A graphic followed by the direction arrow, whatever the direction.
int ArrowedGraphic(int type)
{
    // One picture serves all directions of these types, so the arrow alone shows where they face.
    // For a direction value past West drawArrow paints nothing, and the picture stands by itself.
    switch (type) {
    case Tile::Walker: return GfxWalker;
    case Tile::BouncyBall: return GfxBouncyBall;
    case Tile::Blob: return GfxBlob;
    case Tile::FireBox: return GfxFireBox;
    case Tile::Explosion: return GfxExplosion;
    case Tile::FloorMimic: return GfxFloorMimic;
    default: return -1;
    }
}

// First of four pictures (North, East, South, West) and the one shown for
// any other direction value.
struct FacingGraphics {
    // The direction value is added to this index, so North must be 0 and the pictures must follow
    // in the order of the directions: West, with value 3, takes first + 3.
    int first;
    // A complete graphic index, not an offset from first.
    int fallback;
};

// Fills graphics only when it returns true; on false the caller's structure is left as it was and
// must not be read.
bool Facing(int type, FacingGraphics& graphics)
{
    switch (type) {
    // The two players and the ghost fall back to first + 2, their South picture; the other types
    // fall back to the North one.
    case Tile::PlayerQuib: graphics = { GfxPlayerQuib, GfxPlayerQuib + 2 }; return true;
    case Tile::Ship: graphics = { GfxShip, GfxShip }; return true;
    case Tile::BlueTank: graphics = { GfxBlueTank, GfxBlueTank }; return true;
    case Tile::Ant: graphics = { GfxAnt, GfxAnt }; return true;
    case Tile::PlayerVessany: graphics = { GfxPlayerVessany, GfxPlayerVessany + 2 }; return true;
    case Tile::YellowTank: graphics = { GfxYellowTank, GfxYellowTank }; return true;
    case Tile::Rover: graphics = { GfxRover, GfxRover }; return true;
    case Tile::Ghost: graphics = { GfxGhost, GfxGhost + 2 }; return true;
    default: return false;
    }
}

}

QX2ETileset::QX2ETileset(QObject* parent)
    : QObject(parent)
{
}

QX2ETileset::~QX2ETileset() = default;

// Reads the blocks in file order: magic, name, description, one byte of tile size, two blocks
// passed over, then the PNG sheet. Returns false for a file with another magic or without a sheet,
// and throws IOError when the file cannot be opened, is cut short or holds an unusable image.
// Members are assigned as their blocks are read, so after a failure the object may hold parts of
// the new file, and callers should not go on drawing with it.
bool QX2ETileset::load(const QString& path)
{
    qxl::FileStream stream;
    if (!stream.open(path, qxl::FileStream::Read))
        throw qxl::IOError(qxl::ExceptionText("Cannot open tileset file for reading"));

    // A file shorter than the magic gives a short read and so returns false: it counts as some
    // other kind of file, not as a truncated tileset.
    char magic[sizeof(TilesetMagic)];
    if (stream.read(magic, 1, sizeof(magic)) != sizeof(magic)
        || memcmp(magic, TilesetMagic, sizeof(magic)) != 0)
        return false;

    // ReadLength runs as the argument, before ReadBytes touches the stream, so the length is
    // consumed first and the text directly after it.
    name = QString::fromUtf8(ReadBytes(stream, ReadLength(stream)));
    description = QString::fromUtf8(ReadBytes(stream, ReadLength(stream)));
    if (stream.remaining() < 1)
        ThrowTruncated();
    // A single byte, so a tile has at most 255 pixels a side. Zero is refused further down, after
    // the test for a missing sheet.
    tileSize = stream.read8();
    // The two blocks are not used, but their lengths must still be read in order to find the sheet
    // behind them.
    Skip(stream, ReadLength(stream));
    Skip(stream, ReadLength(stream));

    const uint32_t sheetLength = ReadLength(stream);
    // Comes before the tile size check, so a file without a sheet returns false whatever its tile
    // size says.
    if (sheetLength == 0)
        return false;
    // A size of zero would make every square cut from the sheet empty.
    if (tileSize == 0)
        throw qxl::IOError(qxl::ExceptionText("Invalid tile size in tileset file"));
    // The sheet is copied to memory, so the file can be closed before the slower decoding starts.
    QByteArray sheetData = ReadBytes(stream, sheetLength);
    stream.close();

    // The buffer works on sheetData without copying it, so the array must stay alive and unchanged
    // until the reader is done.
    QBuffer buffer(&sheetData);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "png");
    // With detection off the reader sticks to the PNG format given to it, and a sheet in another
    // image format fails to decode instead of being accepted.
    reader.setAutoDetectImageFormat(false);
    // The size comes from the image header, before any pixels are decoded. If it cannot be
    // determined the size is invalid, with negative sides; that passes the limit, and the null
    // image from read is what reports the error.
    const QSize sheetSize = reader.size();
    if (sheetSize.width() > MaxSheetSide || sheetSize.height() > MaxSheetSide)
        throw qxl::IOError(qxl::ExceptionText("Tileset image is too large"));
    QImage sheet = reader.read();
    if (sheet.isNull())
        throw qxl::IOError(qxl::ExceptionText("Invalid or corrupt QX2 image"));

    // A sheet smaller than 16 x 16 tiles leaves the missing graphics blank:
    // copies fill what lies outside with zero, transparent once there is
    // alpha. A sheet with alpha stays as it is, since every pixmap converts
    // its own graphic, which costs much less than converting the sheet.
    if (sheet.format() != QImage::Format_ARGB32 && sheet.format() != QImage::Format_ARGB32_Premultiplied)
        sheet = sheet.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    // Graphics are numbered down the columns of the sheet, 16 to a column. With 32 pixel tiles,
    // index 35 lies in column 35 / 16 = 2 and row 35 % 16 = 3, so its square starts at (64, 96).
    for (int i = 0; i < GfxCount; ++i) {
        const QRect square((i / 16) * tileSize, (i % 16) * tileSize, tileSize, tileSize);
        graphics[i] = QPixmap::fromImage(sheet.copy(square));
    }
    // The name without its directory, and set last, so it changes only when the whole load has
    // succeeded.
    filename = QFileInfo(path).fileName();
    return true;
}

// Paints one cell at (x, y) in unscaled tile pixels; a null tile paints nothing. With allLayers
// the whole stack that starts at tile is painted, otherwise just that tile over a plain floor.
void QX2ETileset::drawAt(QPainter& painter, int x, int y, const Tile* tile, bool allLayers) const
{
    if (!tile)
        return;
    if (!allLayers) {
        // The tile's own graphic may leave parts of the cell open, so the floor goes beneath it.
        Blit(painter, *this, x, y, GfxFloor);
        drawLayer(painter, x, y, tile, false);
        return;
    }

    std::vector<const Tile*> layers = tile->sortedLayers();
    // Layers of the ground's level keep their top-to-bottom order, so an
    // Explosion above the floor would be painted over; the ground goes first.
    const auto ground = std::find_if(layers.begin(), layers.end(),
                                     [](const Tile* layer) { return !Tile::haveLower(layer->type); });
    // Moves the ground to the front and shifts the layers before it back by one, leaving their
    // order alone: Explosion, Floor, block becomes Floor, Explosion, block. Without a ground layer
    // the order stays as sorted.
    if (ground != layers.end())
        std::rotate(layers.begin(), ground, ground + 1);

    // Tells drawLayer whether something other than plain floor has been painted already. It is
    // updated after each layer is drawn, so a layer does not count itself. A dirt block on plain
    // floor gets its normal graphic, while on a floor with wires, whose modifier is not zero, it
    // gets the layered one.
    bool layered = false;
    for (const Tile* layer : layers) {
        drawLayer(painter, x, y, layer, layered);
        const int level = layer->layer();
        if (level > Tile::LayerTerrain
            || !(layer->type == Tile::Floor && layer->modifier == 0))
            layered = true;
    }
}

// Paints one layer and does not look at the tiles below it. The three lookups are tried first, and
// a type found in one of them returns before the switch, so a case added there for such a type
// would have no effect. Types that depend on modifier, flags or layered belong in the switch.
// Values outside the known ranges get a stand-by picture with the marker over it in most branches,
// so that odd map data stays visible.
void QX2ETileset::drawLayer(QPainter& painter, int x, int y, const Tile* layer, bool layered) const
{
    if (!layer)
        return;
    const int type = layer->type;
    const uint32_t modifier = layer->modifier;
    const uint8_t flags = layer->tileFlags;
    // The stored value is cast without a check and may lie beyond West, which is why it is
    // compared before it is added to a graphic index.
    const auto direction = Tile::Direction(layer->direction);
    const auto blit = [&](int index) { Blit(painter, *this, x, y, index); };
    const auto arrow = [&] { drawArrow(painter, x, y, direction); };
    const auto marker = [&] { blit(GfxMarker); };

    const int single = SingleGraphic(type);
    if (single >= 0) {
        blit(single);
        return;
    }
    const int arrowed = ArrowedGraphic(type);
    if (arrowed >= 0) {
        blit(arrowed);
        arrow();
        return;
    }
    // Left without values on purpose: Facing sets both fields whenever it returns true.
    FacingGraphics facing;
    if (Facing(type, facing)) {
        if (direction <= Tile::West) {
            blit(facing.first + direction);
        } else {
            blit(facing.fallback);
            marker();
        }
        return;
    }

    switch (type) {
    // Kept out of Facing because it gets an arrow on top of its direction picture.
    case Tile::Centipede:
        if (direction <= Tile::West) {
            blit(GfxCentipede + direction);
            arrow();
        } else {
            blit(GfxCentipede);
            marker();
        }
        break;
    // The mirrored players reuse the pictures of the real ones, set apart by the underlay painted
    // first. An unknown direction shows the South picture, as it does for the players themselves.
    case Tile::MirrorQuib:
    case Tile::MirrorVessany: {
        const int first = type == Tile::MirrorQuib ? GfxPlayerQuib : GfxPlayerVessany;
        blit(GfxMirrorUnderlay);
        if (direction <= Tile::West) {
            blit(first + direction);
        } else {
            blit(first + 2);
            marker();
        }
        break;
    }
    case Tile::AngryTeeth:
    case Tile::TimidTeeth: {
        // Three graphics in a row: one shared by North and South, then East, then West. The shared
        // one needs the arrow to tell the two directions apart; the others speak for themselves.
        const int front = type == Tile::AngryTeeth ? GfxAngryTeethNS : GfxTimidTeethNS;
        switch (direction) {
        case Tile::North:
        case Tile::South:
            blit(front);
            arrow();
            break;
        case Tile::East:
            blit(front + 1);
            break;
        case Tile::West:
            blit(front + 2);
            break;
        default:
            blit(front);
            marker();
            break;
        }
        break;
    }

    case Tile::DirtBlock:
        // The layered graphic is for a block with more than plain floor beneath it; drawAt decides
        // that, while getIcon passes false. The arrow is painted after the block, or it would be
        // covered.
        blit(layered ? GfxDirtBlockLayered : GfxDirtBlock);
        if (layer->needArrows())
            arrow();
        break;
    case Tile::IceBlock:
        blit(layered ? GfxIceBlockLayered : GfxIceBlock);
        if (layer->needArrows())
            arrow();
        break;
    case Tile::DirectionalBlock:
        blit(GfxDirectionalBlock);
        // These arrows come from tileFlags, unlike the clone arrows and tunnels, which are bits of
        // the modifier. The layer's own direction arrow goes on top.
        Strips(painter, *this, x, y, GfxDirectionalArrows, flags, Tile::ArrowN, Tile::ArrowE,
               Tile::ArrowS, Tile::ArrowW);
        if (layer->needArrows())
            arrow();
        break;

    case Tile::Floor:
        // Plain floor takes one graphic. With any modifier the wires go down first, over their
        // base, then the covering graphic, then the tunnel ends. A floor with tunnels but no wires
        // takes this longer way too.
        if (modifier == 0) {
            blit(GfxFloor);
            break;
        }
        drawWires(painter, x, y, modifier, GfxFloor);
        // A separate cover is used when all four wires are present; with three or fewer it is the
        // ordinary one.
        blit((modifier & Tile::WireMask) == Tile::WireMask ? GfxFloorWiresAll : GfxFloorWires);
        Strips(painter, *this, x, y, GfxTunnelStrips, modifier, Tile::TunnelN, Tile::TunnelE,
               Tile::TunnelS, Tile::TunnelW);
        break;
    case Tile::SteelWall:
        if (modifier == 0) {
            blit(GfxSteelWall);
            break;
        }
        // Same order as for the floor, but without tunnels.
        drawWires(painter, x, y, modifier, GfxSteelWall);
        blit((modifier & Tile::WireMask) == Tile::WireMask ? GfxSteelWallWiresAll : GfxSteelWallWires);
        break;
    case Tile::RedTeleport:
    case Tile::BlueTeleport:
        // Needed even when the tile has no wires, since drawWires also paints the floor that lies
        // under the teleport.
        drawWires(painter, x, y, modifier, GfxFloor);
        blit(type == Tile::RedTeleport ? GfxRedTeleport : GfxBlueTeleport);
        break;
    case Tile::LogicButton:
    case Tile::ReverseLogicButton:
        drawWires(painter, x, y, modifier, GfxFloor);
        blit(type == Tile::LogicButton ? GfxLogicButton : GfxReverseLogicButton);
        break;
    case Tile::SwitchOff:
    case Tile::SwitchOn:
        // Switches have a base graphic of their own in place of the floor; the state is painted
        // over the wires.
        drawWires(painter, x, y, modifier, GfxSwitchBase);
        blit(type == Tile::SwitchOff ? GfxSwitchOff : GfxSwitchOn);
        break;

    case Tile::CloningMachine:
        blit(GfxCloningMachine);
        Strips(painter, *this, x, y, GfxCloneArrows, modifier, Tile::CloneArrowN,
               Tile::CloneArrowE, Tile::CloneArrowS, Tile::CloneArrowW);
        break;
    case Tile::StyledFloor:
    case Tile::StyledWall: {
        const int first = type == Tile::StyledFloor ? GfxStyledFloor : GfxStyledWall;
        // Style numbers up to StyleBlue follow the first graphic directly. Beyond that the
        // addition would run into unrelated graphics, so the first style is shown with the marker.
        if (modifier <= Tile::StyleBlue) {
            blit(first + int(modifier));
        } else {
            blit(first);
            marker();
        }
        break;
    }
    case Tile::LogicGate:
        blit(GfxWireCross);
        // Three separate ranges: 24 gates with a direction each, ten counter values and the four
        // counter-clockwise latches. Each is reduced to an offset into its own run of graphics, so
        // GateCounter + 7 shows GfxLogicGateCounter + 7. getName splits the modifier in the same
        // way.
        if (modifier < 24) {
            blit(GfxLogicGate + int(modifier));
        } else if (modifier >= Tile::GateCounter && modifier < Tile::GateCounter + 10) {
            blit(GfxLogicGateCounter + int(modifier - Tile::GateCounter));
        } else if (modifier >= Tile::GateLatchCCW && modifier < Tile::GateLatchCCW + 4) {
            blit(GfxLogicGateLatchCCW + int(modifier - Tile::GateLatchCCW));
        } else {
            blit(GfxLogicGate);
            marker();
        }
        break;
    case Tile::TrainTrack:
        // Tracks have no ground of their own, so the gravel must come first.
        blit(GfxGravel);
        drawTracks(painter, x, y, modifier);
        break;
    case Tile::Glyph:
        blit(GfxGlyphBase);
        drawGlyph(painter, x, y, modifier);
        break;

    case Tile::QX1PanelS:
        blit(GfxPanelS);
        break;
    case Tile::QX1PanelE:
        blit(GfxPanelE);
        break;
    case Tile::QX1PanelSE:
        // The combined panel has no graphic of its own and is put together from the two single
        // ones.
        blit(GfxPanelS);
        blit(GfxPanelE);
        break;
    case Tile::PanelCanopy:
        // Neither a canopy nor a panel is set, so without this case the layer would be invisible
        // in the editor.
        if (flags == 0) {
            blit(GfxCanopyLayered);
            marker();
            break;
        }
        // The canopy goes first so that the panels, which may be any combination of the four, are
        // painted over it.
        if (flags & Tile::Canopy)
            blit(layered ? GfxCanopyLayered : GfxCanopy);
        if (flags & Tile::PanelN)
            blit(GfxPanelN);
        if (flags & Tile::PanelE)
            blit(GfxPanelE);
        if (flags & Tile::PanelS)
            blit(GfxPanelS);
        if (flags & Tile::PanelW)
            blit(GfxPanelW);
        break;

    // Types without a display name: fallbacks with the marker.
    case Tile::Unnamed83:
    case Tile::Unnamed93:
    case Tile::Unnamed121:
        // No graphic besides the marker, so what was painted before stays visible around it.
        marker();
        break;
    case Tile::Unnamed84:
    case Tile::Unnamed85:
        blit(GfxToggleDoorOpen);
        marker();
        break;
    case Tile::Unnamed103:
        blit(GfxFloor);
        blit(GfxBowlingBall);
        marker();
        break;
    case Tile::Unnamed108:
        blit(GfxFloor);
        blit(GfxTunnelStrips);
        marker();
        break;
    case Tile::Unnamed110:
        blit(GfxFloor);
        blit(GfxRailroadSign);
        marker();
        break;
    case Tile::Unnamed133:
        blit(GfxToggleBomb);
        marker();
        break;
    case Tile::Unnamed134:
        blit(GfxToggleICQuib);
        marker();
        break;
    case Tile::Unnamed145:
        blit(GfxCanopy);
        marker();
        break;
    default:
        // NoTile, Unnamed116/117, the modifier prefixes and values past the table.
        blit(GfxFloor);
        marker();
        break;
    }
}

// Paints the base over the whole cell and then one arm for each wire bit, cut out of the full
// cross. With no wire bit set it amounts to painting the base.
void QX2ETileset::drawWires(QPainter& painter, int x, int y, uint32_t modifier, GraphicIndex base) const
{
    Blit(painter, *this, x, y, base);
    // For 32 pixel tiles h is 15 and l is 17. The arms are 2 pixels wide at 15 and 16; the north
    // one covers rows 0 to 16 and the south one rows 15 to 31. All arms thus share the 2 by 2
    // square in the middle, so any combination joins without a gap and each arm reaches its edge.
    const int h = tileSize / 2 - 1;
    const int l = tileSize / 2 + 1;
    const QPixmap& cross = graphics[GfxWireCross];
    if (modifier & Tile::WireN)
        painter.drawPixmap(x + h, y, cross, h, 0, 2, l);
    if (modifier & Tile::WireE)
        painter.drawPixmap(x + h, y + h, cross, h, h, l, 2);
    if (modifier & Tile::WireS)
        painter.drawPixmap(x + h, y + h, cross, h, h, 2, l);
    if (modifier & Tile::WireW)
        painter.drawPixmap(x, y + h, cross, 0, h, l, 2);
}

// The first glyph graphic holds four half-size arrows: up and right in the top row, down and left
// in the bottom one. Each is placed against the edge it points to and centred along it. With 32
// pixel tiles, North goes to (8, 0), East to (16, 8), South to (8, 16) and West to (0, 8).
void QX2ETileset::drawArrow(QPainter& painter, int x, int y, Tile::Direction direction) const
{
    const int q = tileSize / 2;
    const int quarter = tileSize / 4;
    const QPixmap& arrows = graphics[GfxGlyphs];
    switch (direction) {
    case Tile::North:
        painter.drawPixmap(x + quarter, y, arrows, 0, 0, q, q);
        break;
    case Tile::East:
        painter.drawPixmap(x + q, y + quarter, arrows, q, 0, q, q);
        break;
    case Tile::South:
        painter.drawPixmap(x + quarter, y + q, arrows, 0, q, q, q);
        break;
    case Tile::West:
        painter.drawPixmap(x, y + quarter, arrows, q, q, q, q);
        break;
    // An unknown direction paints no arrow; where a marker is wanted, drawLayer adds it itself.
    default:
        break;
    }
}

void QX2ETileset::drawTracks(QPainter& painter, int x, int y, uint32_t modifier) const
{
    // Piece indexes in drawing order: the four curves, then NS before EW.
    static const int Order[6] = { 0, 1, 2, 3, 5, 4 };
    // A piece number is at once its bit in the modifier and its offset in each of the three runs
    // of track graphics, so bits and graphics must keep the same order.
    const auto present = [modifier](int piece) { return (modifier & (1u << piece)) != 0; };
    const auto blit = [&](int index) { Blit(painter, *this, x, y, index); };

    // All sleepers are painted before any rail, because otherwise the sleepers of a later piece
    // would lie across the rails of an earlier one.
    for (int piece : Order) {
        if (present(piece))
            blit(GfxTrackSleepers + piece);
    }
    if (modifier & Tile::TrackSwitch) {
        // The active piece is stored as a number, not as a bit. The other pieces get the
        // switched-off rails here, and the active one is held back so that its rails end up on top
        // where they cross.
        const int active = int((modifier & Tile::TrackActiveMask) >> Tile::TrackActiveShift);
        for (int piece : Order) {
            if (present(piece) && piece != active)
                blit(GfxTrackRailsOff + piece);
        }
        // The field can hold a number that is no piece, or one whose piece is not on this tile.
        // Then all pieces keep the switched-off look, and no graphic beyond the six is reached.
        if (active < 6 && present(active))
            blit(GfxTrackRails + active);
        blit(GfxTrackSwitch);
    } else {
        // Without a switch every piece is usable, so all get the normal rails.
        for (int piece : Order) {
            if (present(piece))
                blit(GfxTrackRails + piece);
        }
    }
}

void QX2ETileset::drawGlyph(QPainter& painter, int x, int y, uint32_t code) const
{
    // Tested first because the subtraction below is unsigned and would give a huge index for a
    // code under GlyphFirst.
    if (code < Tile::GlyphFirst || code > Tile::GlyphLast) {
        Blit(painter, *this, x, y, GfxMarker);
        return;
    }
    const int q = tileSize / 2;
    const int quarter = tileSize / 4;
    // Four glyphs share one graphic, a quarter each. The sixth code after GlyphFirst is in graphic
    // 6 / 4 = 1. The quarter is taken from the two lowest bits of the code itself, 1 for the right
    // column and 2 for the bottom row, which matches the division only while GlyphFirst is a
    // multiple of four.
    const QPixmap& glyphs = graphics[GfxGlyphs + int(code - Tile::GlyphFirst) / 4];
    painter.drawPixmap(x + quarter, y + quarter, glyphs, (code & 1) ? q : 0, (code & 2) ? q : 0, q, q);
}

// Shows the tile by itself over a floor, without the layers below it, at the display scale. A null
// tile gives a transparent icon of the same size.
QIcon QX2ETileset::getIcon(const Tile* tile) const
{
    // The fraction is cut off: 32 pixels at a scale of 1.25 give 40, while 33 give 41.
    const int size = int(tileSize * displayScale);
    QPixmap pixmap(size, size);
    // A size of zero makes a null pixmap, on which no painter could be opened.
    if (pixmap.isNull())
        return QIcon();
    // A new pixmap has undefined content, so it must be cleared even when nothing is painted
    // afterwards.
    pixmap.fill(Qt::transparent);
    if (tile) {
        // The painter lives in this block so that it has finished with the pixmap before the icon
        // is made from it.
        QPainter painter(&pixmap);
        // The drawing methods count in unscaled tile pixels; the painter does the enlarging.
        painter.scale(displayScale, displayScale);
        Blit(painter, *this, 0, 0, GfxFloor);
        drawLayer(painter, 0, 0, tile, false);
    }
    return QIcon(pixmap);
}

namespace {

// Display names by type number; null where the type has none.
const char* const TypeNames[] = {
    nullptr, QT_TRANSLATE_NOOP("QX2ETileset", "Floor"), QT_TRANSLATE_NOOP("QX2ETileset", "Wall"),
    QT_TRANSLATE_NOOP("QX2ETileset", "Ice"), QT_TRANSLATE_NOOP("QX2ETileset", "Ice Turn - North/East"),
    QT_TRANSLATE_NOOP("QX2ETileset", "Ice Turn - South/East"),
    QT_TRANSLATE_NOOP("QX2ETileset", "Ice Turn - South/West"),
    QT_TRANSLATE_NOOP("QX2ETileset", "Ice Turn - North/West"), QT_TRANSLATE_NOOP("QX2ETileset", "Water"),
    QT_TRANSLATE_NOOP("QX2ETileset", "Fire"),
    // 10
    QT_TRANSLATE_NOOP("QX2ETileset", "Force Floor - North"),
    QT_TRANSLATE_NOOP("QX2ETileset", "Force Floor - East"),
    QT_TRANSLATE_NOOP("QX2ETileset", "Force Floor - South"),
    QT_TRANSLATE_NOOP("QX2ETileset", "Force Floor - West"),
    QT_TRANSLATE_NOOP("QX2ETileset", "Toggle Door - Closed"),
    QT_TRANSLATE_NOOP("QX2ETileset", "Toggle Door - Open"), QT_TRANSLATE_NOOP("QX2ETileset", "Red Teleport"),
    QT_TRANSLATE_NOOP("QX2ETileset", "Blue Teleport"), QT_TRANSLATE_NOOP("QX2ETileset", "Yellow Teleport"),
    QT_TRANSLATE_NOOP("QX2ETileset", "Green Teleport"),
    // 20
    QT_TRANSLATE_NOOP("QX2ETileset", "Exit"), QT_TRANSLATE_NOOP("QX2ETileset", "Slime"),
    QT_TRANSLATE_NOOP("QX2ETileset", "Quib"), QT_TRANSLATE_NOOP("QX2ETileset", "Dirt Block"),
    QT_TRANSLATE_NOOP("QX2ETileset", "Walker"), QT_TRANSLATE_NOOP("QX2ETileset", "Ship"),
    QT_TRANSLATE_NOOP("QX2ETileset", "Ice Block"), QT_TRANSLATE_NOOP("QX2ETileset", "QX1 Panel - South"),
    QT_TRANSLATE_NOOP("QX2ETileset", "QX1 Panel - East"),
    QT_TRANSLATE_NOOP("QX2ETileset", "QX1 Panel - South/East"),
    // 30
    QT_TRANSLATE_NOOP("QX2ETileset", "Gravel"), QT_TRANSLATE_NOOP("QX2ETileset", "Toggle Door Button"),
    QT_TRANSLATE_NOOP("QX2ETileset", "Blue Tank Button"), QT_TRANSLATE_NOOP("QX2ETileset", "Blue Tank"),
    QT_TRANSLATE_NOOP("QX2ETileset", "Red Door"), QT_TRANSLATE_NOOP("QX2ETileset", "Blue Door"),
    QT_TRANSLATE_NOOP("QX2ETileset", "Yellow Door"), QT_TRANSLATE_NOOP("QX2ETileset", "Green Door"),
    QT_TRANSLATE_NOOP("QX2ETileset", "Red Key"), QT_TRANSLATE_NOOP("QX2ETileset", "Blue Key"),
    // 40
    QT_TRANSLATE_NOOP("QX2ETileset", "Yellow Key"), QT_TRANSLATE_NOOP("QX2ETileset", "Green Key"),
    QT_TRANSLATE_NOOP("QX2ETileset", "IC Quib"), QT_TRANSLATE_NOOP("QX2ETileset", "Extra IC Quib"),
    QT_TRANSLATE_NOOP("QX2ETileset", "Socket"), QT_TRANSLATE_NOOP("QX2ETileset", "Pop-Up Wall"),
    QT_TRANSLATE_NOOP("QX2ETileset", "Appearing Wall"), QT_TRANSLATE_NOOP("QX2ETileset", "Invisible Wall"),
    QT_TRANSLATE_NOOP("QX2ETileset", "Blue Block - Wall"),
    QT_TRANSLATE_NOOP("QX2ETileset", "Blue Block - Floor"),
    // 50
    QT_TRANSLATE_NOOP("QX2ETileset", "Dirt"), QT_TRANSLATE_NOOP("QX2ETileset", "Ant"),
    QT_TRANSLATE_NOOP("QX2ETileset", "Centipede"), QT_TRANSLATE_NOOP("QX2ETileset", "Bouncy Ball"),
    QT_TRANSLATE_NOOP("QX2ETileset", "Blob"), QT_TRANSLATE_NOOP("QX2ETileset", "Angry Teeth"),
    QT_TRANSLATE_NOOP("QX2ETileset", "Fire Box"), QT_TRANSLATE_NOOP("QX2ETileset", "Clone Button"),
    QT_TRANSLATE_NOOP("QX2ETileset", "Trap Button"), QT_TRANSLATE_NOOP("QX2ETileset", "Ice Cleats"),
    // 60
    QT_TRANSLATE_NOOP("QX2ETileset", "Magno Shoes"), QT_TRANSLATE_NOOP("QX2ETileset", "Fire Boots"),
    QT_TRANSLATE_NOOP("QX2ETileset", "Flippers"), QT_TRANSLATE_NOOP("QX2ETileset", "Tool Thief"),
    QT_TRANSLATE_NOOP("QX2ETileset", "Red Bomb"), QT_TRANSLATE_NOOP("QX2ETileset", "Trap - Open"),
    QT_TRANSLATE_NOOP("QX2ETileset", "Trap"), QT_TRANSLATE_NOOP("QX2ETileset", "QX1 Cloning Machine"),
    QT_TRANSLATE_NOOP("QX2ETileset", "Cloning Machine"), QT_TRANSLATE_NOOP("QX2ETileset", "Clue"),
    // 70
    QT_TRANSLATE_NOOP("QX2ETileset", "Force Floor - Random"),
    QT_TRANSLATE_NOOP("QX2ETileset", "Area Control Button"),
    QT_TRANSLATE_NOOP("QX2ETileset", "Revolving Door - South/West"),
    QT_TRANSLATE_NOOP("QX2ETileset", "Revolving Door - North/West"),
    QT_TRANSLATE_NOOP("QX2ETileset", "Revolving Door - North/East"),
    QT_TRANSLATE_NOOP("QX2ETileset", "Revolving Door - South/East"),
    QT_TRANSLATE_NOOP("QX2ETileset", "Time Bonus"), QT_TRANSLATE_NOOP("QX2ETileset", "Toggle Clock"),
    QT_TRANSLATE_NOOP("QX2ETileset", "Transformer"), QT_TRANSLATE_NOOP("QX2ETileset", "Train Track"),
    // 80
    QT_TRANSLATE_NOOP("QX2ETileset", "Steel Wall"), QT_TRANSLATE_NOOP("QX2ETileset", "Time Bomb"),
    QT_TRANSLATE_NOOP("QX2ETileset", "Helmet"), nullptr, nullptr, nullptr,
    QT_TRANSLATE_NOOP("QX2ETileset", "Vessany"), QT_TRANSLATE_NOOP("QX2ETileset", "Timid Teeth"),
    QT_TRANSLATE_NOOP("QX2ETileset", "Explosion"), QT_TRANSLATE_NOOP("QX2ETileset", "Hiking Boots"),
    // 90
    QT_TRANSLATE_NOOP("QX2ETileset", "Male Only"), QT_TRANSLATE_NOOP("QX2ETileset", "Female Only"),
    QT_TRANSLATE_NOOP("QX2ETileset", "Logic Gate"), nullptr, QT_TRANSLATE_NOOP("QX2ETileset", "Logic Button"),
    QT_TRANSLATE_NOOP("QX2ETileset", "Flame Jet - Off"), QT_TRANSLATE_NOOP("QX2ETileset", "Flame Jet - On"),
    QT_TRANSLATE_NOOP("QX2ETileset", "Flame Jet Button"), QT_TRANSLATE_NOOP("QX2ETileset", "Lightning"),
    QT_TRANSLATE_NOOP("QX2ETileset", "Yellow Tank"),
    // 100
    QT_TRANSLATE_NOOP("QX2ETileset", "Yellow Tank Control"), QT_TRANSLATE_NOOP("QX2ETileset", "Mirror Quib"),
    QT_TRANSLATE_NOOP("QX2ETileset", "Mirror Vessany"), nullptr, QT_TRANSLATE_NOOP("QX2ETileset", "Bowling Ball"),
    QT_TRANSLATE_NOOP("QX2ETileset", "Rover"), QT_TRANSLATE_NOOP("QX2ETileset", "Time Penalty"),
    QT_TRANSLATE_NOOP("QX2ETileset", "Styled Floor"), nullptr, QT_TRANSLATE_NOOP("QX2ETileset", "Panel / Canopy"),
    // 110
    nullptr, QT_TRANSLATE_NOOP("QX2ETileset", "Railroad Sign"), QT_TRANSLATE_NOOP("QX2ETileset", "Styled Wall"),
    QT_TRANSLATE_NOOP("QX2ETileset", "Glyph"), QT_TRANSLATE_NOOP("QX2ETileset", "Logic Door - Open"),
    QT_TRANSLATE_NOOP("QX2ETileset", "Logic Door - Closed"), nullptr, nullptr, nullptr, nullptr,
    // 120
    nullptr, nullptr, QT_TRANSLATE_NOOP("QX2ETileset", "10 Point Flag"),
    QT_TRANSLATE_NOOP("QX2ETileset", "100 Point Flag"), QT_TRANSLATE_NOOP("QX2ETileset", "1000 Point Flag"),
    QT_TRANSLATE_NOOP("QX2ETileset", "Stay Up Wall"), QT_TRANSLATE_NOOP("QX2ETileset", "Pop Down Wall"),
    QT_TRANSLATE_NOOP("QX2ETileset", "Not Allowed"), QT_TRANSLATE_NOOP("QX2ETileset", "2x Point Flag"),
    QT_TRANSLATE_NOOP("QX2ETileset", "Directional Block"),
    // 130
    QT_TRANSLATE_NOOP("QX2ETileset", "Floor Mimic"), QT_TRANSLATE_NOOP("QX2ETileset", "Toggle Bomb"),
    QT_TRANSLATE_NOOP("QX2ETileset", "Toggle IC Quib"), nullptr, nullptr,
    QT_TRANSLATE_NOOP("QX2ETileset", "Reverse Logic Button"), QT_TRANSLATE_NOOP("QX2ETileset", "Switch - Off"),
    QT_TRANSLATE_NOOP("QX2ETileset", "Switch - On"), QT_TRANSLATE_NOOP("QX2ETileset", "Key Thief"),
    QT_TRANSLATE_NOOP("QX2ETileset", "Ghost"),
    // 140
    QT_TRANSLATE_NOOP("QX2ETileset", "Steel Foil"), QT_TRANSLATE_NOOP("QX2ETileset", "Turtle"),
    QT_TRANSLATE_NOOP("QX2ETileset", "Secret Eye"), QT_TRANSLATE_NOOP("QX2ETileset", "Bribe"),
    QT_TRANSLATE_NOOP("QX2ETileset", "Speed Shoes"), nullptr, QT_TRANSLATE_NOOP("QX2ETileset", "Hook"),
};
// The type number is the index, so an entry left out would give every later type the name of its
// neighbour. This catches a wrong count but not two entries in the wrong order.
static_assert(sizeof(TypeNames) / sizeof(TypeNames[0]) == 147, "one entry per tile type 0-146");

// Gate names by gate value 0-23, then the counter-clockwise latch 64-67.
const char* const GateNames[] = {
    QT_TRANSLATE_NOOP("QX2ETileset", "Inverter - North"), QT_TRANSLATE_NOOP("QX2ETileset", "Inverter - East"),
    QT_TRANSLATE_NOOP("QX2ETileset", "Inverter - South"), QT_TRANSLATE_NOOP("QX2ETileset", "Inverter - West"),
    QT_TRANSLATE_NOOP("QX2ETileset", "And Gate - North"), QT_TRANSLATE_NOOP("QX2ETileset", "And Gate - East"),
    QT_TRANSLATE_NOOP("QX2ETileset", "And Gate - South"), QT_TRANSLATE_NOOP("QX2ETileset", "And Gate - West"),
    QT_TRANSLATE_NOOP("QX2ETileset", "Or Gate - North"), QT_TRANSLATE_NOOP("QX2ETileset", "Or Gate - East"),
    QT_TRANSLATE_NOOP("QX2ETileset", "Or Gate - South"), QT_TRANSLATE_NOOP("QX2ETileset", "Or Gate - West"),
    QT_TRANSLATE_NOOP("QX2ETileset", "Xor Gate - North"), QT_TRANSLATE_NOOP("QX2ETileset", "Xor Gate - East"),
    QT_TRANSLATE_NOOP("QX2ETileset", "Xor Gate - South"), QT_TRANSLATE_NOOP("QX2ETileset", "Xor Gate - West"),
    QT_TRANSLATE_NOOP("QX2ETileset", "Latch Gate CW - North"),
    QT_TRANSLATE_NOOP("QX2ETileset", "Latch Gate CW - East"),
    QT_TRANSLATE_NOOP("QX2ETileset", "Latch Gate CW - South"),
    QT_TRANSLATE_NOOP("QX2ETileset", "Latch Gate CW - West"),
    QT_TRANSLATE_NOOP("QX2ETileset", "Nand Gate - North"), QT_TRANSLATE_NOOP("QX2ETileset", "Nand Gate - East"),
    QT_TRANSLATE_NOOP("QX2ETileset", "Nand Gate - South"), QT_TRANSLATE_NOOP("QX2ETileset", "Nand Gate - West"),
};
// A table of its own because these gate values do not follow on from 23; the index is the modifier
// less GateLatchCCW.
const char* const LatchCCWNames[] = {
    QT_TRANSLATE_NOOP("QX2ETileset", "Latch Gate CCW - North"),
    QT_TRANSLATE_NOOP("QX2ETileset", "Latch Gate CCW - East"),
    QT_TRANSLATE_NOOP("QX2ETileset", "Latch Gate CCW - South"),
    QT_TRANSLATE_NOOP("QX2ETileset", "Latch Gate CCW - West"),
};
// Indexed by the modifier of styled floors and walls, which getName first checks against
// StyleBlue.
const char* const StyleNames[] = {
    QT_TRANSLATE_NOOP("QX2ETileset", "Camo"), QT_TRANSLATE_NOOP("QX2ETileset", "Pink"),
    QT_TRANSLATE_NOOP("QX2ETileset", "Yellow Brick"), QT_TRANSLATE_NOOP("QX2ETileset", "Blue"),
};
// Facing suffixes by direction value.
const char* const DirectionNames[] = {
    QT_TRANSLATE_NOOP("QX2ETileset", "North"), QT_TRANSLATE_NOOP("QX2ETileset", "East"),
    QT_TRANSLATE_NOOP("QX2ETileset", "South"), QT_TRANSLATE_NOOP("QX2ETileset", "West"),
};

// Gives the free functions here the class's translation context, the one named in the tables. The
// direction words passed to it also stand in DirectionNames, where the translation tools can find
// them.
QString Tr(const char* text)
{
    return QX2ETileset::tr(text);
}

// Digits alone, in lower case: 31 gives 1f. The callers' texts supply the 0x.
QString Hex(uint32_t value)
{
    return QString::number(value, 16);
}

// Edge lists are named North, South, East, West although the bits run
// North, East, South, West.
QString EdgeList(uint32_t bits, uint32_t north, uint32_t east, uint32_t south, uint32_t west)
{
    // North, east and south together give North/South/East. With none of the four bits set the
    // result is empty, so callers test their bits first and avoid a name that ends in a separator.
    QStringList words;
    if (bits & north)
        words << Tr("North");
    if (bits & south)
        words << Tr("South");
    if (bits & east)
        words << Tr("East");
    if (bits & west)
        words << Tr("West");
    return words.join(QLatin1Char('/'));
}

const QString Separator = QStringLiteral(" - ");

}

QString QX2ETileset::baseName(Tile::Type type)
{
    // The cast to an unsigned type makes a negative number very large, so one comparison covers
    // both ends of the table. Types inside the table that have a null entry get the same answer as
    // those outside: 83 reads Invalid (83).
    const size_t count = sizeof(TypeNames) / sizeof(TypeNames[0]);
    if (size_t(type) < count && TypeNames[type])
        return tr(TypeNames[type]);
    return tr("Invalid (%1)").arg(int(type));
}

// Names one layer; describeCell calls it for the layers of a cell in turn. The base name is
// extended or replaced according to the modifier or flags, and the direction is added last, for
// the types that have one. A null tile gives an empty string.
QString QX2ETileset::getName(const Tile* tile)
{
    if (!tile)
        return QString();
    const uint32_t modifier = tile->modifier;
    const uint8_t flags = tile->tileFlags;
    QString name = baseName(Tile::Type(tile->type));

    switch (tile->type) {
    case Tile::Floor:
        // Tunnels replace the word Floor, while a floor that has just wires keeps its plain name.
        if (modifier & Tile::TunnelMask)
            name = tr("Wire Tunnel") + Separator
                   + EdgeList(modifier, Tile::TunnelN, Tile::TunnelE, Tile::TunnelS, Tile::TunnelW);
        break;
    case Tile::CloningMachine:
        // The full set is tested first, or it would be listed as four directions. With no arrow
        // set, neither branch applies and the base name stands alone.
        if (modifier == Tile::CloneArrowAny)
            name += Separator + tr("Any");
        else if (modifier & Tile::CloneArrowAny)
            name += Separator + EdgeList(modifier, Tile::CloneArrowN, Tile::CloneArrowE,
                                         Tile::CloneArrowS, Tile::CloneArrowW);
        break;
    case Tile::TrainTrack:
        // Makes sure that at least one word follows the separator. A north-east curve with a
        // switch reads Train Track - NE/Switch; which piece is active is not told.
        if (modifier & (Tile::TrackPieceMask | Tile::TrackSwitch)) {
            static const struct {
                uint32_t bit;
                const char* text;
            } Pieces[] = {
                { Tile::TrackNE, QT_TRANSLATE_NOOP("QX2ETileset", "NE") },
                { Tile::TrackSE, QT_TRANSLATE_NOOP("QX2ETileset", "SE") },
                { Tile::TrackSW, QT_TRANSLATE_NOOP("QX2ETileset", "SW") },
                { Tile::TrackNW, QT_TRANSLATE_NOOP("QX2ETileset", "NW") },
                { Tile::TrackNS, QT_TRANSLATE_NOOP("QX2ETileset", "NS") },
                { Tile::TrackEW, QT_TRANSLATE_NOOP("QX2ETileset", "EW") },
                { Tile::TrackSwitch, QT_TRANSLATE_NOOP("QX2ETileset", "Switch") },
            };
            QStringList words;
            for (const auto& piece : Pieces) {
                if (modifier & piece.bit)
                    words << tr(piece.text);
            }
            name += Separator + words.join(QLatin1Char('/'));
        }
        break;
    case Tile::LogicGate:
        // The bounds protect the tables: GateNames has 24 entries and LatchCCWNames four. A
        // counter shows its value, so GateCounter + 7 reads Counter Gate - 7, and any other value
        // is given in hexadecimal.
        if (modifier < 24)
            name = tr(GateNames[modifier]);
        else if (modifier >= Tile::GateCounter && modifier < Tile::GateCounter + 10)
            name = tr("Counter Gate - %1").arg(modifier - Tile::GateCounter);
        else if (modifier >= Tile::GateLatchCCW && modifier < Tile::GateLatchCCW + 4)
            name = tr(LatchCCWNames[modifier - Tile::GateLatchCCW]);
        else
            name = tr("Invalid Logic Gate (0x%1)").arg(Hex(modifier));
        break;
    case Tile::StyledFloor:
    case Tile::StyledWall:
        // StyleNames ends with the entry for StyleBlue, so a larger value must not be used as an
        // index.
        if (modifier <= Tile::StyleBlue)
            name += Separator + tr(StyleNames[modifier]);
        else
            name += Separator + tr("Invalid (0x%1)").arg(Hex(modifier));
        break;
    case Tile::PanelCanopy: {
        const uint8_t panels = Tile::PanelN | Tile::PanelE | Tile::PanelS | Tile::PanelW;
        // Starts afresh instead of extending the base name, which covers both parts. A canopy with
        // a north panel becomes Canopy / Panel - North, and a panel alone starts without the
        // slash.
        name = (flags & Tile::Canopy) ? tr("Canopy") : QString();
        if (flags & panels) {
            if (!name.isEmpty())
                name += QStringLiteral(" / ");
            name += tr("Panel") + Separator
                    + EdgeList(flags, Tile::PanelN, Tile::PanelE, Tile::PanelS, Tile::PanelW);
        }
        // Matches the marker that drawLayer paints for a tile with neither part.
        if (flags == 0)
            name = tr("Panel/Canopy - Invalid");
        break;
    }
    case Tile::Glyph:
        switch (modifier) {
        case Tile::GlyphUp: name += Separator + tr("Up"); break;
        case Tile::GlyphRight: name += Separator + tr("Right"); break;
        case Tile::GlyphDown: name += Separator + tr("Down"); break;
        case Tile::GlyphLeft: name += Separator + tr("Left"); break;
        case Tile::GlyphSpace: name += Separator + tr("Space"); break;
        default:
            // Codes above GlyphSpace are shown as the character with that code, so 65 stands for
            // A. The arrows and the space are named in words above, since they would not be
            // readable as characters.
            if (modifier > Tile::GlyphSpace && modifier <= Tile::GlyphLast)
                name += Separator + QChar(char16_t(modifier & 0xFF));
            else
                name += Separator + tr("Invalid (0x%1)").arg(Hex(modifier));
            break;
        }
        break;
    case Tile::DirectionalBlock: {
        const uint8_t arrows = Tile::ArrowN | Tile::ArrowE | Tile::ArrowS | Tile::ArrowW;
        // Here an empty set is spelled out, unlike for the cloning machine, so a block without
        // arrows reads Directional Block - None.
        if (flags == arrows)
            name += Separator + tr("Any");
        else if (flags == 0)
            name += Separator + tr("None");
        else if (flags & arrows)
            name += Separator + EdgeList(flags, Tile::ArrowN, Tile::ArrowE, Tile::ArrowS, Tile::ArrowW);
        break;
    }
    default:
        break;
    }

    // Runs after the switch, so the direction stands behind the other details, as in Directional
    // Block - North/East - South.
    if (tile->needArrows()) {
        // DirectionNames has four entries, so a stored value past West gets a text of its own
        // instead of an index.
        if (tile->direction <= Tile::West)
            name += Separator + tr(DirectionNames[tile->direction]);
        else
            name += Separator + tr("Invalid Direction");
    }
    return name;
}
