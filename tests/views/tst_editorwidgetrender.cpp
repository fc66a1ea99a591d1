/*
 * Checks pixel by pixel what QX2EditorWidget paints: cells at several zooms, partial updates,
 * overlays, and the images from renderReport() and renderSelection(). PatternMap() lays out
 * terrains by a formula that CellGraphic() repeats, and the coded tileset puts the graphic index
 * in red and the position inside the tile in green and blue, so one pixel tells which cell and
 * spot it came from. Tests on small maps build a View, change cells, flags or the mouse position,
 * grab an image and compare it. Cells are written straight into the map, so after a paint
 * updateCell() must follow before the tile buffer shows them.
 */
#include "editorwidgetfixture.h"
#include "qx2editorwidget.h"

#include <QMouseEvent>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QtTest>

using fixture::Coded;
using fixture::FloorMap;
using fixture::Layer;
using qx2::Map;
using qx2::Tile;

namespace {

// The overlay colours must equal the widget's pens exactly, because the comparisons allow no
// tolerance. CountColour() also needs them to be absent from the cell pictures, or its totals come
// out too high.
const QRgb SelectionOutline = qRgb(63, 63, 191);
const QRgb PathColour = qRgb(0, 127, 255);
const QRgb ViewportColour = qRgb(0, 255, 127);
const QRgb HilightColour = qRgb(255, 0, 0);

// Single-graphic terrains whose graphic index is their type.
const int Terrains[] = { Tile::Wall, Tile::Ice, Tile::Water, Tile::Fire, Tile::ForceN, Tile::ForceE };

// A map whose cell (x, y) shows graphic CellGraphic(x, y).
Map* PatternMap(int width, int height)
{
    // The factor 2 on y makes a cell differ from its eight neighbours: the index moves by 1 along
    // a row, by 2 down a column and by 3 or 1 on the diagonals. A cell drawn one place off
    // therefore shows a wrong graphic. Cell (3, 2) gets (3 + 4) % 6 = 1, which is Ice. The
    // returned map carries a reference that the caller has to drop.
    Map* map = FloorMap(width, height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x)
            map->mapData.tileAt(x, y).type = uint8_t(Terrains[(x + 2 * y) % 6]);
    }
    return map;
}

// Keep this formula equal to the one in PatternMap(). Expected colours are computed here and not
// read from the map, so the result holds only for cells that a test has not overwritten.
int CellGraphic(int x, int y)
{
    return Terrains[(x + 2 * y) % 6];
}

// Takes over the caller's reference to the map. The widget has to receive the map before unref()
// gives that reference up; afterwards the tests reach it through widget.map.
struct View {
    View(Map* map, int tileSize, double zoom = 1.0)
        : tileset(fixture::IndexCodedTileset(tileSize))
    {
        widget.setTileset(tileset.get());
        widget.setMap(map);
        map->unref();
        widget.setZoom(zoom);
    }

    // RGB32 pixels are opaque, so pixel() returns them with full alpha just as qRgb() does, and
    // two grabs can be compared with == in one common format.
    QImage grab() { return widget.grab().toImage().convertToFormat(QImage::Format_RGB32); }

    // The mouse moves over the cell without a button; the viewport box
    // follows it.
    void hover(const QPoint& cell)
    {
        // The event goes to the centre of the zoomed cell, away from edges where rounding could
        // pick a neighbour. With 16-pixel tiles at zoom 1.5 a cell is 24 pixels wide, so cell (0,
        // 3) is hit at (12, 84). sendEvent() delivers at once, so no event loop has to run before
        // the next grab.
        const double size = tileset->tileSize * widget.zoomFactor();
        const QPointF pos((cell.x() + 0.5) * size, (cell.y() + 0.5) * size);
        QMouseEvent event(QEvent::MouseMove, pos, widget.mapToGlobal(pos.toPoint()), Qt::NoButton,
                          Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(&widget, &event);
    }

    // The widget is given a raw pointer to the tileset. Members are destroyed in reverse order, so
    // the tileset must stay declared before the widget in order to outlive it.
    std::unique_ptr<QX2ETileset> tileset;
    QX2EditorWidget widget;
};

int CountColour(const QImage& image, QRgb colour)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x)
            count += image.pixel(x, y) == colour;
    }
    return count;
}

