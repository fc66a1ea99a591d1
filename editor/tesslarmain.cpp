/*
 * Builds the editor's main window: its actions, docks, menus, toolbars and signal connections, and
 * then brings back its stored settings. The constructor runs these steps in a fixed order, because
 * later ones use what earlier ones made: docks, menus and toolbars take their entries from
 * m_actions, for example. Static tables describe the actions and the zoom presets, and small
 * helpers fill the pages of the tile palette. The palettes, name labels and layer previews do not
 * know each other; they meet in the window's tile setters and in its tile and tileset signals.
 */
#include "tesslarmain.h"

#include "bigtilewidget.h"
#include "editortabwidget.h"
#include "latin1validator.h"
#include "layerwidget.h"
#include "mapoptionnames.h"
#include "prompts.h"
#include "qx2editorwidget.h"
#include "qx2etileset.h"
#include "qx2scripteditor.h"
#include "settingsfile.h"
#include "settingskeys.h"
#include "testsetupdialog.h"
#include "tilelistwidget.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDesktopWidget>
#include <QDockWidget>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QPushButton>
#include <QScrollArea>
#include <QSpacerItem>
#include <QSpinBox>
#include <QStatusBar>
#include <QToolBar>
#include <QToolBox>

#include <cstdlib>
#include <limits>
#include <vector>

using qx2::Tile;

// Q_INIT_RESOURCE declares a symbol, so it must not sit inside a namespace.
static void initEditorResources()
{
    // The icons sit in a static library, where the linker can drop their registration unless some
    // code names it. This call names it, and it has to run before an icon path such as
    // :/res/edit-cut.png is loaded.
    Q_INIT_RESOURCE(editor);
}

