/*
 * Drives the tile list, the big tile grid and the two-tile preview with mouse events, and checks
 * what they emit, what tooltip they show and what they paint. The picking tests attach a Picks to
 * the palette, which records the side and a copy of the tile for each selection signal. Events are
 * handled before the send returns, so a test reads the records straight after a press. Painted
 * pixels of a CodedTileset tell where they came from: red is the number of the graphic, green and
 * blue are x and y inside the tile. GridNames is the expected grid, nine cells to a row, with null
 * for a cell that holds no tile.
 */
#include "bigtilewidget.h"
#include "codedtileset.h"
#include "layerwidget.h"
#include "qx2etileset.h"
#include "tile.h"
#include "tilelistwidget.h"
#include "tilestack.h"

#include <QMouseEvent>
#include <QtTest>

#include <vector>

using qx2::Tile;

// Data tables store their values by meta type, so an enum used as a column must be declared here
// before addColumn and QFETCH can use it.
Q_DECLARE_METATYPE(Qt::MouseButton)
Q_DECLARE_METATYPE(BigTileWidget::ViewType)

namespace {

// Tables store a Side as a plain int, so it needs no meta type declaration. None stands for a
// press that must emit nothing.
enum Side { None, Left, Right };

// Copies every tile a palette emits, as the main window does.
struct Picks {
    // The lambdas keep the address of this Picks, and the connections name no receiver object that
    // would end them. A Picks must therefore stay where it was built, uncopied, for as long as its
    // palette can still emit.
    template <class Palette>
    explicit Picks(Palette* palette)
    {
        QObject::connect(palette, &Palette::tileSelectedLeft, [this](const Tile& t) { add(Left, t); });
        QObject::connect(palette, &Palette::tileSelectedRight, [this](const Tile& t) { add(Right, t); });
    }
    void add(Side side, const Tile& t)
    {
        // Both vectors grow together, so one index gives the side and the tile of the same signal.
        sides.push_back(side);
        tiles.push_back(t);
    }
    std::vector<Side> sides;
    std::vector<Tile> tiles;
};

// Delivers one press at a position local to the widget. The position may be fractional, which the
// rounding rows of gridPress need and the QPoint of QTest::mouseClick cannot express. No release
// follows, so the grid has to pick on the press itself.
void Press(QWidget* widget, const QPointF& pos, Qt::MouseButton button)
{
    QMouseEvent event(QEvent::MouseButtonPress, pos, widget->mapToGlobal(pos.toPoint()), button, button,
                      Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &event);
}

// Delivers a hover move with no button held. Qt passes such a move on only to a widget with mouse
// tracking switched on, so the tooltip checks also depend on the grid having it.
void Move(QWidget* widget, const QPointF& pos)
{
    QMouseEvent event(QEvent::MouseMove, pos, widget->mapToGlobal(pos.toPoint()), Qt::NoButton,
                      Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &event);
}

// The big grid by the display names of its cells, row by row.
const char* const GridNames[] = {
    "Floor", "Quib - South", "Vessany - South", "Transformer", "Directional Block - North",
    "Directional Block - North/East", "Canopy", "Gravel", "Speed Shoes",
    "Exit", "Mirror Quib - South", "Mirror Vessany - South", "Panel - South",
    "Directional Block - North/South", "Directional Block - North/South/East", "Not Allowed", "Dirt",
    "Hiking Boots",
    "Socket", "Male Only", "Female Only", "Wall", "Directional Block - Any", "Ice Block", "Tool Thief",
    "Bribe", "Time Bonus",
    "IC Quib", "Stay Up Wall", "Pop Down Wall", "Styled Wall - Camo", "Styled Floor - Camo",
    "Dirt Block", "Key Thief", "Time Bomb", "Time Penalty",
    "Extra IC Quib", "Blue Block - Wall", "Blue Block - Floor", "Invisible Wall", "Appearing Wall",
    "Steel Wall", "Steel Foil", "Hook", "Toggle Clock",
    "Yellow Tank Control", "Yellow Tank - South", "Ant - South", "Ship - South", "Bouncy Ball - South",
    "Angry Teeth - South", "Blob - South", "Ghost - South", "10 Point Flag",
    "Blue Tank Button", "Blue Tank - South", "Centipede - South", "Fire Box - South", "Walker - South",
    "Timid Teeth - South", "Rover - South", "Floor Mimic - South", "100 Point Flag",
    "Area Control Button", "Pop-Up Wall", "Ice Turn - South/East", "Ice", "Ice Cleats",
    "Blue Teleport", "Blue Key", "Blue Door", "1000 Point Flag",
    "Trap Button", "Trap", "Force Floor - Random", "Force Floor - South", "Magno Shoes",
    "Green Teleport", "Green Key", "Green Door", "2x Point Flag",
    "Clone Button", "Cloning Machine - South", "Turtle", "Water", "Flippers", "Yellow Teleport",
    "Yellow Key", "Yellow Door", "Bowling Ball",
    "Flame Jet Button", "Flame Jet - Off", "Flame Jet - On", "Fire", "Fire Boots", "Red Teleport",
    "Red Key", "Red Door", "Helmet",
    "Toggle Door Button", "Toggle Door - Open", "Toggle Door - Closed", "Toggle Bomb",
    "Toggle IC Quib", "Train Track - NS", "Train Track - SE", "Train Track - Switch", "Railroad Sign",
    "Logic Button", "Logic Door - Open", "Logic Door - Closed", "Red Bomb", "Slime",
    "Revolving Door - North/West", "Switch - Off", "Counter Gate - 0", "Secret Eye",
    "Reverse Logic Button", "And Gate - North", "Or Gate - North", "Nand Gate - North",
    "Xor Gate - North", "Latch Gate CW - North", "Latch Gate CCW - North", "Inverter - North",
    "Lightning",
    "Clue", "Wire Tunnel - South", "Wire Tunnel - South/East", "Wire Tunnel - South/East/West",
    "Wire Tunnel - North/South/East/West", nullptr, nullptr, "Directional Block - None", "Trap - Open",
};

}