// A rectangle outlined with a one-pixel pen covers its corners' pixels
// from (left, top) to (right + 1, bottom + 1).
void VerifyOutline(const QImage& image, const QRect& box, QRgb colour)
{
    // The probes sit at the middle of each side. For a box reaching outside the image the middle
    // is clamped into it, since pixel() needs valid coordinates.
    const int midX = qBound(0, (box.left() + box.right()) / 2, image.width() - 1);
    const int midY = qBound(0, (box.top() + box.bottom()) / 2, image.height() - 1);
    // A side with a negative coordinate lies off the image and has no pixel to check;
    // viewportBox() passes such a box for a map smaller than the viewport.
    if (box.left() >= 0)
        QCOMPARE(image.pixel(box.left(), midY), colour);
    if (box.top() >= 0)
        QCOMPARE(image.pixel(midX, box.top()), colour);
    QCOMPARE(image.pixel(box.right() + 1, midY), colour);
    QCOMPARE(image.pixel(midX, box.bottom() + 1), colour);
    // The pixel just past the right side must have another colour, which catches a box that is too
    // wide or a pen that is too thick. At the image's edge there is no such pixel.
    if (box.right() + 2 < image.width())
        QVERIFY(image.pixel(box.right() + 2, midY) != colour);
}

}

// Qt Test runs the private slots as tests, and a slot ending in _data fills the table whose rows
// are fed to the slot of the same name without that ending.
class TestEditorWidgetRender : public QObject {
    Q_OBJECT

private slots:
    void cellsAtTheirPlace_data();
    void cellsAtTheirPlace();
    void sameAsTheScaledBuffer_data();
    void sameAsTheScaledBuffer();
    void changedCellsAreRedrawn();
    void changedCellsReachTheScreen_data();
    void changedCellsReachTheScreen();
    void selection();
    void viewportBox_data();
    void viewportBox();
    void highlights();
    void monsterPaths_data();
    void monsterPaths();
    void report();
    void reportWithoutPlayers();
    void selectionImage_data();
    void selectionImage();
    void highZoomOnALargeMap();
    void tilesTooLargeForABuffer();
};

void TestEditorWidgetRender::cellsAtTheirPlace_data()
{
    QTest::addColumn<int>("tileSize");
    // The zoom is a whole number here so that cell edges and probe points fall exactly on pixels;
    // sameAsTheScaledBuffer() covers the fractional zooms.
    QTest::addColumn<int>("zoom");
    QTest::newRow("32 px") << 32 << 1;
    QTest::newRow("24 px, zoom 2") << 24 << 2;
    QTest::newRow("8 px, zoom 3") << 8 << 3;
}

void TestEditorWidgetRender::cellsAtTheirPlace()
{
    QFETCH(int, tileSize);
    QFETCH(int, zoom);
    View view(PatternMap(4, 3), tileSize, zoom);
    const QImage image = view.grab();
    QCOMPARE(image.size(), QSize(4 * tileSize * zoom, 3 * tileSize * zoom));
    for (int y = 0; y < 3; ++y) {
        for (int x = 0; x < 4; ++x) {
            const int left = x * tileSize * zoom;
            const int top = y * tileSize * zoom;
            QCOMPARE(image.pixel(left, top), Coded(CellGraphic(x, y), 0, 0));
            // At zoom 2 the picture's pixel (3, 5) starts 6 pixels right and 10 down from the
            // cell's corner. Different x and y offsets reveal swapped axes.
            QCOMPARE(image.pixel(left + 3 * zoom, top + 5 * zoom), Coded(CellGraphic(x, y), 3, 5));
            // The cell's last pixel belongs to the tile's last pixel: with 24-pixel tiles at zoom
            // 2 it is offset 47, which shows tile pixel 23. An error of one in the cell size would
            // show up here.
            const int last = tileSize * zoom - 1;
            QCOMPARE(image.pixel(left + last, top + last), Coded(CellGraphic(x, y), tileSize - 1, tileSize - 1));
        }
    }
}