namespace {

// One row describes one action and is found by the action's number, so the rows have to follow the
// order of the action numbers. A row put in the wrong place shifts the text, icon and key of the
// actions after it. The texts stay untranslated here and go through tr in createActions.
struct ActionInfo {
    const char* text;
    const char* icon;    // null: none
    int shortcut;        // 0: none
    const char* statusTip;
};

// Texts, icons, keys and status tips by action number. The tile-scale and
// palette-toolbar actions are made where they are used.
const ActionInfo Actions[TesslarMain::ActionCount] = {
    { QT_TRANSLATE_NOOP("TesslarMain", "&New Map..."), ":/res/document-new.png", Qt::Key_F2,
      QT_TRANSLATE_NOOP("TesslarMain", "Create new map") },
    { QT_TRANSLATE_NOOP("TesslarMain", "N&ew Script..."), ":/res/document-new.png", Qt::SHIFT | Qt::Key_F2,
      QT_TRANSLATE_NOOP("TesslarMain", "Create new game script") },
    { QT_TRANSLATE_NOOP("TesslarMain", "&Open..."), ":/res/document-open.png", Qt::CTRL | Qt::Key_O,
      QT_TRANSLATE_NOOP("TesslarMain", "Open a game file from disk") },
    { QT_TRANSLATE_NOOP("TesslarMain", "&Import QX1 Map..."), ":/res/document-open.png",
      Qt::CTRL | Qt::SHIFT | Qt::Key_O, QT_TRANSLATE_NOOP("TesslarMain", "Import a map from a QX1 levelset") },
    { QT_TRANSLATE_NOOP("TesslarMain", "&Save"), ":/res/document-save.png", Qt::CTRL | Qt::Key_S,
      QT_TRANSLATE_NOOP("TesslarMain", "Save the current document to the same file") },
    { QT_TRANSLATE_NOOP("TesslarMain", "Save &As..."), ":/res/document-save-as.png", Qt::CTRL | Qt::SHIFT | Qt::Key_S,
      QT_TRANSLATE_NOOP("TesslarMain", "Save the current document to a new file or location") },
    { QT_TRANSLATE_NOOP("TesslarMain", "Close &Tab"), nullptr, Qt::CTRL | Qt::Key_W,
      QT_TRANSLATE_NOOP("TesslarMain", "Close the current editor tab") },
    { QT_TRANSLATE_NOOP("TesslarMain", "&Close Game"), nullptr, Qt::CTRL | Qt::SHIFT | Qt::Key_W,
      QT_TRANSLATE_NOOP("TesslarMain", "Close the currently open game") },
    { QT_TRANSLATE_NOOP("TesslarMain", "Generate &Report"), nullptr, 0,
      QT_TRANSLATE_NOOP("TesslarMain", "Generate an HTML report of the current game") },
    { QT_TRANSLATE_NOOP("TesslarMain", "E&xit"), ":/res/application-exit.png", 0,
      QT_TRANSLATE_NOOP("TesslarMain", "Close Tesslar") },
    { QT_TRANSLATE_NOOP("TesslarMain", "&Select"), ":/res/edit-select.png", Qt::CTRL | Qt::Key_A,
      QT_TRANSLATE_NOOP("TesslarMain", "Enter selection mode") },
    { QT_TRANSLATE_NOOP("TesslarMain", "Cu&t"), ":/res/edit-cut.png", Qt::CTRL | Qt::Key_X,
      QT_TRANSLATE_NOOP("TesslarMain", "Put the selection in the clipboard and clear it from the editor") },
    { QT_TRANSLATE_NOOP("TesslarMain", "&Copy"), ":/res/edit-copy.png", Qt::CTRL | Qt::Key_C,
      QT_TRANSLATE_NOOP("TesslarMain", "Copy the current selection to the clipboard") },
    { QT_TRANSLATE_NOOP("TesslarMain", "&Paste"), ":/res/edit-paste.png", Qt::CTRL | Qt::Key_V,
      QT_TRANSLATE_NOOP("TesslarMain", "Paste the clipboard contents into the levelset at the selection position") },
    { QT_TRANSLATE_NOOP("TesslarMain", "C&lear"), ":/res/edit-delete.png", Qt::Key_Delete,
      QT_TRANSLATE_NOOP("TesslarMain", "Clear all tiles and mechanics from the selected region") },
    { QT_TRANSLATE_NOOP("TesslarMain", "&Undo"), ":/res/edit-undo.png", Qt::CTRL | Qt::Key_Z,
      QT_TRANSLATE_NOOP("TesslarMain", "Undo the last edit") },
    { QT_TRANSLATE_NOOP("TesslarMain", "&Redo"), ":/res/edit-redo.png", Qt::CTRL | Qt::SHIFT | Qt::Key_Z,
      QT_TRANSLATE_NOOP("TesslarMain", "Redo the last edit") },
    { QT_TRANSLATE_NOOP("TesslarMain", "&Pencil"), ":/res/draw-freehand.png", Qt::CTRL | Qt::Key_P,
      QT_TRANSLATE_NOOP("TesslarMain", "Draw tiles with the pencil tool") },
    { QT_TRANSLATE_NOOP("TesslarMain", "&Line"), ":/res/draw-line.png", Qt::CTRL | Qt::Key_L,
      QT_TRANSLATE_NOOP("TesslarMain", "Draw tiles with the line tool") },
    { QT_TRANSLATE_NOOP("TesslarMain", "&Rectangle"), ":/res/draw-rect.png", Qt::CTRL | Qt::Key_R,
      QT_TRANSLATE_NOOP("TesslarMain", "Draw tiles with the rectangle tool") },
    { QT_TRANSLATE_NOOP("TesslarMain", "&Box"), ":/res/draw-box.png", Qt::CTRL | Qt::Key_B,
      QT_TRANSLATE_NOOP("TesslarMain", "Draw tiles with the box fill tool") },
    { QT_TRANSLATE_NOOP("TesslarMain", "&Flood Fill"), ":/res/draw-fill.png", Qt::CTRL | Qt::Key_F,
      QT_TRANSLATE_NOOP("TesslarMain", "Draw tiles with the flood fill tool") },
    { QT_TRANSLATE_NOOP("TesslarMain", "Path &Maker"), ":/res/draw-path.png", Qt::CTRL | Qt::Key_M,
      QT_TRANSLATE_NOOP("TesslarMain", "Draw a directional path of tiles") },
    { QT_TRANSLATE_NOOP("TesslarMain", "Draw &Wires"), ":/res/draw-wire.png", Qt::CTRL | Qt::Key_T,
      QT_TRANSLATE_NOOP("TesslarMain", "Draw logic wires") },
    { QT_TRANSLATE_NOOP("TesslarMain", "Edit &Hints"), ":/res/draw-hints.png", Qt::CTRL | Qt::Key_H,
      QT_TRANSLATE_NOOP("TesslarMain", "Directly edit hint tiles") },
    { QT_TRANSLATE_NOOP("TesslarMain", "&Inspect Tiles"), ":/res/draw-inspect.png", Qt::CTRL | Qt::Key_I,
      QT_TRANSLATE_NOOP("TesslarMain", "Inspect tiles and make advanced modifications") },
    { QT_TRANSLATE_NOOP("TesslarMain", "&Toggle "), ":/res/quarnex-gbutton.png", Qt::CTRL | Qt::Key_G,
      QT_TRANSLATE_NOOP("TesslarMain", "Toggle all toggle doors and quibs in the current level") },
    { QT_TRANSLATE_NOOP("TesslarMain", "Show Game &Viewport"), nullptr, 0,
      QT_TRANSLATE_NOOP("TesslarMain", "Show a viewport bounding box around the cursor") },
    { QT_TRANSLATE_NOOP("TesslarMain", "Show Mo&nster Paths"), nullptr, 0,
      QT_TRANSLATE_NOOP("TesslarMain", "Trace Projected Monster Paths (May be inaccurate)") },
    { QT_TRANSLATE_NOOP("TesslarMain", "200%"), nullptr, Qt::CTRL | Qt::Key_2,
      QT_TRANSLATE_NOOP("TesslarMain", "Zoom to 200%") },
    { QT_TRANSLATE_NOOP("TesslarMain", "150%"), nullptr, Qt::CTRL | Qt::Key_3,
      QT_TRANSLATE_NOOP("TesslarMain", "Zoom to 150%") },
    { QT_TRANSLATE_NOOP("TesslarMain", "&100%"), nullptr, Qt::CTRL | Qt::Key_1,
      QT_TRANSLATE_NOOP("TesslarMain", "Zoom to 100%") },
    { QT_TRANSLATE_NOOP("TesslarMain", "75%"), nullptr, Qt::CTRL | Qt::Key_4,
      QT_TRANSLATE_NOOP("TesslarMain", "Zoom to 75%") },
    { QT_TRANSLATE_NOOP("TesslarMain", "50%"), nullptr, Qt::CTRL | Qt::Key_5,
      QT_TRANSLATE_NOOP("TesslarMain", "Zoom to 50%") },
    { QT_TRANSLATE_NOOP("TesslarMain", "25%"), nullptr, Qt::CTRL | Qt::Key_6,
      QT_TRANSLATE_NOOP("TesslarMain", "Zoom to 25%") },
    { QT_TRANSLATE_NOOP("TesslarMain", "12.5%"), nullptr, Qt::CTRL | Qt::Key_7,
      QT_TRANSLATE_NOOP("TesslarMain", "Zoom to 12.5%") },
    { QT_TRANSLATE_NOOP("TesslarMain", "&Custom..."), nullptr, Qt::CTRL | Qt::Key_9,
      QT_TRANSLATE_NOOP("TesslarMain", "Zoom to custom percentage") },
    { QT_TRANSLATE_NOOP("TesslarMain", "&Fit window"), nullptr, Qt::CTRL | Qt::Key_0,
      QT_TRANSLATE_NOOP("TesslarMain", "Zoom to fit view area") },
    { QT_TRANSLATE_NOOP("TesslarMain", "&Test in QX2"), nullptr, Qt::Key_F5,
      QT_TRANSLATE_NOOP("TesslarMain", "Test the current level in Brickbolt 2") },
    { QT_TRANSLATE_NOOP("TesslarMain", "Test in &Pixaweb"), nullptr, Qt::Key_F6,
      QT_TRANSLATE_NOOP("TesslarMain", "Test the current level in Pixaweb (opens browser)") },
    { QT_TRANSLATE_NOOP("TesslarMain", "&Setup Testing..."), nullptr, 0,
      QT_TRANSLATE_NOOP("TesslarMain", "Setup testing parameters and options") },
    { QT_TRANSLATE_NOOP("TesslarMain", "&About Tesslar"), ":/res/help-about.png", 0,
      QT_TRANSLATE_NOOP("TesslarMain", "Show information about Tesslar") },
    { QT_TRANSLATE_NOOP("TesslarMain", "&Q2G Scripting Reference"), nullptr, 0,
      QT_TRANSLATE_NOOP("TesslarMain", "Open the Q2G scripting reference wiki (external)") },
    { QT_TRANSLATE_NOOP("TesslarMain", "&Reload Game Script"), ":/res/view-refresh.png", 0,
      QT_TRANSLATE_NOOP("TesslarMain", "Re-load the current game script from disk") },
    { QT_TRANSLATE_NOOP("TesslarMain", "&Edit Game Script"), ":/res/document-properties.png", 0,
      QT_TRANSLATE_NOOP("TesslarMain", "Open the current game script for editing") },
};

// The preset zoom actions and their factors, in the order in which a
// factor is matched at start.
const std::pair<int, double> ZoomPresets[] = {
    { TesslarMain::ActZoom100, 1.0 }, { TesslarMain::ActZoomFit, 0.0 }, { TesslarMain::ActZoom200, 2.0 },
    { TesslarMain::ActZoom150, 1.5 }, { TesslarMain::ActZoom75, 0.75 }, { TesslarMain::ActZoom50, 0.5 },
    { TesslarMain::ActZoom25, 0.25 }, { TesslarMain::ActZoom12, 0.125 },
};

// The defaults give a plain tile facing north, so the helpers below name only what differs.
// checkLower comes last, when the type and the other fields have been set.
Tile MakeTile(uint8_t type, uint8_t direction = Tile::North, uint8_t flags = 0, uint32_t modifier = 0)
{
    Tile tile;
    tile.type = type;
    tile.direction = direction;
    tile.tileFlags = flags;
    tile.modifier = modifier;
    tile.checkLower();
    return tile;
}

void AddFacing(std::vector<Tile>& tiles, uint8_t type)
{
    for (uint8_t d : { Tile::North, Tile::East, Tile::South, Tile::West })
        tiles.push_back(MakeTile(type, d));
}

void AddPlain(std::vector<Tile>& tiles, std::initializer_list<uint8_t> types)
{
    for (uint8_t type : types)
        tiles.push_back(MakeTile(type));
}

// The values go into tileFlags, one tile for each value; they are not joined into one tile.
void AddFlags(std::vector<Tile>& tiles, uint8_t type, std::initializer_list<uint8_t> flags)
{
    for (uint8_t f : flags)
        tiles.push_back(MakeTile(type, Tile::North, f));
}

void AddModified(std::vector<Tile>& tiles, uint8_t type, std::initializer_list<uint32_t> modifiers)
{
    for (uint32_t m : modifiers)
        tiles.push_back(MakeTile(type, Tile::North, 0, m));
}

void AddModifierRange(std::vector<Tile>& tiles, uint8_t type, uint32_t first, uint32_t last)
{
    // Both ends are included: first 5 and last 8 give four tiles, and a first above last gives
    // none. The last value must be below the largest uint32_t, or m would wrap to 0 and the loop
    // would not end.
    for (uint32_t m = first; m <= last; ++m)
        tiles.push_back(MakeTile(type, Tile::North, 0, m));
}

// A page of the sorted palette. The title is a marked but untranslated literal, which
// createSortedTilesDock translates when it adds the page.
struct PalettePage {
    const char* title;
    std::vector<Tile> tiles;
};

// Gives the pages in the order in which the tool box shows them, with the tiles in their order on
// the page. A tile may stand on several pages: the logic doors are under both Doors and Logic, and
// the blue and red teleports under both Logic and Miscellaneous.
std::vector<PalettePage> PalettePages()
{
    std::vector<PalettePage> pages;

    std::vector<Tile> standard;
    AddPlain(standard, { Tile::Floor, Tile::Wall, Tile::SteelWall, Tile::ICQuib, Tile::ExtraICQuib, Tile::Socket,
                         Tile::Exit, Tile::Clue, Tile::DirtBlock, Tile::IceBlock, Tile::Dirt, Tile::Gravel });
    AddFlags(standard, Tile::PanelCanopy, { Tile::PanelN, Tile::PanelE, Tile::PanelS, Tile::PanelW, Tile::Canopy });
    AddFacing(standard, Tile::PlayerQuib);
    AddFacing(standard, Tile::PlayerVessany);
    // Each style adds its floor and then its wall, so the two stay side by side: eight tiles in
    // pairs.
    for (uint32_t style : { Tile::StyleCamo, Tile::StylePink, Tile::StyleYellowBrick, Tile::StyleBlue }) {
        AddModified(standard, Tile::StyledFloor, { style });
        AddModified(standard, Tile::StyledWall, { style });
    }
    pages.push_back({ QT_TRANSLATE_NOOP("TesslarMain", "Standard"), std::move(standard) });

    std::vector<Tile> obstacles;
    AddPlain(obstacles, { Tile::Ice, Tile::IceNE, Tile::IceSE, Tile::IceSW, Tile::IceNW, Tile::Water, Tile::Fire,
                          Tile::FlameJetOff, Tile::FlameJetOn, Tile::FlameJetButton, Tile::ForceN, Tile::ForceE,
                          Tile::ForceS, Tile::ForceW, Tile::ForceRandom, Tile::Slime, Tile::RedBomb, Tile::Trap,
                          Tile::TrapButton, Tile::PopUpWall, Tile::AppearingWall, Tile::InvisibleWall, Tile::Turtle,
                          Tile::MaleOnly, Tile::FemaleOnly });
    // The track pieces are one tile type told apart by the modifier, so they cannot go into the
    // plain list above.
    AddModified(obstacles, Tile::TrainTrack, { Tile::TrackNE, Tile::TrackSE, Tile::TrackSW, Tile::TrackNW,
                                               Tile::TrackNS, Tile::TrackEW, Tile::TrackSwitch });
    pages.push_back({ QT_TRANSLATE_NOOP("TesslarMain", "Obstacles"), std::move(obstacles) });

    std::vector<Tile> doors;
    AddPlain(doors, { Tile::BlueDoor, Tile::YellowDoor, Tile::GreenDoor, Tile::RedDoor, Tile::ToggleDoorOpen,
                      Tile::ToggleDoorClosed, Tile::ToggleDoorButton, Tile::RevolvingDoorSW, Tile::RevolvingDoorNW,
                      Tile::RevolvingDoorNE, Tile::RevolvingDoorSE, Tile::LogicDoorOpen, Tile::LogicDoorClosed });
    pages.push_back({ QT_TRANSLATE_NOOP("TesslarMain", "Doors"), std::move(doors) });

    std::vector<Tile> items;
    AddPlain(items, { Tile::BlueKey, Tile::YellowKey, Tile::GreenKey, Tile::RedKey, Tile::Flippers, Tile::FireBoots,
                      Tile::IceCleats, Tile::MagnoShoes, Tile::HikingBoots, Tile::SpeedShoes, Tile::Helmet,
                      Tile::RailroadSign, Tile::Lightning, Tile::TimeBomb, Tile::BowlingBall, Tile::SteelFoil,
                      Tile::Hook, Tile::SecretEye, Tile::Bribe, Tile::NotAllowed });
    pages.push_back({ QT_TRANSLATE_NOOP("TesslarMain", "Items"), std::move(items) });

    // Types that face a direction take four entries each. The two tank controls are added without
    // facings between these calls, so that each follows its own tank: 40 facing tiles, the blue
    // button, four yellow tanks, the yellow control and 20 more make 66.
    std::vector<Tile> monsters;
    for (uint8_t type : { Tile::Ship, Tile::Ant, Tile::Centipede, Tile::FireBox, Tile::BouncyBall, Tile::Blob,
                          Tile::Walker, Tile::AngryTeeth, Tile::TimidTeeth, Tile::BlueTank })
        AddFacing(monsters, type);
    AddPlain(monsters, { Tile::BlueTankButton });
    AddFacing(monsters, Tile::YellowTank);
    AddPlain(monsters, { Tile::YellowTankControl });
    for (uint8_t type : { Tile::Ghost, Tile::Rover, Tile::FloorMimic, Tile::MirrorQuib, Tile::MirrorVessany })
        AddFacing(monsters, type);
    pages.push_back({ QT_TRANSLATE_NOOP("TesslarMain", "Monsters"), std::move(monsters) });

    std::vector<Tile> logic;
    AddPlain(logic, { Tile::LogicButton, Tile::ReverseLogicButton, Tile::AreaControlButton, Tile::LogicDoorOpen,
                      Tile::LogicDoorClosed, Tile::BlueTeleport, Tile::RedTeleport, Tile::Transformer,
                      Tile::SwitchOff, Tile::SwitchOn });
    // Wires in the low nibble, the same directions as tunnels in the high one.
    AddModified(logic, Tile::Floor,
                { 0x11, 0x22, 0x44, 0x88, 0x33, 0x66, 0xCC, 0x99, 0x77, 0xEE, 0xDD, 0xBB, 0xFF });
    // AddModifierRange takes in its last value, hence the - 1, which stops this range just before
    // GateLatchCW; that gate's own four values come after the NAND ones. Below, + 3 gives four
    // tiles and + 9 gives ten for the counter.
    AddModifierRange(logic, Tile::LogicGate, Tile::GateInverter, Tile::GateLatchCW - 1);
    AddModifierRange(logic, Tile::LogicGate, Tile::GateNand, Tile::GateNand + 3);
    AddModifierRange(logic, Tile::LogicGate, Tile::GateLatchCW, Tile::GateLatchCW + 3);
    AddModifierRange(logic, Tile::LogicGate, Tile::GateLatchCCW, Tile::GateLatchCCW + 3);
    AddModifierRange(logic, Tile::LogicGate, Tile::GateCounter, Tile::GateCounter + 9);
    pages.push_back({ QT_TRANSLATE_NOOP("TesslarMain", "Logic"), std::move(logic) });

    std::vector<Tile> glyphs;
    AddModifierRange(glyphs, Tile::Glyph, Tile::GlyphFirst, Tile::GlyphLast);
    pages.push_back({ QT_TRANSLATE_NOOP("TesslarMain", "Glyph Tiles"), std::move(glyphs) });

    std::vector<Tile> misc;
    AddPlain(misc, { Tile::ToolThief, Tile::KeyThief, Tile::BlueBlockWall, Tile::BlueBlockFloor, Tile::StayUpWall,
                     Tile::PopDownWall, Tile::BlueTeleport, Tile::RedTeleport, Tile::GreenTeleport,
                     Tile::YellowTeleport });
    AddModified(misc, Tile::CloningMachine,
                { Tile::CloneArrowN, Tile::CloneArrowE, Tile::CloneArrowS, Tile::CloneArrowW });
    AddPlain(misc, { Tile::CloneButton });
    // All 16 sets of the four low flag bits, ordered by how many are set: none, four with one bit,
    // six with two, four with three, then 0xF.
    AddFlags(misc, Tile::DirectionalBlock,
             { 0x0, 0x1, 0x2, 0x4, 0x8, 0x3, 0x6, 0xC, 0x9, 0x5, 0xA, 0x7, 0xE, 0xD, 0xB, 0xF });
    AddPlain(misc, { Tile::Transformer, Tile::ToggleICQuib, Tile::ToggleBomb, Tile::TimeBonus, Tile::TimePenalty,
                     Tile::ToggleClock, Tile::PointFlag10, Tile::PointFlag100, Tile::PointFlag1000,
                     Tile::PointFlag2x });
    pages.push_back({ QT_TRANSLATE_NOOP("TesslarMain", "Miscellaneous"), std::move(misc) });

    std::vector<Tile> advanced;
    AddPlain(advanced, { Tile::TrapOpen, Tile::QX1CloningMachine, Tile::QX1PanelS, Tile::QX1PanelE,
                         Tile::QX1PanelSE });
    AddFacing(advanced, Tile::Explosion);
    AddPlain(advanced, { Tile::Unnamed83, Tile::Unnamed84, Tile::Unnamed85, Tile::Unnamed93, Tile::Unnamed103,
                         Tile::Unnamed108, Tile::Unnamed110, Tile::Unnamed116, Tile::Unnamed117, Tile::Unnamed121,
                         Tile::Unnamed133, Tile::Unnamed134, Tile::Unnamed145 });
    pages.push_back({ QT_TRANSLATE_NOOP("TesslarMain", "Advanced"), std::move(advanced) });

    return pages;
}

QGridLayout* DockGrid(QWidget* panel)
{
    // Giving the panel to the constructor installs the grid as its layout, so the panel owns it
    // and callers only borrow the pointer.
    auto* grid = new QGridLayout(panel);
    grid->setContentsMargins(4, 4, 4, 4);
    grid->setVerticalSpacing(4);
    return grid;
}

QSpacerItem* PropsSpacer()
{
    // An empty row 12 pixels high, fixed so that it does not stretch with the dock. The grid it is
    // added to takes it over.
    return new QSpacerItem(0, 12, QSizePolicy::Minimum, QSizePolicy::Fixed);
}

}

