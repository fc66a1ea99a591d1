/*
 * Shows a palette of tiles and turns mouse presses into tile selections. The constant table is
 * built into Tile objects once, in the constructor; the rotate slots then turn those objects in
 * place, while the table keeps its starting values. Painting and hit testing both read
 * shownTiles() in the same row-major order, so a press yields the tile drawn in that cell. Until a
 * tileset is set, nothing is drawn and no cell can be hit.
 */
#include "bigtilewidget.h"

#include "qx2etileset.h"

#include <QMouseEvent>
#include <QPainter>

using qx2::Tile;

namespace {

// Constant form of a palette cell, which lets the table be constexpr; MakeTile copies it into a
// real Tile at run time.
struct Entry {
    uint8_t type;
    uint8_t direction;
    uint8_t tileFlags;
    uint32_t modifier;
};

constexpr Entry Plain(uint8_t type)
{
    return { type, Tile::North, 0, 0 };
}

// South is only the starting direction: the rotate slots turn the Tile built from the entry.
constexpr Entry South(uint8_t type)
{
    return { type, Tile::South, 0, 0 };
}

constexpr Entry Flags(uint8_t type, uint8_t flags)
{
    return { type, Tile::North, flags, 0 };
}

// What the modifier means depends on the type: a style for StyledWall, a gate for LogicGate, a
// track piece for TrainTrack.
constexpr Entry Modified(uint8_t type, uint32_t modifier)
{
    return { type, Tile::North, 0, modifier };
}

// Arrows are separate bits of tileFlags, so a block that moves several ways is the OR of its
// arrows.
constexpr uint8_t ArrowsNE = Tile::ArrowN | Tile::ArrowE;
constexpr uint8_t ArrowsNS = Tile::ArrowN | Tile::ArrowS;
constexpr uint8_t ArrowsNES = Tile::ArrowN | Tile::ArrowE | Tile::ArrowS;
constexpr uint8_t ArrowsAll = Tile::ArrowN | Tile::ArrowE | Tile::ArrowS | Tile::ArrowW;

// Row by row, BigTileWidget::Columns to a row.
constexpr Entry Palette[] = {
    Plain(Tile::Floor), South(Tile::PlayerQuib), South(Tile::PlayerVessany), Plain(Tile::Transformer),
    Flags(Tile::DirectionalBlock, Tile::ArrowN), Flags(Tile::DirectionalBlock, ArrowsNE),
    Flags(Tile::PanelCanopy, Tile::Canopy), Plain(Tile::Gravel), Plain(Tile::SpeedShoes),

    Plain(Tile::Exit), South(Tile::MirrorQuib), South(Tile::MirrorVessany),
    Flags(Tile::PanelCanopy, Tile::PanelS), Flags(Tile::DirectionalBlock, ArrowsNS),
    Flags(Tile::DirectionalBlock, ArrowsNES), Plain(Tile::NotAllowed), Plain(Tile::Dirt),
    Plain(Tile::HikingBoots),

    Plain(Tile::Socket), Plain(Tile::MaleOnly), Plain(Tile::FemaleOnly), Plain(Tile::Wall),
    Flags(Tile::DirectionalBlock, ArrowsAll), South(Tile::IceBlock), Plain(Tile::ToolThief),
    Plain(Tile::Bribe), Plain(Tile::TimeBonus),

    Plain(Tile::ICQuib), Plain(Tile::StayUpWall), Plain(Tile::PopDownWall),
    Modified(Tile::StyledWall, Tile::StyleCamo), Modified(Tile::StyledFloor, Tile::StyleCamo),
    South(Tile::DirtBlock), Plain(Tile::KeyThief), Plain(Tile::TimeBomb), Plain(Tile::TimePenalty),

    Plain(Tile::ExtraICQuib), Plain(Tile::BlueBlockWall), Plain(Tile::BlueBlockFloor),
    Plain(Tile::InvisibleWall), Plain(Tile::AppearingWall), Plain(Tile::SteelWall),
    Plain(Tile::SteelFoil), Plain(Tile::Hook), Plain(Tile::ToggleClock),

    Plain(Tile::YellowTankControl), South(Tile::YellowTank), South(Tile::Ant), South(Tile::Ship),
    South(Tile::BouncyBall), South(Tile::AngryTeeth), South(Tile::Blob), South(Tile::Ghost),
    Plain(Tile::PointFlag10),

    Plain(Tile::BlueTankButton), South(Tile::BlueTank), South(Tile::Centipede), South(Tile::FireBox),
    South(Tile::Walker), South(Tile::TimidTeeth), South(Tile::Rover), South(Tile::FloorMimic),
    Plain(Tile::PointFlag100),

    Plain(Tile::AreaControlButton), Plain(Tile::PopUpWall), Plain(Tile::IceSE), Plain(Tile::Ice),
    Plain(Tile::IceCleats), Plain(Tile::BlueTeleport), Plain(Tile::BlueKey), Plain(Tile::BlueDoor),
    Plain(Tile::PointFlag1000),

    Plain(Tile::TrapButton), Plain(Tile::Trap), Plain(Tile::ForceRandom), Plain(Tile::ForceS),
    Plain(Tile::MagnoShoes), Plain(Tile::GreenTeleport), Plain(Tile::GreenKey), Plain(Tile::GreenDoor),
    Plain(Tile::PointFlag2x),

    Plain(Tile::CloneButton), Modified(Tile::CloningMachine, Tile::CloneArrowS), Plain(Tile::Turtle),
    Plain(Tile::Water), Plain(Tile::Flippers), Plain(Tile::YellowTeleport), Plain(Tile::YellowKey),
    Plain(Tile::YellowDoor), Plain(Tile::BowlingBall),

    Plain(Tile::FlameJetButton), Plain(Tile::FlameJetOff), Plain(Tile::FlameJetOn), Plain(Tile::Fire),
    Plain(Tile::FireBoots), Plain(Tile::RedTeleport), Plain(Tile::RedKey), Plain(Tile::RedDoor),
    Plain(Tile::Helmet),

    Plain(Tile::ToggleDoorButton), Plain(Tile::ToggleDoorOpen), Plain(Tile::ToggleDoorClosed),
    Plain(Tile::ToggleBomb), Plain(Tile::ToggleICQuib), Modified(Tile::TrainTrack, Tile::TrackNS),
    Modified(Tile::TrainTrack, Tile::TrackSE), Modified(Tile::TrainTrack, Tile::TrackSwitch),
    Plain(Tile::RailroadSign),

    Plain(Tile::LogicButton), Plain(Tile::LogicDoorOpen), Plain(Tile::LogicDoorClosed),
    Plain(Tile::RedBomb), Plain(Tile::Slime), Plain(Tile::RevolvingDoorNW), Plain(Tile::SwitchOff),
    Modified(Tile::LogicGate, Tile::GateCounter), Plain(Tile::SecretEye),

    Plain(Tile::ReverseLogicButton), Modified(Tile::LogicGate, Tile::GateAnd),
    Modified(Tile::LogicGate, Tile::GateOr), Modified(Tile::LogicGate, Tile::GateNand),
    Modified(Tile::LogicGate, Tile::GateXor), Modified(Tile::LogicGate, Tile::GateLatchCW),
    Modified(Tile::LogicGate, Tile::GateLatchCCW), Modified(Tile::LogicGate, Tile::GateInverter),
    Plain(Tile::Lightning),

    Plain(Tile::Clue), Modified(Tile::Floor, Tile::WireS | Tile::TunnelS),
    Modified(Tile::Floor, 0x66), Modified(Tile::Floor, 0xEE), Modified(Tile::Floor, 0xFF),
    Plain(Tile::NoTile), Plain(Tile::NoTile), Flags(Tile::DirectionalBlock, 0), Plain(Tile::TrapOpen),
};

// The table must fill the grid exactly, 15 * 9 = 135 entries, with NoTile holding the place of an
// empty cell. An entry put in the middle shifts every later one by a cell. A new row also needs
// the 15 in sizeHint() changed.
static_assert(sizeof(Palette) / sizeof(Palette[0]) == 15 * BigTileWidget::Columns,
              "the palette grid is 15 rows of 9");

Tile MakeTile(const Entry& entry)
{
    Tile tile;
    tile.type = entry.type;
    tile.direction = entry.direction;
    tile.tileFlags = entry.tileFlags;
    tile.modifier = entry.modifier;
    tile.checkLower();
    return tile;
}

}