void TestEditorWidgetRender::sameAsTheScaledBuffer_data()
{
    QTest::addColumn<int>("tileSize");
    QTest::addColumn<double>("zoom");
    // Together with the sizes below, the fractional zooms give cell edges between pixels: 7 * 1.25
    // = 8.75. Rounding each cell on its own would then differ from scaling the buffer as a whole.
    for (double zoom : { 1.0, 2.0, 1.5, 0.5, 0.3, 2.7, 1.25 }) {
        for (int tileSize : { 32, 24, 7 })
            QTest::addRow("%d px, zoom %g", tileSize, zoom) << tileSize << zoom;
    }
}

void TestEditorWidgetRender::sameAsTheScaledBuffer()
{
    // What the view shows is the tile buffer scaled to the zoomed size with
    // the fast transformation, pixel for pixel.
    QFETCH(int, tileSize);
    QFETCH(double, zoom);
    View view(PatternMap(7, 5), tileSize, zoom);
    // The reference is a second view of an equal map at zoom 1, whose grab is the unscaled
    // picture. It is scaled to the sizeHint() of the zoomed view, so both images have the same
    // size before they are compared.
    View unzoomed(PatternMap(7, 5), tileSize);
    const QImage shown = view.grab();
    const QImage expected = unzoomed.grab()
                                .scaled(view.widget.sizeHint(), Qt::IgnoreAspectRatio, Qt::FastTransformation)
                                .convertToFormat(QImage::Format_RGB32);
    QCOMPARE(shown.size(), expected.size());
    QVERIFY(shown == expected);
}

void TestEditorWidgetRender::changedCellsAreRedrawn()
{
    View view(PatternMap(6, 4), 16, 1.5);
    // This grab makes the view paint once, so that the changes below have to be brought into a
    // picture that already exists. Without it the first paint would draw the new cells anyway.
    view.grab();
    const auto change = [&](int x, int y, const Tile& tile) {
        view.widget.map->mapData.tileAt(x, y) = tile;
        view.widget.updateCell(x, y);
    };
    // Cell (2, 1) is changed again further down, from a ship on ice to a key on floor. Remains of
    // the first picture would show if the second were merely drawn over it.
    change(2, 1, Layer(Tile::Ship, Layer(Tile::Ice), Tile::West));
    change(5, 3, Layer(Tile::Floor));
    view.grab();
    change(0, 0, Layer(Tile::RedKey, Layer(Tile::Water)));
    change(2, 1, Layer(Tile::RedKey, Layer(Tile::Floor)));
    const QImage updated = view.grab();

    // The comparison view gets its own copy of the final map and paints it from nothing, so it
    // cannot share stale pixels with the view under test.
    Map* copy = new Map;
    copy->copyFrom(view.widget.map);
    View fresh(copy, 16, 1.5);
    QVERIFY(updated == fresh.grab());
}

void TestEditorWidgetRender::changedCellsReachTheScreen_data()
{
    QTest::addColumn<double>("zoom");
    QTest::newRow("zoom 1") << 1.0;
    QTest::newRow("zoom 1.37") << 1.37;
    QTest::newRow("zoom 0.61") << 0.61;
    QTest::newRow("zoom 3.3") << 3.3;
}

void TestEditorWidgetRender::changedCellsReachTheScreen()
{
    // Only the changed cell's square is repainted on screen; at any zoom it
    // must cover every pixel that the cell's picture reaches.
    QFETCH(double, zoom);
    // With 13-pixel tiles the fractional zooms put cell edges between pixels; at 1.37 a cell is
    // 17.81 pixels wide. A repaint square rounded too small would leave a strip of the old
    // picture.
    View view(PatternMap(9, 7), 13, zoom);
    view.widget.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view.widget));
    // The first full paint has to be finished before cells change, or it would draw the new cells
    // itself and hide a missing partial repaint.
    QCoreApplication::processEvents();
    for (int y = 0; y < 7; ++y) {
        // Starting at y % 2 and stepping by 2 changes the cells in a chequerboard, so the four
        // direct neighbours of a changed cell stay as they were and cannot cover its edges with
        // their own repaint.
        for (int x = (y % 2); x < 9; x += 2) {
            view.widget.map->mapData.tileAt(x, y).type = uint8_t(Tile::Gravel + x + y);
            view.widget.updateCell(x, y);
        }
    }
    QCoreApplication::processEvents();
    const QImage onScreen = view.widget.screen()->grabWindow(view.widget.winId()).toImage()
                                .convertToFormat(QImage::Format_RGB32);
    QCOMPARE(onScreen.size(), view.widget.size());
    // The screen holds the partial repaints, while grab() paints the whole view anew; a pixel that
    // the repaints missed makes the two differ.
    QVERIFY(onScreen == view.grab());
}