TesslarMain::TesslarMain(QWidget* parent) : QMainWindow(parent)
{
    // Before createActions, whose icons are read from these resources.
    initEditorResources();
    setWindowTitle(tr("Tesslar 3.0"));

    createActions();
    setDockOptions(QMainWindow::AnimatedDocks | QMainWindow::AllowTabbedDocks);
    setTabPosition(Qt::LeftDockWidgetArea, QTabWidget::West);
    setTabPosition(Qt::RightDockWidgetArea, QTabWidget::East);
    // Before createMenus, which lists the docks it finds in the Toolbox submenu.
    createDocks();

    // The game dock's connections, made above, already refer to m_editorTabs. They read it only
    // when the map list sends a signal, and the list is still empty here.
    m_editorTabs = new EditorTabWidget(this);
    setCentralWidget(m_editorTabs);

    // Makes the tileset menu and group as well, so it has to come before connectWindow and before
    // the tilesets are listed.
    createMenus();
    createToolbars();

    m_positionLabel = new QLabel(this);
    statusBar()->addWidget(m_positionLabel, 1);

    // Comes after everything it connects: the actions, the tabs and the tileset group. It comes
    // before the settings are read, so the view options set below reach their slots through
    // toggled.
    connectWindow();

    // The zoom is needed by loading the tileset; the window's geometry waits
    // until a tileset is known to exist, so nothing is shown before the
    // no-tileset exit.
    SettingsFile settings;
    bool zoomRead = false;
    m_zoomFactor = settings.value(QLatin1String(SettingsKeys::ZoomFactor), 1.0).toDouble(&zoomRead);
    // A factor of 0.0 stands for fitting the window and is let through; another has to lie from
    // MinimumZoom to MaximumZoom. The range test is written as a negation so that a stored NaN,
    // which fails both range comparisons, also ends at 1.0, as does text that is not a number.
    if (!zoomRead || (m_zoomFactor != 0.0 && !(m_zoomFactor >= MinimumZoom && m_zoomFactor <= MaximumZoom)))
        m_zoomFactor = 1.0;
    // setChecked sends toggled only on a change. The action starts unchecked, so the default true
    // runs onViewViewportToggled here, while a stored false runs nothing.
    m_actions[ActViewViewport]->setChecked(settings.value(QLatin1String(SettingsKeys::ViewViewport), true).toBool());
    m_actions[ActViewMonsterPaths]->setChecked(
        settings.value(QLatin1String(SettingsKeys::ViewMonsterPaths), false).toBool());

    // An action group is exclusive by default, so one scale is checked at a time. Its actions
    // carry the scale itself as data, 1 or 2, not the index.
    m_scaleGroup = new QActionGroup(this);
    const std::pair<const char*, const char*> scales[] = {
        { QT_TR_NOOP("Original Size"), QT_TR_NOOP("Render tiles at 1X scale") },
        { QT_TR_NOOP("Scale 2X"), QT_TR_NOOP("Render tiles at 2X scale (for high DPI displays)") },
    };
    for (int i = 0; i < 2; ++i) {
        auto* action = new QAction(tr(scales[i].first), m_scaleGroup);
        action->setStatusTip(tr(scales[i].second));
        action->setCheckable(true);
        action->setData(i + 1);
        // i is captured by value, since the loop variable is gone when the action is used. Unlike
        // toggled, triggered is not sent by setChecked, so marking a scale from code does not set
        // it again.
        connect(action, &QAction::triggered, this, [this, i] { setTileScale(i + 1); });
    }

    populateTilesets();
    // The event loop has not started yet, so asking the application to quit would have no effect;
    // exit ends the process at once with status 1, without running the window's destructor. The
    // steps below can rely on a tileset being listed.
    if (m_tilesetGroup->actions().isEmpty()) {
        Prompts::Current().critical(this, tr("Error loading tilesets"),
                                    tr("Error: No tilesets found.  Please check your Quarnex installation"));
        ::exit(1);
    }
    chooseStartTileset();
    checkZoomAction();
    checkScaleAction();

    // After the docks and toolbars exist, since restoreState can place only those it finds;
    // placeFloatingDocks then corrects the positions it brought back.
    restoreWindowSettings();
    placeFloatingDocks();
    // The docks start out in one tab group; this brings the game dock to the front, whichever tab
    // the stored state had there.
    m_gameDock->raise();

    // Fills the name labels and layer previews.
    setLeftTile(MakeTile(Tile::Wall));
    setRightTile(MakeTile(Tile::Floor));

    setGameName(QString(), QString());
    // The clipboard's dataChanged tells only of later changes, so what it holds at the start is
    // looked at here.
    onClipboardDataChanged();
    installEventFilter(this);
    restoreInterruptedPlaytest();
}