BigTileWidget::BigTileWidget(QWidget* parent)
    : QWidget(parent)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // Without tracking, move events come only while a button is held, and the tooltip would not
    // follow the pointer.
    setMouseTracking(true);

    tiles.reserve(sizeof(Palette) / sizeof(Palette[0]));
    for (const Entry& entry : Palette)
        tiles.push_back(MakeTile(entry));
    // Glyphs differ only in their modifier, which is the character code; both ends of the range
    // are included.
    for (uint32_t code = Tile::GlyphFirst; code <= Tile::GlyphLast; ++code)
        glyphs.push_back(MakeTile(Modified(Tile::Glyph, code)));
}

// Side of a cell on screen, cut to whole pixels. The fallback of 32 gives sizeHint() a usable 288
// by 480 before a tileset is set.
int BigTileWidget::tileExtent() const
{
    return tileset ? int(tileset->tileSize * tileset->displayScale) : 32;
}

const std::vector<Tile>& BigTileWidget::shownTiles() const
{
    return view == ViewGlyphs ? glyphs : tiles;
}

QSize BigTileWidget::sizeHint() const
{
    const int s = tileExtent();
    return QSize(Columns * s, 15 * s);
}

// The pointer is kept and not owned, so the tileset must outlive its use here. Null is accepted
// and leaves the widget blank.
void BigTileWidget::setTileset(QX2ETileset* newTileset)
{
    tileset = newTileset;
    // The size hint depends on the tile size and scale, so the widget has to be resized after the
    // new tileset is stored.
    resize(sizeHint());
    update();
}