void TestEditorWidgetRender::selection()
{
    View view(PatternMap(6, 6), 32);
    view.widget.selection = QRect(QPoint(2, 3), QPoint(2, 3));
    const QImage image = view.grab();
    // Cell (2, 3) covers x from 64 to 95 and y from 96 to 127 at 32 pixels per cell. These are its
    // four corner pixels, so the outline lies inside the cell.
    for (const QPoint& corner : { QPoint(64, 96), QPoint(95, 96), QPoint(64, 127), QPoint(95, 127) })
        QCOMPARE(image.pixel(corner), SelectionOutline);

    // Translucent blue over the cell, half and half.
    const QRgb under = Coded(CellGraphic(2, 3), 10, 20);
    const QRgb fill = image.pixel(64 + 10, 96 + 20);
    // An alpha of 127 out of 255 weighs the fill, and the remaining 128 the cell. The green of the
    // pixel below is its x position, 10, which gives (95 * 127 + 10 * 128) / 255 = 52. The checks
    // allow 1 either way for rounding in the painter.
    const auto blend = [](int over, int below) { return (over * 127 + below * 128) / 255; };
    QVERIFY(qAbs(qRed(fill) - blend(95, qRed(under))) <= 1);
    QVERIFY(qAbs(qGreen(fill) - blend(95, qGreen(under))) <= 1);
    QVERIFY(qAbs(qBlue(fill) - blend(191, qBlue(under))) <= 1);

    // The neighbours are untouched.
    QCOMPARE(image.pixel(96, 100), Coded(CellGraphic(3, 3), 0, 4));
    QCOMPARE(image.pixel(63, 100), Coded(CellGraphic(1, 3), 31, 4));
    QCOMPARE(image.pixel(70, 128), Coded(CellGraphic(2, 4), 6, 0));

    // A block of cells at a zoom.
    view.widget.setZoom(1.5);
    view.widget.selection = QRect(QPoint(1, 1), QPoint(3, 2));
    // Cells are 48 pixels wide now. Columns 1 to 3 cover x from 48 to 191 and rows 1 to 2 cover y
    // from 48 to 143; the box's right and bottom are one less, since VerifyOutline() adds one.
    VerifyOutline(view.grab(), QRect(QPoint(48, 48), QPoint(190, 142)), SelectionOutline);
}

void TestEditorWidgetRender::viewportBox_data()
{
    QTest::addColumn<int>("view");
    QTest::addColumn<QSize>("cells");
    QTest::addColumn<QPoint>("cell");
    QTest::addColumn<double>("zoom");
    QTest::addColumn<QRect>("box");

    const int nine = qx2::MapOption::Viewport9x9;
    const int ten = qx2::MapOption::Viewport10x10;
    const int split = qx2::MapOption::ViewportSplit;
    // Nine cells of 32 pixels are 288 pixels, so the outline runs from 0 to 287 and the box ends
    // at 286.
    QTest::newRow("9x9, clamped at the top left")
        << nine << QSize(32, 32) << QPoint(0, 0) << 1.0 << QRect(QPoint(0, 0), QPoint(286, 286));
    // The box is centred on the middle of the cell, not on its corner: 10.5 * 32 = 336, less half
    // of 320 gives 176, and the last pixel is 495.
    QTest::newRow("10x10 in the middle")
        << ten << QSize(32, 32) << QPoint(10, 10) << 1.0 << QRect(QPoint(176, 176), QPoint(494, 494));
    QTest::newRow("split as 10x10")
        << split << QSize(32, 32) << QPoint(10, 10) << 1.0 << QRect(QPoint(176, 176), QPoint(494, 494));
    // The map is 1024 pixels wide, so the box is pushed back to start at 1024 - 288 = 736.
    QTest::newRow("9x9, clamped at the bottom right")
        << nine << QSize(32, 32) << QPoint(31, 31) << 1.0 << QRect(QPoint(736, 736), QPoint(1022, 1022));
    QTest::newRow("10x10, zoom 0.5")
        << ten << QSize(32, 32) << QPoint(10, 10) << 0.5 << QRect(QPoint(88, 88), QPoint(246, 246));
    // The map is only 160 pixels wide, and the box ends at its right and bottom edges: 160 - 288 =
    // -128. The left and top sides are off the image and go unchecked.
    QTest::newRow("map narrower than the box")
        << nine << QSize(5, 5) << QPoint(2, 2) << 1.0 << QRect(QPoint(-128, -128), QPoint(158, 158));
}