TesslarMain::~TesslarMain()
{
    // The base class hides the docks as it takes them down: their signals
    // must not reach the part of the window that is already gone.
    disconnect(m_mapPropsDock, nullptr, this, nullptr);
}

void TesslarMain::createActions()
{
    // Makes the action for one table row and keeps it under its number. The window is its parent
    // and deletes it. A null icon or a zero key in the row leaves that part unset.
    auto make = [this](int number) {
        const ActionInfo& info = Actions[number];
        auto* action = new QAction(tr(info.text), this);
        if (info.icon)
            action->setIcon(QIcon(QString::fromLatin1(info.icon)));
        if (info.shortcut)
            action->setShortcut(QKeySequence(info.shortcut));
        action->setStatusTip(tr(info.statusTip));
        m_actions[number] = action;
        return action;
    };

    // The loops run over stretches of action numbers, both ends included. A new action needs its
    // number inside one of these stretches or a make call of its own; otherwise this lambda does
    // not fill its m_actions entry, and the code that adds or connects the action has nothing to
    // work on.
    for (int n = ActNewMap; n <= ActExit; ++n)
        make(n);
    make(ActUndo);
    make(ActRedo);
    for (int n = ActSelect; n <= ActClear; ++n)
        make(n);
    for (int n = ActPencil; n <= ActToggle; ++n)
        make(n);
    for (int n : { ActSave, ActSaveAs, ActCloseTab, ActCloseGame, ActReport, ActUndo, ActRedo, ActCut, ActCopy,
                   ActPaste, ActClear, ActToggle })
        m_actions[n]->setEnabled(false);

    createToolGroups();

    for (int n = ActViewViewport; n <= ActZoomFit; ++n)
        make(n);
    // These two have to be checkable before the constructor calls setChecked on them, or the
    // stored setting would show no mark.
    m_actions[ActViewViewport]->setCheckable(true);
    m_actions[ActViewMonsterPaths]->setCheckable(true);
    // The group is exclusive by default: checking one zoom entry takes the mark off the one
    // before. Custom and Fit belong to it too, so one of them can hold the mark when no percentage
    // preset does.
    auto* zoomGroup = new QActionGroup(this);
    for (int n = ActZoom200; n <= ActZoomFit; ++n) {
        m_actions[n]->setCheckable(true);
        zoomGroup->addAction(m_actions[n]);
    }

    for (int n = ActTestQX2; n <= ActEditScript; ++n)
        make(n);
    m_actions[ActTestQX2]->setEnabled(false);
    m_actions[ActTestPixa]->setEnabled(false);
}