// The widget keeps its size, since sizeHint() is the same for both views.
void BigTileWidget::setView(ViewType newView)
{
    view = newView;
    update();
}

// Turns the tile list even while the glyphs are shown; the glyphs themselves stay as they are.
void BigTileWidget::rotateLeft()
{
    for (Tile& t : tiles)
        t.rotateLeft();
    update();
}

void BigTileWidget::rotateRight()
{
    for (Tile& t : tiles)
        t.rotateRight();
    update();
}

// With 32-pixel cells, position (70, 40) is column 2, row 1, so index 1 * 9 + 2 = 11, the
// MirrorVessany entry. The pointer stays valid because neither list changes size after the
// constructor, but a rotation alters the tile it points to.
const Tile* BigTileWidget::tileAt(const QPoint& pos) const
{
    const int s = tileExtent();
    // A tile size of 0 leaves no cell to hit.
    if (!tileset || s <= 0)
        return nullptr;
    // A position right of the last column must be refused here, or its index would run on into the
    // next row. One below the last row is caught by the index check.
    if (pos.x() < 0 || pos.y() < 0 || pos.x() >= Columns * s)
        return nullptr;
    const size_t index = size_t(pos.y() / s) * Columns + size_t(pos.x() / s);
    const std::vector<Tile>& shown = shownTiles();
    // The shown list can be shorter than the grid, and NoTile marks a gap that cannot be selected.
    if (index >= shown.size() || shown[index].type == Tile::NoTile)
        return nullptr;
    return &shown[index];
}

void BigTileWidget::mousePressEvent(QMouseEvent* event)
{
    const Tile* entry = tileAt(event->localPos().toPoint());
    if (!entry)
        return;
    // button() is the button that caused this press, so others already held do not matter. Buttons
    // other than left and right select nothing.
    if (event->button() == Qt::RightButton)
        emit tileSelectedRight(*entry);
    else if (event->button() == Qt::LeftButton)
        emit tileSelectedLeft(*entry);
}

void BigTileWidget::mouseMoveEvent(QMouseEvent* event)
{
    QWidget::mouseMoveEvent(event);
    const Tile* entry = tileAt(event->localPos().toPoint());
    // An empty string removes the tooltip, so the last name does not linger over a gap.
    setToolTip(entry ? QX2ETileset::getName(entry) : QString());
}

void BigTileWidget::paintEvent(QPaintEvent* event)
{
    QWidget::paintEvent(event);
    if (!tileset)
        return;
    QPainter painter(this);
    // The painter does the scaling, so the positions given to drawAt are in unscaled tile pixels.
    painter.scale(tileset->displayScale, tileset->displayScale);
    const std::vector<Tile>& shown = shownTiles();
    for (size_t k = 0; k < shown.size(); ++k) {
        if (shown[k].type == Tile::NoTile)
            continue;
        const int column = int(k % Columns);
        const int row = int(k / Columns);
        tileset->drawAt(painter, column * tileset->tileSize, row * tileset->tileSize, &shown[k], false);
    }
}