void TestEditorWidgetRender::viewportBox()
{
    QFETCH(int, view);
    QFETCH(QSize, cells);
    QFETCH(QPoint, cell);
    QFETCH(double, zoom);
    QFETCH(QRect, box);

    Map* map = PatternMap(cells.width(), cells.height());
    map->option.view = view;
    View v(map, 32, zoom);
    // The mouse moves before the flag is set, so the view has to remember the cell even while the
    // box is hidden.
    v.hover(cell);
    v.widget.setPaintFlag(QX2EditorWidget::ShowViewport);
    VerifyOutline(v.grab(), box, ViewportColour);
}

void TestEditorWidgetRender::highlights()
{
    // The mouse over a green teleport outlines the other green teleports.
    Map* map = PatternMap(6, 4);
    for (const QPoint& cell : { QPoint(1, 1), QPoint(4, 2), QPoint(0, 3) })
        map->mapData.tileAt(cell.x(), cell.y()).type = Tile::GreenTeleport;
    View view(map, 16, 1.5);
    view.hover(QPoint(0, 3));
    const QImage image = view.grab();
    // Cells are 16 * 1.5 = 24 pixels wide, so cell (1, 1) covers 24 to 47 and cell (4, 2) starts
    // at (96, 48).
    VerifyOutline(image, QRect(QPoint(24, 24), QPoint(46, 46)), HilightColour);
    VerifyOutline(image, QRect(QPoint(96, 48), QPoint(118, 70)), HilightColour);
    // An outline 24 pixels square has 4 * 24 - 4 = 92 pixels, as the corners are shared. The exact
    // total for two outlines also shows that the teleport under the mouse has none.
    QCOMPARE(CountColour(image, HilightColour), 2 * (4 * 24 - 4));
}

void TestEditorWidgetRender::monsterPaths_data()
{
    QTest::addColumn<QByteArray>("row");
    QTest::addColumn<int>("creature");
    // Both cell columns hold -1 when no path is expected.
    QTest::addColumn<int>("fromCell");
    QTest::addColumn<int>("toCell");

    // '#' wall, '.' floor, '~' water, 'c' the creature facing east on floor.
    // The path runs along the row from the centre of fromCell to toCell.
    QTest::newRow("bouncing to and fro stops at the loop")
        << QByteArray("#c..#") << int(Tile::BouncyBall) << 1 << 3;
    QTest::newRow("one step into water") << QByteArray("c~..") << int(Tile::BouncyBall) << 0 << 1;
    QTest::newRow("a walker has no prediction") << QByteArray("c...") << int(Tile::Walker) << -1 << -1;
    QTest::newRow("blocked both ways") << QByteArray("#c#") << int(Tile::BouncyBall) << -1 << -1;
    QTest::newRow("players are not traced") << QByteArray("c...") << int(Tile::PlayerQuib) << -1 << -1;
}