void TesslarMain::createDocks()
{
    createGameDock();
    // The game dock has to be placed first: tabifyDockWidget puts a dock on top of one that
    // already has a place in the window.
    addDockWidget(Qt::LeftDockWidgetArea, m_gameDock);
    createMapPropsDock();
    tabifyDockWidget(m_gameDock, m_mapPropsDock);
    tabifyDockWidget(m_gameDock, createSortedTilesDock());
    tabifyDockWidget(m_gameDock, createAllTilesDock());
}

void TesslarMain::createGameDock()
{
    m_gameDock = new QDockWidget(tr("Game"), this);
    // The stored window state knows a dock by its object name, so a changed name loses the dock's
    // stored place.
    m_gameDock->setObjectName(QStringLiteral("GameDock"));
    m_gameDock->setAllowedAreas(Qt::LeftDockWidgetArea | Qt::RightDockWidgetArea);

    m_gamePanel = new QWidget(m_gameDock);
    QGridLayout* grid = DockGrid(m_gamePanel);
    grid->setHorizontalSpacing(4);

    auto* header = new QToolBar(m_gamePanel);
    header->setSizePolicy(QSizePolicy::MinimumExpanding, QSizePolicy::Minimum);
    m_gameHeader = new QLabel(header);
    m_gameHeader->setSizePolicy(QSizePolicy::MinimumExpanding, QSizePolicy::Minimum);
    header->addWidget(m_gameHeader);
    header->addAction(m_actions[ActReloadScript]);
    header->addAction(m_actions[ActEditScript]);
    grid->addWidget(header, 0, 0);

    m_mapList = new QListWidget(m_gamePanel);
    grid->addWidget(m_mapList, 1, 0);
    // The row is -1 when the list has no current item, for instance after it is cleared; item then
    // gives null, so loadEditorForItem has to take null.
    connect(m_mapList, &QListWidget::currentRowChanged, this,
            [this](int row) { loadEditorForItem(m_mapList->item(row)); });
    // Making a row current has already called loadEditorForItem. Activating it calls that again
    // and then promotes whichever tab is current afterwards.
    connect(m_mapList, &QListWidget::itemActivated, this, [this](QListWidgetItem* item) {
        loadEditorForItem(item);
        m_editorTabs->promoteTab(m_editorTabs->currentIndex());
    });

    // The panel is disabled and not the dock, so the dock can still be moved, floated or closed
    // while no game is open.
    m_gamePanel->setEnabled(false);
    m_gameDock->setWidget(m_gamePanel);
}