// Qt Test runs the private slots in the order they are declared. A slot whose name ends in _data
// fills the table for the slot it is named after, which then runs once for each row.
class TestTilePalettes : public QObject {
    Q_OBJECT

private slots:
    void listPicksWithEitherButton_data();
    void listPicksWithEitherButton();
    void listShowsNamesIconsAndSurvivesRefill();

    void gridPress_data();
    void gridPress();
    void gridPicksEveryCell();
    void gridRotation();
    void gridPaintsItsCells();
    void withoutTileset();
    void palettesFollowScale();

    void layerPreviewShowsPair();
};

void TestTilePalettes::listPicksWithEitherButton_data()
{
    QTest::addColumn<Qt::MouseButton>("button");
    QTest::addColumn<int>("side");

    QTest::newRow("left") << Qt::LeftButton << int(Left);
    QTest::newRow("right") << Qt::RightButton << int(Right);
    QTest::newRow("middle") << Qt::MiddleButton << int(None);
}

// Clicks the middle one of three items, so that a pick of the first or last tile would show up as
// a wrong tile and not pass by chance.
void TestTilePalettes::listPicksWithEitherButton()
{
    QFETCH(Qt::MouseButton, button);
    QFETCH(int, side);

    CodedTileset coded(32);
    QVERIFY(coded.loaded);
    TileListWidget list;
    std::vector<Tile> tiles { Stack({ { Tile::Wall } }), Stack({ { Tile::PlayerQuib, Tile::South } }),
                              Stack({ { Tile::Floor, Tile::North, 0, 0x44 } }) };
    list.setTiles(tiles);
    list.setTileImages(&coded.tileset);
    // Item rectangles depend on the layout, so the list gets a size and is on screen before
    // visualItemRect is asked for one.
    list.resize(300, 300);
    list.show();
    QVERIFY(QTest::qWaitForWindowExposed(&list));
    Picks picks(&list);

    // visualItemRect answers in viewport coordinates, so the click goes to the viewport and not to
    // the list widget around it.
    const QPoint at = list.visualItemRect(list.item(1)).center();
    QTest::mouseClick(list.viewport(), button, Qt::NoModifier, at);

    if (side == None) {
        QVERIFY(picks.sides.empty());
    } else {
        QCOMPARE(picks.sides.size(), size_t(1));
        QCOMPARE(int(picks.sides[0]), side);
        QVERIFY(picks.tiles[0] == tiles[1]);
    }
    // No item stays current or selected after the click, whichever button was used: the list
    // reports a pick and keeps no highlight.
    QCOMPARE(list.currentItem(), nullptr);
    QVERIFY(list.selectedItems().isEmpty());

    // A press on no item after that picks nothing.
    QTest::mouseClick(list.viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(290, 290));
    // The count is the same as before this click: 1 after a left or right click on the item, 0
    // after the middle button.
    QCOMPARE(picks.sides.size(), size_t(side == None ? 0 : 1));
}