void TestEditorWidgetRender::monsterPaths()
{
    QFETCH(QByteArray, row);
    QFETCH(int, creature);
    QFETCH(int, fromCell);
    QFETCH(int, toCell);

    Map* map = FloorMap(row.size(), 3);
    for (int x = 0; x < row.size(); ++x) {
        // Walls above and below leave the creature only the middle row to move in, so its path can
        // be given by two columns.
        Tile& top = map->mapData.tileAt(x, 0);
        Tile& bottom = map->mapData.tileAt(x, 2);
        top.type = bottom.type = Tile::Wall;
        Tile& cell = map->mapData.tileAt(x, 1);
        if (row[x] == '#')
            cell.type = Tile::Wall;
        else if (row[x] == '~')
            cell.type = Tile::Water;
        else if (row[x] == 'c')
            cell = Layer(creature, Layer(Tile::Floor), Tile::East);
    }
    View view(map, 32);
    view.widget.setPaintFlag(QX2EditorWidget::ShowMonsterPaths);
    const QImage image = view.grab();

    if (fromCell < 0) {
        QCOMPARE(CountColour(image, PathColour), 0);
        return;
    }
    // The centre of a cell, two pixels down and right.
    const int y = 32 + 16 + 2;
    // For the row "#c..#" the line runs from x = 1 * 32 + 18 = 50 to 3 * 32 + 18 = 114, at y = 50.
    const int first = fromCell * 32 + 18;
    const int last = toCell * 32 + 18;
    for (int x = first; x <= last; ++x)
        QCOMPARE(image.pixel(x, y), PathColour);
    // The exact count, 65 pixels in that example, rules out stray lines elsewhere; the way back
    // covers the same pixels and adds none.
    QCOMPARE(CountColour(image, PathColour), last - first + 1);
}

void TestEditorWidgetRender::report()
{
    Map* map = PatternMap(12, 12);
    map->option.view = qx2::MapOption::Viewport9x9;
    // This player is further left but two rows lower than the quib, so a search by columns would
    // find the wrong one first.
    map->mapData.tileAt(2, 5) = Layer(Tile::PlayerVessany, Layer(Tile::Floor));
    map->mapData.tileAt(9, 3) = Layer(Tile::PlayerQuib, Layer(Tile::Floor), Tile::South);
    map->mapData.tileAt(3, 8) = Layer(Tile::Ship, Layer(Tile::Floor), Tile::East);
    map->mapData.tileAt(4, 8).type = Tile::Floor;
    map->mapData.tileAt(5, 8).type = Tile::Wall;
    // The zoom of 2 and the mouse at (1, 1) are set so that the report has something to override:
    // the checks below expect zoom 1 and a box around the player.
    View view(map, 8, 2.0);
    view.hover(QPoint(1, 1));

    const QImage image = view.widget.renderReport();
    QCOMPARE(image.size(), QSize(96, 96));
    QCOMPARE(image.format(), QImage::Format_RGB32);
    QCOMPARE(view.widget.zoomFactor(), 1.0);
    QVERIFY(view.widget.hasPaintFlag(QX2EditorWidget::ShowMonsterPaths | QX2EditorWidget::ShowViewport));
    // The first player in reading order is the quib at (9, 3), and the
    // view keeps its box there.
    VerifyOutline(image, QRect(QPoint(24, 0), QPoint(94, 70)), ViewportColour);
    // Around the quib the 72-pixel box would start at x = 76 - 36 = 40 and y = 28 - 36 = -8.
    // Clamped to the 96-pixel map it starts at (24, 0).
    VerifyOutline(view.grab(), QRect(QPoint(24, 0), QPoint(94, 70)), ViewportColour);
    // The ship's path runs east, turns back at the wall, and so on.
    QCOMPARE(image.pixel(3 * 8 + 4 + 2, 8 * 8 + 4 + 2), PathColour);
    // The bottom left corner is outside the box and the path, so it shows the plain cell: row 95 /
    // 8 = 11, tile pixel 95 % 8 = 7.
    QCOMPARE(image.pixel(0, 95), Coded(CellGraphic(0, 11), 0, 7));
}