void TesslarMain::createMapPropsDock()
{
    m_mapPropsDock = new QDockWidget(tr("Map Properties"), this);
    m_mapPropsDock->setObjectName(QStringLiteral("MapPropsDock"));
    m_mapPropsDock->setAllowedAreas(Qt::LeftDockWidgetArea | Qt::RightDockWidgetArea);

    m_mapPropsPanel = new QWidget(m_mapPropsDock);
    QGridLayout* grid = DockGrid(m_mapPropsPanel);
    grid->setHorizontalSpacing(4);

    // Shared with addRow, which takes it by reference, so rows placed by hand and rows placed by
    // addRow follow one count.
    int row = 0;
    // Adds a label and its control in the next free row and moves row on. Column 0 holds the
    // label; a span of 2 fills columns 1 and 2, and a span of 1 leaves column 2 free. The buddy
    // lets the label's & key focus the control.
    auto addRow = [&](const QString& text, QWidget* control, int span, Qt::Alignment labelAlign = {}) {
        auto* label = new QLabel(text, m_mapPropsPanel);
        label->setBuddy(control);
        grid->addWidget(label, row, 0, labelAlign);
        grid->addWidget(control, row, 1, 1, span);
        ++row;
    };

    m_titleEdit = new QLineEdit(m_mapPropsPanel);
    addRow(tr("&Title:"), m_titleEdit, 2);
    m_authorEdit = new QLineEdit(m_mapPropsPanel);
    addRow(tr("&Author:"), m_authorEdit, 2);
    m_lockEdit = new QLineEdit(m_mapPropsPanel);
    addRow(tr("&Lock:"), m_lockEdit, 2);
    m_versionEdit = new QLineEdit(m_mapPropsPanel);
    addRow(tr("&Version:"), m_versionEdit, 2);
    // A stored text of any length is shown whole, never cut.
    for (QLineEdit* edit : { m_titleEdit, m_authorEdit, m_lockEdit, m_versionEdit })
        edit->setMaxLength(std::numeric_limits<int>::max());
    grid->addItem(PropsSpacer(), row++, 0);

    m_sizeEdit = new QLineEdit(m_mapPropsPanel);
    m_sizeEdit->setEnabled(false);
    auto* resize = new QPushButton(tr("&Resize..."), m_mapPropsPanel);
    resize->setStatusTip(tr("Resize the level"));
    // Placed before addRow, which moves row on: the button has to share the row of the size field,
    // whose span of 1 leaves column 2 to it.
    grid->addWidget(resize, row, 2);
    addRow(tr("Map &Size:"), m_sizeEdit, 1);
    m_quibsEdit = new QLineEdit(m_mapPropsPanel);
    m_quibsEdit->setEnabled(false);
    addRow(tr("&Quibs:"), m_quibsEdit, 2);
    m_pointsEdit = new QLineEdit(m_mapPropsPanel);
    m_pointsEdit->setEnabled(false);
    addRow(tr("&Points:"), m_pointsEdit, 2);

    m_timeLimitSpin = new QSpinBox(m_mapPropsPanel);
    m_timeLimitSpin->setRange(0, 65535); // every value of the 16-bit field
    addRow(tr("Ti&me:"), m_timeLimitSpin, 2);
    // The items' data are the values of the option record.
    m_viewCombo = new QComboBox(m_mapPropsPanel);
    // The index of an item and its data are both the option's value, from 0 to 2. tr can find the
    // names because mapoptionnames.h marks them for the context TesslarMain.
    for (int value = 0; value < MapOptionNames::Count; ++value)
        m_viewCombo->addItem(tr(MapOptionNames::Views[value]), value);
    addRow(tr("Vie&w:"), m_viewCombo, 2);
    m_blobsCombo = new QComboBox(m_mapPropsPanel);
    for (int value = 0; value < MapOptionNames::Count; ++value)
        m_blobsCombo->addItem(tr(MapOptionNames::Blobs[value]), value);
    addRow(tr("&Blobs:"), m_blobsCombo, 2);

    grid->addWidget(new QLabel(tr("Options:"), m_mapPropsPanel), row, 0);
    m_hideLogicCheck = new QCheckBox(tr("&Hide Logic"), m_mapPropsPanel);
    grid->addWidget(m_hideLogicCheck, row++, 1, 1, 2);
    m_qx1BootsCheck = new QCheckBox(tr("QX&1 Boots"), m_mapPropsPanel);
    grid->addWidget(m_qx1BootsCheck, row++, 1, 1, 2);
    m_readOnlyCheck = new QCheckBox(tr("&Read-Only"), m_mapPropsPanel);
    grid->addWidget(m_readOnlyCheck, row++, 1, 1, 2);
    grid->addItem(PropsSpacer(), row++, 0);

    m_clueEditor = new QX2ScriptEditor(QX2ScriptEditor::ModePlain, m_mapPropsPanel);
    addRow(tr("C&lue:"), m_clueEditor, 2, Qt::AlignTop);
    m_notesEditor = new QX2ScriptEditor(QX2ScriptEditor::ModeNotes, m_mapPropsPanel);
    addRow(tr("&Notes:"), m_notesEditor, 2, Qt::AlignTop);

    // The map keeps its texts as Latin-1: other characters are refused
    // where they are typed.
    for (QLineEdit* edit : { m_titleEdit, m_authorEdit, m_lockEdit, m_versionEdit }) {
        auto* validator = new Latin1Validator(edit);
        edit->setValidator(validator);
        connect(validator, &Latin1Validator::textRefused, this,
                [this, edit](const QString& message) { refuseText(edit, message); });
    }
    for (QX2ScriptEditor* editor : { m_clueEditor, m_notesEditor })
        connect(editor, &QX2ScriptEditor::textRefused, this,
                [this, editor](const QString& message) { refuseText(editor, message); });
    // The change slots are connected after the fields are set up: the first addItem on a combo box
    // makes item 0 current and sends currentIndexChanged, which would otherwise run
    // onViewportChanged before there is a map.
    connect(m_titleEdit, &QLineEdit::textChanged, this, &TesslarMain::onTitleChanged);
    connect(m_authorEdit, &QLineEdit::textChanged, this, &TesslarMain::onAuthorChanged);
    connect(m_lockEdit, &QLineEdit::textChanged, this, &TesslarMain::onLockChanged);
    connect(m_versionEdit, &QLineEdit::textChanged, this, &TesslarMain::onEditorVersionChanged);
    connect(resize, &QPushButton::clicked, this, &TesslarMain::onResizeMap);
    // valueChanged and currentIndexChanged can be overloaded; QOverload picks the form that takes
    // an int, so that connect knows which signal is meant.
    connect(m_timeLimitSpin, QOverload<int>::of(&QSpinBox::valueChanged), this, &TesslarMain::onTimeLimitChanged);
    connect(m_viewCombo, QOverload<int>::of(&QComboBox::currentIndexChanged), this, &TesslarMain::onViewportChanged);
    connect(m_blobsCombo, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &TesslarMain::onBlobPatternChanged);
    connect(m_hideLogicCheck, &QCheckBox::toggled, this, &TesslarMain::onHideLogicChanged);
    connect(m_qx1BootsCheck, &QCheckBox::toggled, this, &TesslarMain::onQX1BootsChanged);
    connect(m_readOnlyCheck, &QCheckBox::toggled, this, &TesslarMain::onReadOnlyChanged);
    connect(m_clueEditor, &QPlainTextEdit::textChanged, this, &TesslarMain::onClueChanged);
    connect(m_notesEditor, &QPlainTextEdit::textChanged, this, &TesslarMain::onNoteChanged);
    // Sent also when the dock's tab is brought to the front or covered by another, not only when
    // the dock is opened or closed. The destructor cuts this connection.
    connect(m_mapPropsDock, &QDockWidget::visibilityChanged, this, &TesslarMain::onMapPropsShown);

    m_mapPropsPanel->setEnabled(false);
    m_mapPropsDock->setWidget(m_mapPropsPanel);
}

// The name labels and the layer preview below a palette, at the given row.
static void AddTileFooter(TesslarMain* window, QWidget* panel, QGridLayout* grid, int row)
{
    // The footer takes two rows: the labels stand in columns 0 and 1, and the preview fills column
    // 2 across both. The caller has to leave row and row + 1 free and lets its own content span
    // three columns.
    auto* left = new QLabel(panel);
    auto* right = new QLabel(panel);
    for (QLabel* label : { left, right })
        label->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Minimum);
    grid->addWidget(new QLabel(TesslarMain::tr("Left Button: "), panel), row, 0);
    grid->addWidget(left, row, 1);
    grid->addWidget(new QLabel(TesslarMain::tr("Right Button: "), panel), row + 1, 0);
    grid->addWidget(right, row + 1, 1);
    auto* layers = new LayerWidget(panel);
    grid->addWidget(layers, row, 2, 2, 1);

    // The signals refer to the window's own tiles; the preview copies them.
    QObject::connect(window, &TesslarMain::tilesetChanged, layers, &LayerWidget::setTileset);
    QObject::connect(window, &TesslarMain::leftTileChanged, layers, &LayerWidget::setUpper);
    QObject::connect(window, &TesslarMain::rightTileChanged, layers, &LayerWidget::setLower);
    // The label is also the context object, so the connection ends with it and the lambda cannot
    // run on a deleted label.
    QObject::connect(window, &TesslarMain::leftTileChanged, left,
                     [left](const Tile& tile) { left->setText(QX2ETileset::getName(&tile)); });
    QObject::connect(window, &TesslarMain::rightTileChanged, right,
                     [right](const Tile& tile) { right->setText(QX2ETileset::getName(&tile)); });
}