// Takes the list through its states in order: tiles without images, then images for the items
// already there, then a new set of tiles while the images stay set.
void TestTilePalettes::listShowsNamesIconsAndSurvivesRefill()
{
    CodedTileset coded(16, 2.0);
    QVERIFY(coded.loaded);
    TileListWidget list;
    list.setTiles({ Stack({ { Tile::Wall } }), Stack({ { Tile::Ship, Tile::West } }) });
    QCOMPARE(list.count(), 2);
    QCOMPARE(list.item(1)->text(), QStringLiteral("Ship - West"));
    // Names are there as soon as the tiles are set, but icons have to wait for a tileset. An index
    // outside the list, here 5 and -1 with two items, gives a null tile.
    QVERIFY(list.item(1)->icon().isNull());
    QCOMPARE(list.tile(5), nullptr);
    QCOMPARE(list.tile(-1), nullptr);

    list.setTileImages(&coded.tileset);
    // The icon size is the tile size times the display scale: 16 * 2.0 = 32.
    QCOMPARE(list.iconSize(), QSize(32, 32));
    QVERIFY(!list.item(0)->icon().isNull());

    // A second page replaces the first; no item may point at released tiles.
    list.setTiles({ Stack({ { Tile::Ice } }), Stack({ { Tile::Fire } }), Stack({ { Tile::Water } }) });
    QCOMPARE(list.count(), 3);
    QCOMPARE(list.item(2)->text(), QStringLiteral("Water"));
    QVERIFY(list.tile(0) && list.tile(0)->type == Tile::Ice);
    QVERIFY(list.tile(2) && list.tile(2)->type == Tile::Water);

    // An item whose data is not a tile address gives no tile.
    list.item(1)->setData(Qt::UserRole, 42);
    QCOMPARE(list.tile(1), nullptr);
}

// The name column serves two checks: the name of the picked tile and the tooltip at the same spot.
// That is why the middle button row has a name although it picks nothing. An empty name means
// there is no tile under the position.
void TestTilePalettes::gridPress_data()
{
    QTest::addColumn<BigTileWidget::ViewType>("view");
    QTest::addColumn<QPointF>("pos");
    QTest::addColumn<Qt::MouseButton>("button");
    QTest::addColumn<int>("side");
    QTest::addColumn<QString>("name");

    // Tile size 32 at scale 2: one cell is 64 pixels, the grid 576 wide.
    const auto tiles = BigTileWidget::ViewTiles;
    const auto glyphs = BigTileWidget::ViewGlyphs;
    // 100 / 64 = 1 and 70 / 64 = 1, so this is cell 1 * 9 + 1 = 10 of GridNames.
    QTest::newRow("left on row 1 column 1") << tiles << QPointF(100, 70) << Qt::LeftButton << int(Left)
                                            << "Mirror Quib - South";
    QTest::newRow("right on row 1 column 1") << tiles << QPointF(100, 70) << Qt::RightButton
                                             << int(Right) << "Mirror Quib - South";
    QTest::newRow("middle button") << tiles << QPointF(100, 70) << Qt::MiddleButton << int(None)
                                   << "Mirror Quib - South";
    // The position is rounded before it is divided. 575.4 becomes 575 and 575 / 64 = 8, the last
    // column, while 575.6 in the next row becomes 576 and 576 / 64 = 9, one column too far.
    QTest::newRow("last pixel of column 8") << tiles << QPointF(575.4, 10) << Qt::LeftButton << int(Left)
                                            << "Speed Shoes";
    QTest::newRow("rounds to the right of the grid") << tiles << QPointF(575.6, 10) << Qt::LeftButton
                                                     << int(None) << "";
    QTest::newRow("right of the grid") << tiles << QPointF(600, 10) << Qt::RightButton << int(None) << "";
    // Row 14, column 5 is cell 14 * 9 + 5 = 131, the first null of GridNames. The cell after it,
    // 132, is the second, and cells 133 and 134 hold tiles again.
    QTest::newRow("first empty cell") << tiles << QPointF(5 * 64 + 10, 14 * 64 + 10) << Qt::LeftButton
                                      << int(None) << "";
    QTest::newRow("second empty cell") << tiles << QPointF(6 * 64 + 60, 14 * 64 + 60) << Qt::RightButton
                                       << int(None) << "";
    QTest::newRow("last cell") << tiles << QPointF(8 * 64 + 1, 14 * 64 + 1) << Qt::RightButton
                               << int(Right) << "Trap - Open";
    // y = 960 is the first pixel row below the 15 rows of 64.
    QTest::newRow("below the grid") << tiles << QPointF(10, 15 * 64) << Qt::LeftButton << int(None) << "";
    QTest::newRow("first glyph") << glyphs << QPointF(5, 5) << Qt::LeftButton << int(Left) << "Glyph - Up";
    // Row 7, column 4 is glyph 7 * 9 + 4 = 67, counted from 0. Cell 68 and all of row 8 lie inside
    // the widget but hold nothing, so the glyph view needs a check against its own length and not
    // just the grid bounds.
    QTest::newRow("last glyph") << glyphs << QPointF(4 * 64 + 5, 7 * 64 + 5) << Qt::RightButton
                                << int(Right) << "Glyph - _";
    QTest::newRow("after the last glyph") << glyphs << QPointF(5 * 64 + 5, 7 * 64 + 5) << Qt::LeftButton
                                          << int(None) << "";
    QTest::newRow("glyph row 8") << glyphs << QPointF(5, 8 * 64 + 5) << Qt::LeftButton << int(None) << "";
}