void TestEditorWidgetRender::reportWithoutPlayers()
{
    View view(PatternMap(12, 12), 8);
    view.widget.map->option.view = qx2::MapOption::Viewport9x9;
    // The mouse at (6, 6) would put the box at 52 - 36 = 16, so a box at 0 shows that the report
    // moved it to the top left for want of a player.
    view.hover(QPoint(6, 6));
    const QImage image = view.widget.renderReport();
    VerifyOutline(image, QRect(QPoint(0, 0), QPoint(70, 70)), ViewportColour);
    VerifyOutline(view.grab(), QRect(QPoint(0, 0), QPoint(70, 70)), ViewportColour);
}

void TestEditorWidgetRender::selectionImage_data()
{
    QTest::addColumn<double>("zoom");
    QTest::newRow("zoom 1") << 1.0;
    QTest::newRow("zoom 2.5") << 2.5;
    QTest::newRow("zoom 0.4") << 0.4;
}

void TestEditorWidgetRender::selectionImage()
{
    QFETCH(double, zoom);
    // The mouse over a red teleport outlines the next one, at (2, 1).
    Map* map = PatternMap(6, 5);
    map->mapData.tileAt(2, 1).type = Tile::RedTeleport;
    map->mapData.tileAt(5, 4).type = Tile::RedTeleport;
    View view(map, 24, zoom);
    view.widget.setPaintFlag(QX2EditorWidget::ShowViewport);
    view.hover(QPoint(5, 4));
    // Makes sure the highlight really is on screen; otherwise its absence from the rendered
    // selection would prove nothing.
    QVERIFY(CountColour(view.grab(), HilightColour) > 0);
    // With nothing selected the result is a null image, which callers have to expect.
    QVERIFY(view.widget.renderSelection().isNull());

    view.widget.selection = QRect(QPoint(2, 1), QPoint(4, 2));
    view.grab();
    // A cell changed since the last paint shows as it is now.
    view.widget.map->mapData.tileAt(4, 2).type = Tile::Water;
    view.widget.updateCell(4, 2);

    const QImage image = view.widget.renderSelection();
    // Three by two cells of 24 pixels, whatever the zoom: the image is taken at the tileset's own
    // size.
    QCOMPARE(image.size(), QSize(72, 48));
    QCOMPARE(image.format(), QImage::Format_RGB32);
    QCOMPARE(image.pixel(0, 0), Coded(Tile::RedTeleport, 0, 0));
    // Pixel (25, 26) lies one cell right and one down from the selection's corner (2, 1), hence
    // cell (3, 2), tile pixel (1, 2).
    QCOMPARE(image.pixel(24 + 1, 24 + 2), Coded(CellGraphic(3, 2), 1, 2));
    QCOMPARE(image.pixel(71, 47), Coded(Tile::Water, 23, 23));
    // No overlays: the selection and the highlight are not in it.
    QCOMPARE(image.pixel(23, 0), Coded(Tile::RedTeleport, 23, 0));
}

void TestEditorWidgetRender::highZoomOnALargeMap()
{
    // 255 x 255 cells of 16 pixels at zoom 32: the view is 130560 pixels
    // wide. Only the tile buffer is kept; the scroll area shows its corner.
    Map* map = FloorMap(255, 255);
    map->mapData.tileAt(254, 254).type = Tile::Wall;
    map->mapData.tileAt(253, 254).type = Tile::Water;
    QScrollArea area;
    area.setFixedSize(300, 200);
    auto* widget = new QX2EditorWidget;
    auto tileset = fixture::IndexCodedTileset(16);
    widget->setTileset(tileset.get());
    widget->setMap(map);
    map->unref();
    widget->setZoom(32);
    area.setWidget(widget);
    area.show();
    QCOMPARE(widget->size(), QSize(130560, 130560));

    area.horizontalScrollBar()->setValue(area.horizontalScrollBar()->maximum());
    area.verticalScrollBar()->setValue(area.verticalScrollBar()->maximum());
    // A scrolled widget has a negative position inside the viewport, so negating it gives the
    // widget's coordinate at the viewport's top left corner.
    const QPoint offset = -widget->pos();
    const QImage shown = area.viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    QVERIFY(!shown.isNull());
    const QSize visible = area.viewport()->size();
    int probed = 0;
    for (int y = 0; y < visible.height(); y += 37) {
        for (int x = 0; x < visible.width(); x += 41) {
            // Dividing by the zoom gives the buffer pixel, and dividing that by 16 the cell. View
            // pixel 130300 is buffer pixel 4071, which is column 7 of cell 254, since 254 * 16 =
            // 4064.
            const int px = (offset.x() + x) / 32;
            const int py = (offset.y() + y) / 32;
            const Tile& cell = widget->map->mapData.tileAt(px / 16, py / 16);
            QCOMPARE(shown.pixel(x, y), Coded(cell.type, px % 16, py % 16));
            ++probed;
        }
    }
    // Guards against a viewport so small that the loops above would compare next to nothing.
    QVERIFY(probed > 20);

    // What is shown comes from the buffer: a cell changed behind the view's
    // back shows only once it is redrawn there.
    const auto viewed = [&] { return area.viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32); };
    widget->map->mapData.tileAt(254, 254).type = Tile::Fire;
    QVERIFY(viewed() == shown);
    widget->updateCell(254, 254);
    QVERIFY(viewed() != shown);
}