QDockWidget* TesslarMain::createSortedTilesDock()
{
    auto* dock = new QDockWidget(tr("Tiles - Sorted"), this);
    dock->setObjectName(QStringLiteral("SortedTilesDock"));
    dock->setAllowedAreas(Qt::LeftDockWidgetArea | Qt::RightDockWidgetArea);
    auto* panel = new QWidget(dock);
    QGridLayout* grid = DockGrid(panel);

    auto* toolBox = new QToolBox(panel);
    // The returned vector lives until the loop ends, and the reference is not const so that a
    // page's tiles can be moved into its list. The title is a pointer to a literal and is still
    // good after that.
    for (PalettePage& page : PalettePages()) {
        auto* list = new TileListWidget(toolBox);
        list->setTiles(std::move(page.tiles));
        toolBox->addItem(list, tr(page.title));
        // A list reports to the window and not to the other lists; the All Tiles dock uses the
        // same two setters, so a tile chosen in either dock reaches both footers.
        connect(list, &TileListWidget::tileSelectedLeft, this, &TesslarMain::setLeftTile);
        connect(list, &TileListWidget::tileSelectedRight, this, &TesslarMain::setRightTile);
        // Connected while the docks are built, before chooseStartTileset runs, so the lists do not
        // miss a tilesetChanged sent there.
        connect(this, &TesslarMain::tilesetChanged, list, &TileListWidget::setTileImages);
    }
    grid->addWidget(toolBox, 0, 0, 1, 3);
    AddTileFooter(this, panel, grid, 1);

    dock->setWidget(panel);
    return dock;
}

QDockWidget* TesslarMain::createAllTilesDock()
{
    auto* dock = new QDockWidget(tr("All Tiles"), this);
    dock->setObjectName(QStringLiteral("AllTilesDock"));
    dock->setAllowedAreas(Qt::LeftDockWidgetArea | Qt::RightDockWidgetArea);
    auto* panel = new QWidget(dock);
    QGridLayout* grid = DockGrid(panel);

    auto* toolbar = new QToolBar(panel);
    toolbar->setIconSize(QSize(32, 32));
    grid->addWidget(toolbar, 0, 0, 1, 3);

    auto* scroll = new QScrollArea(panel);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    auto* bigTiles = new BigTileWidget(scroll);
    // The scroll area takes the widget over. As widgetResizable stays off, it leaves the widget
    // its own size and scrolls over it.
    scroll->setWidget(bigTiles);
    grid->addWidget(scroll, 1, 0, 1, 3);
    AddTileFooter(this, panel, grid, 2);

    QAction* glyphs = toolbar->addAction(QIcon(QStringLiteral(":/res/tile-glyph-lg.png")), tr("Show Glyph Tiles"));
    glyphs->setCheckable(true);
    connect(glyphs, &QAction::toggled, bigTiles, [bigTiles](bool checked) {
        bigTiles->setView(checked ? BigTileWidget::ViewGlyphs : BigTileWidget::ViewTiles);
    });
    toolbar->addSeparator();
    QAction* left = toolbar->addAction(QIcon(QStringLiteral(":/res/object-rotate-left-lg.png")), tr("Rotate Left"));
    QAction* right =
        toolbar->addAction(QIcon(QStringLiteral(":/res/object-rotate-right-lg.png")), tr("Rotate Right"));
    // The grid turns first, then the window's own tiles.
    connect(left, &QAction::triggered, bigTiles, &BigTileWidget::rotateLeft);
    // Slots of one signal run in the order in which they were connected, so this line has to stay
    // below the grid's.
    connect(left, &QAction::triggered, this, &TesslarMain::onRotateLeft);
    connect(right, &QAction::triggered, bigTiles, &BigTileWidget::rotateRight);
    connect(right, &QAction::triggered, this, &TesslarMain::onRotateRight);

    connect(bigTiles, &BigTileWidget::tileSelectedLeft, this, &TesslarMain::setLeftTile);
    connect(bigTiles, &BigTileWidget::tileSelectedRight, this, &TesslarMain::setRightTile);
    connect(this, &TesslarMain::tilesetChanged, bigTiles, &BigTileWidget::setTileset);

    dock->setWidget(panel);
    return dock;
}

void TesslarMain::createMenus()
{
    QMenu* file = menuBar()->addMenu(tr("&File"));
    file->addAction(m_actions[ActNewMap]);
    file->addAction(m_actions[ActNewScript]);
    file->addSeparator();
    file->addAction(m_actions[ActOpen]);
    file->addAction(m_actions[ActImportQX1]);
    m_recentMenu = file->addMenu(tr("Open &Recent"));
    populateRecentFiles();
    file->addSeparator();
    file->addAction(m_actions[ActSave]);
    file->addAction(m_actions[ActSaveAs]);
    file->addAction(m_actions[ActCloseTab]);
    file->addAction(m_actions[ActCloseGame]);
    file->addSeparator();
    file->addAction(m_actions[ActReport]);
    file->addSeparator();
    file->addAction(m_actions[ActExit]);

    QMenu* edit = menuBar()->addMenu(tr("&Edit"));
    edit->addAction(m_actions[ActUndo]);
    edit->addAction(m_actions[ActRedo]);
    edit->addSeparator();
    edit->addAction(m_actions[ActSelect]);
    edit->addAction(m_actions[ActCut]);
    edit->addAction(m_actions[ActCopy]);
    edit->addAction(m_actions[ActPaste]);
    edit->addSeparator();
    edit->addAction(m_actions[ActClear]);

    QMenu* tools = menuBar()->addMenu(tr("&Tools"));
    addToolActions(tools);
    tools->addSeparator();
    tools->addAction(m_actions[ActToggle]);

    QMenu* view = menuBar()->addMenu(tr("&View"));
    view->addAction(m_actions[ActViewViewport]);
    view->addAction(m_actions[ActViewMonsterPaths]);
    view->addSeparator();
    QMenu* toolbox = view->addMenu(tr("&Toolbox"));
    // The docks are direct children of the window, so a dock made in createDocks gets its entry
    // without being named here. toggleViewAction belongs to the dock and keeps its check mark in
    // step with the dock's visibility.
    for (QDockWidget* dock : findChildren<QDockWidget*>(QString(), Qt::FindDirectChildrenOnly))
        toolbox->addAction(dock->toggleViewAction());
    view->addSeparator();
    m_tilesetMenu = view->addMenu(tr("Tile&set"));
    // Still empty here. The constructor looks at it after populateTilesets and gives up if it has
    // no actions by then.
    m_tilesetGroup = new QActionGroup(this);
    QMenu* zoom = view->addMenu(tr("&Zoom"));
    for (int n = ActZoom200; n <= ActZoomFit; ++n)
        zoom->addAction(m_actions[n]);

    QMenu* test = menuBar()->addMenu(tr("Te&st"));
    test->addAction(m_actions[ActTestQX2]);
    test->addAction(m_actions[ActTestPixa]);
    test->addSeparator();
    test->addAction(m_actions[ActSetupTesting]);

    QMenu* help = menuBar()->addMenu(tr("&Help"));
    help->addAction(m_actions[ActAbout]);
    help->addSeparator();
    help->addAction(m_actions[ActScriptReference]);
}

void TesslarMain::createToolbars()
{
    QToolBar* main = addToolBar(QString());
    // restoreState finds a toolbar by its object name, as it does a dock, so this name has to stay
    // the same from one run to the next.
    main->setObjectName(QStringLiteral("ToolbarMain"));
    main->setWindowTitle(tr("Main"));
    main->addAction(m_actions[ActNewMap]);
    main->addAction(m_actions[ActOpen]);
    main->addAction(m_actions[ActSave]);
    main->addSeparator();
    main->addAction(m_actions[ActUndo]);
    main->addAction(m_actions[ActRedo]);
    main->addSeparator();
    for (int n : { ActSelect, ActCut, ActCopy, ActPaste })
        main->addAction(m_actions[n]);

    QToolBar* tools = addToolBar(QString());
    tools->setObjectName(QStringLiteral("ToolbarTools"));
    tools->setWindowTitle(tr("Tools"));
    // The same helper fills the Tools menu, so the menu and this toolbar offer the same tools.
    addToolActions(tools);
    tools->addSeparator();
    tools->addAction(m_actions[ActToggle]);
}