void TestTilePalettes::gridPress()
{
    QFETCH(BigTileWidget::ViewType, view);
    QFETCH(QPointF, pos);
    QFETCH(Qt::MouseButton, button);
    QFETCH(int, side);
    QFETCH(QString, name);

    CodedTileset coded(32, 2.0);
    QVERIFY(coded.loaded);
    BigTileWidget grid;
    grid.setTileset(&coded.tileset);
    // 9 columns and 15 rows of 64 pixels.
    QCOMPARE(grid.sizeHint(), QSize(576, 960));
    grid.setView(view);
    Picks picks(&grid);

    Press(&grid, pos, button);
    if (side == None) {
        QVERIFY(picks.sides.empty());
    } else {
        QCOMPARE(picks.sides.size(), size_t(1));
        QCOMPARE(int(picks.sides[0]), side);
        QCOMPARE(QX2ETileset::getName(&picks.tiles[0]), name);
    }

    // The tooltip follows the position alone, so it is checked for the rows that pick nothing as
    // well.
    Move(&grid, pos);
    QCOMPARE(grid.toolTip(), name);
}

// Presses the centre of every cell at scale 1, where a cell is 32 pixels. Cell 10, for example, is
// pressed at (1 * 32 + 16, 1 * 32 + 16) = (48, 48).
void TestTilePalettes::gridPicksEveryCell()
{
    CodedTileset coded(32);
    QVERIFY(coded.loaded);
    BigTileWidget grid;
    grid.setTileset(&coded.tileset);
    Picks picks(&grid);

    constexpr int cells = int(sizeof(GridNames) / sizeof(GridNames[0]));
    // 15 full rows of 9. A name missing from the table would shift all later ones by a cell, and
    // this check reports it before the loop does.
    QCOMPARE(cells, 135);
    for (int k = 0; k < cells; ++k) {
        const QPointF centre((k % 9) * 32 + 16, (k / 9) * 32 + 16);
        const Qt::MouseButton button = k % 2 ? Qt::RightButton : Qt::LeftButton;
        // Counting from here shows that a press adds exactly one pick, or none for an empty cell.
        // Without it a missed press would be judged by the pick of an earlier cell.
        const size_t before = picks.sides.size();
        Press(&grid, centre, button);
        if (!GridNames[k]) {
            QVERIFY2(picks.sides.size() == before, qPrintable(QString::number(k)));
            continue;
        }
        QVERIFY2(picks.sides.size() == before + 1, GridNames[k]);
        QCOMPARE(int(picks.sides.back()), int(k % 2 ? Right : Left));
        // The reference points into the vector and is valid only until the next press adds a tile.
        const Tile& picked = picks.tiles.back();
        QCOMPARE(QX2ETileset::getName(&picked), QString::fromLatin1(GridNames[k]));
        // Every type that stands on something stands on a plain Floor.
        if (Tile::haveLower(picked.type)) {
            // The pointer is checked before it is followed. A default Tile is the plain floor
            // meant here.
            QVERIFY(picked.lower);
            QVERIFY(*picked.lower == Tile());
        }
    }

    // The glyph grid holds every glyph code in order.
    grid.setView(BigTileWidget::ViewGlyphs);
    for (uint32_t code = Tile::GlyphFirst; code <= Tile::GlyphLast; ++code) {
        const int k = int(code - Tile::GlyphFirst);
        Press(&grid, QPointF((k % 9) * 32 + 16, (k / 9) * 32 + 16), Qt::LeftButton);
        // The glyph code travels in the modifier. A press that picked nothing would leave the tile
        // before it at the back, and one of these two checks would then fail.
        QCOMPARE(int(picks.tiles.back().type), int(Tile::Glyph));
        QCOMPARE(picks.tiles.back().modifier, code);
    }
}