void TestEditorWidgetRender::tilesTooLargeForABuffer()
{
    // 210 cells of 160 pixels exceed what a pixmap holds: the view draws
    // the cells it shows directly, with the same pixels.
    Map* map = PatternMap(210, 3);
    QScrollArea area;
    area.setFixedSize(400, 300);
    auto* widget = new QX2EditorWidget;
    auto tileset = fixture::IndexCodedTileset(160);
    widget->setTileset(tileset.get());
    widget->setMap(map);
    map->unref();
    widget->setZoom(0.5);
    area.setWidget(widget);
    area.show();

    // A cell is 80 pixels wide at zoom 0.5, so this scrolls to the middle of cell 62, far from the
    // map's left edge.
    area.horizontalScrollBar()->setValue(5000);
    const QPoint offset = -widget->pos();
    const QImage shown = area.viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    for (const QPoint& probe : { QPoint(10, 10), QPoint(123, 45), QPoint(250, 150) }) {
        // Halved, either pixel of a pair may be the one shown.
        const int px = (offset.x() + probe.x()) * 2;
        const int py = (offset.y() + probe.y()) * 2;
        const QRgb pixel = shown.pixel(probe);
        QCOMPARE(qRed(pixel), CellGraphic(px / 160, py / 160));
        // px is even and at most 158 within a tile, so the pixel's partner px + 1 is still in the
        // same cell. Probe (10, 10) gives px = 5010 * 2 = 10020, cell 62, column 100, so green may
        // be 100 or 101.
        QVERIFY(qGreen(pixel) - px % 160 == 0 || qGreen(pixel) - px % 160 == 1);
        QVERIFY(qBlue(pixel) - py % 160 == 0 || qBlue(pixel) - py % 160 == 1);
    }
    // With no buffer to fall behind, a cell changed behind the view's back
    // shows at once.
    const QPoint probed((offset.x() + 10) * 2 / 160, (offset.y() + 10) * 2 / 160);
    // The new terrain has to differ from the one already there, or the next comparison could not
    // tell an update from a stale picture.
    const int other = CellGraphic(probed.x(), probed.y()) == Tile::Water ? Tile::Fire : Tile::Water;
    widget->map->mapData.tileAt(probed.x(), probed.y()).type = uint8_t(other);
    QCOMPARE(qRed(area.viewport()->grab().toImage().pixel(10, 10)), other);
    widget->selection = QRect(QPoint(100, 1), QPoint(101, 1));
    const QImage copied = widget->renderSelection();
    QCOMPARE(copied.size(), QSize(320, 160));
    // The copy is in unzoomed pixels: x = 165 is 5 pixels into the second selected cell, (101, 1).
    QCOMPARE(copied.pixel(165, 7), Coded(CellGraphic(101, 1), 5, 7));
}

// The widgets need the QApplication that this main function creates. The .moc include is required
// because a class with Q_OBJECT is defined in this source file.
QTEST_MAIN(TestEditorWidgetRender)
#include "tst_editorwidgetrender.moc"