void TesslarMain::connectWindow()
{
    // Ties an action to a slot without parameters; the checked flag that triggered carries is
    // dropped.
    auto on = [this](int number, void (TesslarMain::*slot)()) {
        connect(m_actions[number], &QAction::triggered, this, slot);
    };
    // For actions whose state matters: the slot gets the new check state, and it runs for changes
    // made from code as well, such as those in the constructor.
    auto onToggled = [this](int number, void (TesslarMain::*slot)(bool)) {
        connect(m_actions[number], &QAction::toggled, this, slot);
    };

    on(ActNewMap, &TesslarMain::createNewMap);
    on(ActNewScript, &TesslarMain::createNewScript);
    on(ActOpen, &TesslarMain::onOpenAction);
    on(ActImportQX1, &TesslarMain::onImportQX1Action);
    on(ActSave, &TesslarMain::onSaveAction);
    on(ActSaveAs, &TesslarMain::onSaveAsAction);
    connect(m_actions[ActCloseTab], &QAction::triggered, this, [this] {
        // currentIndex is -1 when no tab is open. Otherwise the action goes the same way as the
        // close button on a tab.
        if (m_editorTabs->currentIndex() >= 0)
            onTabClosed(m_editorTabs->currentIndex());
    });
    on(ActCloseGame, &TesslarMain::closeScript);
    on(ActReport, &TesslarMain::onReportAction);
    // Goes through close, as the window's own close button does, so the close event can still
    // refuse.
    connect(m_actions[ActExit], &QAction::triggered, this, &QWidget::close);

    on(ActUndo, &TesslarMain::onUndoAction);
    on(ActRedo, &TesslarMain::onRedoAction);
    on(ActCut, &TesslarMain::onCutAction);
    on(ActCopy, &TesslarMain::onCopyAction);
    on(ActPaste, &TesslarMain::onPasteAction);
    on(ActClear, &TesslarMain::onClearAction);

    connectTools();
    on(ActToggle, &TesslarMain::onToggleGreensAction);

    onToggled(ActViewViewport, &TesslarMain::onViewViewportToggled);
    onToggled(ActViewMonsterPaths, &TesslarMain::onViewMonsterPathsToggled);
    for (const auto& preset : ZoomPresets) {
        // Fit's 0.0 is no scale to draw at, so it is not passed to setZoomFactor like the others;
        // onZoomFit, connected below, serves it. Custom is not in the table and has a slot of its
        // own as well.
        if (preset.first == ActZoomFit)
            continue;
        const double factor = preset.second;
        connect(m_actions[preset.first], &QAction::triggered, this, [this, factor] { setZoomFactor(factor); });
    }
    on(ActZoomCustom, &TesslarMain::onZoomCust);
    on(ActZoomFit, &TesslarMain::onZoomFit);

    on(ActTestQX2, &TesslarMain::onTestQuibs2);
    on(ActTestPixa, &TesslarMain::onTestPixa);
    connect(m_actions[ActSetupTesting], &QAction::triggered, this, [] {
        TestSetupDialog dialog;
        Prompts::Current().runDialog(&dialog);
    });
    on(ActAbout, &TesslarMain::onAboutAction);
    on(ActScriptReference, &TesslarMain::onScriptReference);
    connect(m_actions[ActReloadScript], &QAction::triggered, this, [this] {
        if (!m_currentGameScript.isEmpty())
            loadScript(m_currentGameScript);
    });
    connect(m_actions[ActEditScript], &QAction::triggered, this, [this] {
        if (!m_currentGameScript.isEmpty())
            editScript(m_currentGameScript);
    });

    // One connection serves the whole group: tilesets added to it later are covered too, and the
    // slot is given the chosen action.
    connect(m_tilesetGroup, &QActionGroup::triggered, this, &TesslarMain::onTilesetMenu);
    connect(m_editorTabs, &QTabWidget::tabCloseRequested, this, &TesslarMain::onTabClosed);
    connect(m_editorTabs, &QTabWidget::currentChanged, this, &TesslarMain::onTabChanged);
    connect(QGuiApplication::clipboard(), &QClipboard::dataChanged, this, &TesslarMain::onClipboardDataChanged);
}

void TesslarMain::restoreWindowSettings()
{
    SettingsFile settings;
    // Kept within the screen (the default size always fits): a stored size
    // that is huge, negative or not a size at all would leave the window
    // without a backing store.
    const QSize preferred(1024, 768);
    QSize size = settings.value(QLatin1String(SettingsKeys::WindowSize), preferred).toSize();
    // A missing value has already given the default. One that is no size gives an invalid size,
    // and one such as 0 x 600 is empty; both are replaced here.
    if (!size.isValid() || size.isEmpty())
        size = preferred;
    const QRect screen = QApplication::desktop()->availableGeometry(this);
    // The limit is the larger of screen and default in each direction. On a 1920 x 1040 screen a
    // stored 5000 x 900 becomes 1920 x 900; on an 800 x 600 one the limit is 1024 x 768, so the
    // default passes uncut.
    if (!screen.isEmpty())
        size = size.boundedTo(screen.size().expandedTo(preferred));
    // Before showMaximized, so that this is the size the window goes back to when it is no longer
    // maximized.
    resize(size);
    if (settings.value(QLatin1String(SettingsKeys::WindowMaximized), false).toBool())
        showMaximized();
    // The 0 is the version of the stored state: restoreState refuses data saved under another
    // version and leaves the layout as it was built.
    if (settings.contains(QLatin1String(SettingsKeys::WindowState)))
        restoreState(settings.value(QLatin1String(SettingsKeys::WindowState)).toByteArray(), 0);
}

void TesslarMain::placeFloatingDocks()
{
    const QRect desk = QApplication::desktop()->contentsRect();
    // Only floating docks have a place of their own; the main window lays out the docked ones. A
    // stored position can lie off the desktop, for instance after a screen was taken away, and the
    // user could not reach the dock there.
    for (QDockWidget* dock : findChildren<QDockWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
        if (!dock->isFloating())
            continue;
        int x = dock->x();
        int y = dock->y();
        // At least 10 pixels have to stay in view. With the left edge at 0, a dock 200 wide at x
        // -195 shows 5 pixels: -195 + 200 - 10 is -5, so it moves to 0. At x -100 it stays.
        if (x + dock->width() - 10 < desk.left())
            x = desk.left();
        // The same at the right: with desk.right() at 1919, a dock 200 wide at x 1915 moves to
        // 1719, and one at 1900 stays.
        if (x + 10 > desk.right())
            x = desk.right() - dock->width();
        // Stricter than at the sides, since the title bar by which a dock is dragged is normally
        // at its top.
        if (y < desk.top())
            y = desk.top();
        // With desk.bottom() at 1079, a dock 300 high at y 1075 moves to 779.
        if (y + 10 > desk.bottom())
            y = desk.bottom() - dock->height();
        dock->move(x, y);
        dock->show();
    }
}

// Marks the menu entry that fits m_zoomFactor: 0.5 marks 50%, 0.0 marks Fit, and 0.6, which is no
// preset, falls through to Custom. Only the mark changes, as setChecked does not send triggered,
// the signal the zoom slots are connected to.
void TesslarMain::checkZoomAction()
{
    for (const auto& preset : ZoomPresets) {
        // An exact comparison works here, since the preset factors are sums of powers of two and
        // so are held without rounding.
        if (m_zoomFactor == preset.second) {
            m_actions[preset.first]->setChecked(true);
            return;
        }
    }
    m_actions[ActZoomCustom]->setChecked(true);
}