void TestTilePalettes::gridRotation()
{
    CodedTileset coded(32);
    QVERIFY(coded.loaded);
    BigTileWidget grid;
    grid.setTileset(&coded.tileset);
    Picks picks(&grid);
    // Returns a copy of the latest pick. It suits only cells that hold a tile, since an empty one
    // would give back the pick before it, or read an empty vector.
    const auto pickAt = [&](int column, int row) {
        Press(&grid, QPointF(column * 32 + 16, row * 32 + 16), Qt::LeftButton);
        return picks.tiles.back();
    };

    grid.rotateRight();
    // Cell (1, 0) is Quib - South and cell (2, 7) is the south/east ice turn. A right turn takes
    // south to west and east to south, which gives West and IceSW.
    QCOMPARE(int(pickAt(1, 0).direction), int(Tile::West));
    QCOMPARE(int(pickAt(2, 7).type), int(Tile::IceSW));

    // Switching views keeps the rotation; the glyphs never turn.
    grid.setView(BigTileWidget::ViewGlyphs);
    // This turn is made while the glyphs show and still counts for the tiles: with the first one,
    // South has gone through West to North by the time the tile view is back.
    grid.rotateRight();
    QCOMPARE(pickAt(1, 0).modifier, uint32_t(Tile::GlyphRight));
    grid.setView(BigTileWidget::ViewTiles);
    QCOMPARE(int(pickAt(1, 0).direction), int(Tile::North));

    // Two left turns undo the two right turns, so both cells are back at the directions named in
    // GridNames.
    grid.rotateLeft();
    grid.rotateLeft();
    QCOMPARE(int(pickAt(1, 0).direction), int(Tile::South));
    QCOMPARE(int(pickAt(2, 7).type), int(Tile::IceSE));
}

void TestTilePalettes::gridPaintsItsCells()
{
    CodedTileset coded(32, 2.0);
    QVERIFY(coded.loaded);
    BigTileWidget grid;
    grid.setTileset(&coded.tileset);
    QCOMPARE(grid.size(), QSize(576, 960));
    const QImage image = grid.grab().toImage();

    // Scaled by 2: widget pixel (2x, 2y) of a cell shows its tile pixel (x, y).
    const QRgb wall = image.pixel(3 * 64 + 2 * 5, 2 * 64 + 2 * 7);
    // Column 3 of row 2 is cell 21, the Wall. Widget pixel (202, 142) lies 10 and 14 pixels into
    // that cell, which is tile pixel (5, 7).
    QCOMPARE(qRed(wall), int(qx2::GfxWall));
    QCOMPARE(qGreen(wall), 5);
    QCOMPARE(qBlue(wall), 7);
    QCOMPARE(qRed(image.pixel(10, 10)), int(qx2::GfxFloor));
    // The empty cells are not drawn at all.
    QCOMPARE(image.pixel(5 * 64 + 30, 14 * 64 + 30), grid.palette().color(QPalette::Window).rgb());
}

void TestTilePalettes::withoutTileset()
{
    BigTileWidget grid;
    // Without a tileset the grid counts on cells of 32 pixels: 9 * 32 = 288 and 15 * 32 = 480.
    QCOMPARE(grid.sizeHint(), QSize(288, 480));
    Picks picks(&grid);
    Press(&grid, QPointF(10, 10), Qt::LeftButton);
    QVERIFY(picks.sides.empty());
    Move(&grid, QPointF(10, 10));
    QVERIFY(grid.toolTip().isEmpty());
    // Grabbing forces a paint, so this checks that painting copes with having no tileset.
    QVERIFY(!grid.grab().isNull());

    LayerWidget preview;
    // (-1, -1) is the invalid size a plain QWidget hints, so the preview asks for no size of its
    // own yet.
    QCOMPARE(preview.sizeHint(), QSize(-1, -1));
    QVERIFY(!preview.grab().isNull());

    // A tileset of tile size 0 leaves nothing to hit, and divides by nothing.
    QX2ETileset empty;
    grid.setTileset(&empty);
    Press(&grid, QPointF(0, 0), Qt::LeftButton);
    Move(&grid, QPointF(0, 0));
    QVERIFY(picks.sides.empty());
    QVERIFY(grid.toolTip().isEmpty());
}

void TestTilePalettes::palettesFollowScale()
{
    CodedTileset coded(32);
    QVERIFY(coded.loaded);
    TileListWidget list;
    list.setTiles({ Stack({ { Tile::Wall } }) });
    BigTileWidget grid;
    LayerWidget preview;

    // The same tileset object is handed over again with only its scale changed, so a widget may
    // not skip the call because the pointer is the same. The last 1.0 checks that the widgets also
    // shrink again.
    for (double scale : { 1.0, 2.0, 1.0 }) {
        coded.tileset.displayScale = scale;
        list.setTileImages(&coded.tileset);
        grid.setTileset(&coded.tileset);
        preview.setTileset(&coded.tileset);
        const int s = int(32 * scale);
        QCOMPARE(list.iconSize(), QSize(s, s));
        QCOMPARE(grid.size(), QSize(9 * s, 15 * s));
        // The preview is one and a half tiles wide and high: 48 pixels for a tile of 32, and 96
        // for a tile of 64.
        QCOMPARE(preview.sizeHint(), QSize(3 * s / 2, 3 * s / 2));
        QCOMPARE(preview.size(), preview.sizeHint());
    }
}

void TestTilePalettes::layerPreviewShowsPair()
{
    CodedTileset coded(32, 2.0);
    QVERIFY(coded.loaded);
    LayerWidget preview;
    preview.setTileset(&coded.tileset);
    QCOMPARE(preview.sizeHint(), QSize(96, 96));

    // The picks copy the tiles: the palettes' own may change afterwards.
    Tile upper = Stack({ { Tile::Wall } });
    Tile lower = Stack({ { Tile::Ice } });
    preview.setUpper(upper);
    preview.setLower(lower);
    // Both tiles change before anything is painted. A preview that kept references would now show
    // water and fire.
    upper.type = Tile::Water;
    lower.type = Tile::Fire;

    const QImage image = preview.grab().toImage();
    // The left-button tile covers the upper left, from (0, 0) to (64, 64).
    const QRgb front = image.pixel(2 * 3, 2 * 4);
    QCOMPARE(qRed(front), int(qx2::GfxWall));
    QCOMPARE(qGreen(front), 3);
    QCOMPARE(qBlue(front), 4);
    // (62, 62) lies in the overlap from 32 to 64 that both tiles cover, so it shows which one is
    // drawn in front.
    QCOMPARE(qRed(image.pixel(62, 62)), int(qx2::GfxWall));
    // The right-button tile shows below and to the right, from (32, 32) on.
    const QRgb back = image.pixel(90, 90);
    QCOMPARE(qRed(back), int(qx2::GfxIce));
    // The lower tile starts at 32, so widget pixel 90 is tile pixel (90 - 32) / 2 = 29, the same
    // as 90 / 2 - 16.
    QCOMPARE(qGreen(back), 90 / 2 - 16);
    // These two points lie past 64 on one axis only, beside and below the upper tile, where the
    // lower one has to show.
    QCOMPARE(qRed(image.pixel(80, 40)), int(qx2::GfxIce));
    QCOMPARE(qRed(image.pixel(40, 80)), int(qx2::GfxIce));
}

QTEST_MAIN(TestTilePalettes)
#include "tst_tilepalettes.moc"
