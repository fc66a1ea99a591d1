/*
 * Drives the map editor widget through its public calls and through simulated mouse drags, then
 * checks the map, the undo stack, the signals and the painted pixels. The tests bind a small floor
 * map and a tileset, change the map inside a beginEdit and endEdit pair, and look at what undo and
 * redo bring back. The reference count of a map is checked as well, since the widget and the steps
 * on its undo stack hold references of their own. Painting is judged by comparing the view with a
 * newly made widget showing a copy of the map.
 */
#include "drawtoolsfixture.h"
#include "graphicindex.h"
#include "mapundocommand.h"
#include "qx2editorwidget.h"

#include <QSignalSpy>
#include <functional>
#include <QTextDocument>
#include <QUndoStack>
#include <QtTest>

using fixture::DrawingWidget;
using fixture::FloorMap;
using fixture::Layer;
using fixture::SameMap;
using qx2::Map;
using qx2::Tile;
using namespace TesslarHistory;

// Lets QTest keep the enum in a QVariant, which the columns of nestedSteps_data need.
Q_DECLARE_METATYPE(TesslarHistory::Type)

namespace {

// A widget bound to a fresh map of plain floors, as a map tab has it.
struct Bound {
    // The defaults give a widget of 64 x 48 pixels at zoom 1: 8 x 6 cells of 8 pixels.
    explicit Bound(int width = 8, int height = 6, int tileSize = 8)
        : tileset(fixture::IndexCodedTileset(tileSize))
    {
        // FloorMap hands over one reference and setMap adds the widget's own. Once the first is
        // given back, the map lives only as long as the widget or its undo steps hold it.
        map = FloorMap(width, height);
        widget.setTileset(tileset.get());
        widget.setMap(map);
        map->unref(); // the widget holds it now
    }

    // A main-window edit of one kind inside its own step.
    void edit(Type kind, const std::function<void(Map&)>& change)
    {
        // The step has to be open before the map changes, because undo goes back to the map as it
        // was at beginEdit.
        widget.beginEdit(kind);
        change(*widget.map);
        widget.endEdit();
    }

    // The fixed format leaves no alpha or format difference, so comparing two grabs compares just
    // their colours.
    QImage shown() { return widget.grab().toImage().convertToFormat(QImage::Format_RGB32); }

    // Whether the view paints what a fresh view of the same map paints: a
    // view that missed a change of the map, or of its size, does not.
    bool showsItsMap()
    {
        // The fresh view gets a map of its own, so it shares neither history nor cached painting
        // with the view under test.
        const qx2::MapRef copy = qx2::MapRef::Adopt(new Map);
        copy->copyFrom(widget.map);
        QX2EditorWidget fresh;
        fresh.setTileset(tileset.get());
        fresh.setMap(copy.get());
        // Both views need the same zoom, or the grabs would differ in size even when the maps
        // agree.
        fresh.setZoom(widget.zoomFactor());
        return shown() == fresh.grab().toImage().convertToFormat(QImage::Format_RGB32);
    }

    // The colour of a pixel near a cell's top left corner at zoom 1, clear
    // of any outline.
    QRgb cellColour(int x, int y) { return shown().pixel(x * 8 + 1, y * 8 + 1); }

    // Declared before the widget and so destroyed after it, as the widget keeps a plain pointer to
    // the tileset.
    std::unique_ptr<QX2ETileset> tileset;
    // A borrowed pointer: the constructor has already given up its reference, so this must not be
    // used after the widget has moved to another map.
    Map* map;
    QX2EditorWidget widget;
};

}

// Qt Test runs the private slots in the order declared and calls a slot once per row of the slot
// with the same name plus _data.
class TestQX2EditorWidget : public QObject {
    Q_OBJECT

private slots:
    void sizeHint_data();
    void sizeHint();
    void mapReferences();
    void sameMapAgainClearsHistory();
    void nestedSteps_data();
    void nestedSteps();
    void cancelledSteps();
    void setMapDropsAnOpenStep();
    void undoRedoRestoreTheWholeMap();
    void resizeIsOneStep();
    void nestedResizeKeepsTheViewInStep();
    void selectionFollowsTheMapSize();
    void dragOriginFollowsTheMapSize();
    void resizeSizesAreClamped();
    void undoAtTheBottomStillRefreshes();
    void drawMode();
    void cleanState();
    void paintFlagsMarkDirtyOnlyOnChange();
    void tooltipIsPlainText_data();
    void tooltipIsPlainText();
};

void TestQX2EditorWidget::sizeHint_data()
{
    // A tile size of 0 means that no tileset is bound, and an invalid QSize means that no map is.
    QTest::addColumn<int>("tileSize");
    QTest::addColumn<QSize>("cells");
    QTest::addColumn<double>("zoom");
    QTest::addColumn<QSize>("hint");

    QTest::newRow("nothing bound") << 0 << QSize() << 1.0 << QSize(512, 512);
    QTest::newRow("nothing bound, zoomed") << 0 << QSize() << 0.5 << QSize(256, 256);
    // Cells times tile size times zoom: 10 * 24 * 1.5 = 360 and 20 * 24 * 1.5 = 720.
    QTest::newRow("24 px, 10 x 20, 1.5") << 24 << QSize(10, 20) << 1.5 << QSize(360, 720);
    // The products 3 * 32 * 0.33 = 31.68 and 32 * 0.33 = 10.56 lose their fractions instead of
    // being rounded up to 32 and 11.
    QTest::newRow("truncated") << 32 << QSize(3, 1) << 0.33 << QSize(31, 10);
    // Without a map the tile size still counts: 384 is 16 cells of 24 pixels.
    QTest::newRow("tileset, no map") << 24 << QSize() << 1.0 << QSize(384, 384);
}

void TestQX2EditorWidget::sizeHint()
{
    QFETCH(int, tileSize);
    QFETCH(QSize, cells);
    QFETCH(double, zoom);
    QFETCH(QSize, hint);

    std::unique_ptr<QX2ETileset> tileset;
    QX2EditorWidget widget;
    if (tileSize) {
        tileset = fixture::IndexCodedTileset(tileSize);
        QVERIFY(tileset);
        widget.setTileset(tileset.get());
    }
    // A default QSize is -1 x -1 and therefore invalid, which keeps the rows without a map from
    // binding one.
    if (cells.isValid()) {
        Map* map = FloorMap(cells.width(), cells.height());
        widget.setMap(map);
        map->unref();
    }
    widget.setZoom(zoom);
    QCOMPARE(widget.sizeHint(), hint);
    // The widget must resize itself to the hint, since no layout does it here.
    QCOMPARE(widget.size(), hint);
}

void TestQX2EditorWidget::mapReferences()
{
    auto tileset = fixture::IndexCodedTileset(8);
    Map* first = FloorMap(2, 2);
    Map* second = FloorMap(3, 3);
    {
        // The inner scope destroys the widget and its undo stack before the final counts are read.
        QX2EditorWidget widget;
        widget.setTileset(tileset.get());
        widget.setMap(first);
        QCOMPARE(first->refs, 2);
        widget.beginEdit(EditTiles);
        widget.endEdit();
        // Nothing was changed between the two calls, yet the step is pushed and takes its
        // reference.
        QCOMPARE(first->refs, 3); // the step holds one too

        widget.setMap(second);
        // Switching maps releases the widget's reference and, by clearing the history, the step's
        // too. Only the test's own is left: 3 - 2 = 1.
        QCOMPARE(first->refs, 1);
        QCOMPARE(second->refs, 2);
        QCOMPARE(widget.undoStack->count(), 0);
        widget.beginEdit(EditTiles);
        widget.endEdit();
        QCOMPARE(second->refs, 3);
    }
    QCOMPARE(first->refs, 1);
    QCOMPARE(second->refs, 1);
    first->unref();
    second->unref();
}

void TestQX2EditorWidget::sameMapAgainClearsHistory()
{
    Bound b;
    b.edit(EditTiles, [](Map& m) { m.mapData.tileAt(0, 0).type = Tile::Wall; });
    b.widget.selection = QRect(1, 1, 2, 2);
    QSignalSpy selected(&b.widget, &QX2EditorWidget::hasSelection);

    // The only reference besides the step's is the widget's own.
    QCOMPARE(b.map->refs, 2);
    // Both references belong to the widget and its history, and both are dropped here. The new one
    // must be taken first, or the count would reach zero and the map would be gone.
    b.widget.setMap(b.map);
    QCOMPARE(b.map->refs, 1);
    QCOMPARE(b.widget.map, b.map);
    QCOMPARE(b.widget.undoStack->count(), 0);
    // Clearing the history forgets the step but does not take its change back.
    QCOMPARE(int(b.map->mapData.tileAt(0, 0).type), int(Tile::Wall));
    QCOMPARE(b.widget.selection, QX2EditorWidget::SelectionNone);
    QCOMPARE(selected.count(), 1);
    QCOMPARE(selected.at(0).at(0).toBool(), false);
}

void TestQX2EditorWidget::nestedSteps_data()
{
    QTest::addColumn<Type>("outer");
    QTest::addColumn<Type>("inner");
    // The number of updateCounters signals expected, which depends on the outer kind alone: tiles
    // edited inside a title step give none.
    QTest::addColumn<int>("counters");

    QTest::newRow("tiles around a title") << EditTiles << EditTitle << 1;
    QTest::newRow("title around tiles") << EditTitle << EditTiles << 0;
    QTest::newRow("options around tiles") << EditOptions << EditTiles << 0;
}

void TestQX2EditorWidget::nestedSteps()
{
    QFETCH(Type, outer);
    QFETCH(Type, inner);
    QFETCH(int, counters);

    Bound b;
    QSignalSpy counted(&b.widget, &QX2EditorWidget::updateCounters);
    QSignalSpy canUndo(&b.widget, &QX2EditorWidget::canUndoChanged);
    b.widget.beginEdit(outer);
    b.map->title = "outer";
    b.widget.beginEdit(inner);
    b.map->mapData.tileAt(2, 1).type = Tile::Water;
    b.widget.endEdit();
    // The first endEdit closes only the inner level, so nothing may reach the stack yet.
    QVERIFY(b.widget.isEditOpen());
    QCOMPARE(b.widget.undoStack->count(), 0);
    b.widget.endEdit();

    QVERIFY(!b.widget.isEditOpen());
    QCOMPARE(b.widget.undoStack->count(), 1);
    QCOMPARE(b.widget.undoStack->command(0)->id(), int(outer));
    QCOMPARE(counted.count(), counters);
    // The stack goes from empty to one step, so undo becomes available once and not once per
    // level.
    QCOMPARE(canUndo.count(), 1);

    // A single undo takes back the outer level's title and the inner level's tile together.
    b.widget.undo();
    QCOMPARE(b.map->title, std::string());
    QCOMPARE(int(b.map->mapData.tileAt(2, 1).type), int(Tile::Floor));
}

void TestQX2EditorWidget::cancelledSteps()
{
    Bound b;
    b.edit(EditTitle, [](Map& m) { m.title = "kept"; });
    QCOMPARE(b.widget.undoStack->count(), 1);

    b.widget.beginEdit(EditTiles);
    b.widget.cancelEdit();
    QVERIFY(!b.widget.isEditOpen());
    QCOMPARE(b.widget.undoStack->count(), 1);
    // One reference is the widget's and one the title step's. The cancelled step has let go of its
    // own.
    QCOMPARE(b.map->refs, 2);

    // Cancelling an inner level leaves the outer step open; it is pushed.
    b.widget.beginEdit(EditTiles);
    b.widget.beginEdit(EditTiles);
    b.widget.cancelEdit();
    QVERIFY(b.widget.isEditOpen());
    b.widget.endEdit();
    QCOMPARE(b.widget.undoStack->count(), 2);

    // Unpaired closes do nothing.
    b.widget.endEdit();
    b.widget.cancelEdit();
    QCOMPARE(b.widget.undoStack->count(), 2);
}

void TestQX2EditorWidget::setMapDropsAnOpenStep()
{
    Bound b;
    Map* other = FloorMap(4, 4);
    b.widget.beginEdit(EditTiles);
    b.widget.setMap(other);
    QVERIFY(!b.widget.isEditOpen());
    // The open step went away with its map, so this close has no partner and must not push a step
    // onto the new map's history.
    b.widget.endEdit();
    QCOMPARE(b.widget.undoStack->count(), 0);
    // The test and the widget hold one each, and no step has claimed the new map.
    QCOMPARE(other->refs, 2);
    other->unref();
}

void TestQX2EditorWidget::undoRedoRestoreTheWholeMap()
{
    Bound b(5, 4);
    std::vector<std::unique_ptr<Map>> states;
    // Takes a snapshot of the whole map. There is one before the first step and one after each
    // step, so states[i] is the map after i steps.
    const auto keep = [&] {
        states.push_back(std::make_unique<Map>());
        states.back()->copyFrom(b.map);
    };
    keep();
    b.edit(EditTiles, [](Map& m) {
        // A walker over a key over ice: the layers beneath the top one have to come back from undo
        // as well.
        m.mapData.tileAt(1, 2) = Layer(Tile::Walker, Layer(Tile::RedKey, Layer(Tile::Ice)), Tile::South);
        m.mapData.tileAt(4, 3).modifier = Tile::WireN | Tile::TunnelE;
    });
    keep();
    b.edit(EditTitle, [](Map& m) { m.title = "Title"; });
    keep();
    b.edit(EditOptions, [](Map& m) {
        m.option.view = qx2::MapOption::Viewport9x9;
        m.readOnly = true;
    });
    keep();
    // The map grows in width and shrinks in height, from 5 x 4 to 9 x 2. Undo must therefore
    // restore cells that were cut off, among them the edited (1, 2) and (4, 3).
    b.widget.resizeMap(QSize(9, 2));
    keep();
    b.edit(EditNote, [](Map& m) {
        m.note = "[CLUE]\nHello";
        m.key[3] = 9;
        m.replay = { 1, 2, 3 };
    });
    keep();
    QCOMPARE(b.widget.undoStack->count(), int(states.size()) - 1);

    // Starts at the state before the last step, as the map already equals the last snapshot. The
    // index is signed so that the loop can end below 0.
    for (int i = int(states.size()) - 2; i >= 0; --i) {
        b.widget.undo();
        QVERIFY2(SameMap(*b.map, *states[size_t(i)]), qPrintable(QString("undo to state %1").arg(i)));
    }
    for (size_t i = 1; i < states.size(); ++i) {
        b.widget.redo();
        QVERIFY2(SameMap(*b.map, *states[i]), qPrintable(QString("redo to state %1").arg(i)));
    }
}

void TestQX2EditorWidget::resizeIsOneStep()
{
    Bound b(8, 6, 8);
    // Written outside any step, in the corner that the resize to 3 x 4 cuts off, so only the
    // resize step can bring it back.
    b.map->mapData.tileAt(7, 5).type = Tile::Wall;
    b.widget.setZoom(2.0);
    b.widget.resizeMap(QSize(3, 4));
    QCOMPARE(b.widget.undoStack->count(), 1);
    QCOMPARE(b.widget.undoStack->command(0)->id(), int(EditResize));
    // 3 and 4 cells of 8 pixels at zoom 2 give 48 x 64.
    QCOMPARE(b.widget.size(), QSize(48, 64));
    QVERIFY(b.showsItsMap());

    b.widget.undo();
    QCOMPARE(int(b.map->mapData.width), 8);
    QCOMPARE(int(b.map->mapData.height), 6);
    QCOMPARE(int(b.map->mapData.tileAt(7, 5).type), int(Tile::Wall));
    QCOMPARE(b.widget.size(), QSize(128, 96));
    QVERIFY(b.showsItsMap());

    b.widget.redo();
    QCOMPARE(b.widget.size(), QSize(48, 64));
    QVERIFY(b.showsItsMap());
}

void TestQX2EditorWidget::nestedResizeKeepsTheViewInStep()
{
    // A resize inside a step of another kind: undoing that step restores
    // the size, and the view must follow although the step is no resize.
    Bound b(8, 6, 8);
    b.widget.beginEdit(EditTiles);
    b.widget.resizeMap(QSize(12, 10));
    // The resize joins the open step instead of pushing its own, but the view takes the new size
    // at once: 12 * 8 = 96 and 10 * 8 = 80.
    QCOMPARE(b.widget.undoStack->count(), 0);
    QCOMPARE(b.widget.size(), QSize(96, 80));
    // This cell exists only in the enlarged map, so redo must restore the size and the contents
    // together.
    b.map->mapData.tileAt(11, 9).type = Tile::Wall;
    b.widget.endEdit();
    QCOMPARE(b.widget.undoStack->count(), 1);
    QCOMPARE(b.widget.undoStack->command(0)->id(), int(EditTiles));

    b.widget.undo();
    QCOMPARE(int(b.map->mapData.width), 8);
    QCOMPARE(b.widget.size(), QSize(64, 48));
    QVERIFY(b.showsItsMap());
    b.widget.redo();
    QCOMPARE(b.widget.size(), QSize(96, 80));
    QVERIFY(b.showsItsMap());
}

void TestQX2EditorWidget::selectionFollowsTheMapSize()
{
    Bound b(8, 6);
    // Leaves a step whose undo shrinks the map from 20 x 20 back to 8 x 6.
    b.widget.resizeMap(QSize(20, 20));
    QSignalSpy selected(&b.widget, &QX2EditorWidget::hasSelection);

    // Undoing the enlargement clips a selection that reaches past the old
    // size, and clears one that lies wholly beyond it.
    b.widget.selection = QRect(QPoint(5, 4), QPoint(15, 15));
    b.widget.undo();
    // Corners are inclusive, so the last cell of 8 x 6 is (7, 5).
    QCOMPARE(b.widget.selection, QRect(QPoint(5, 4), QPoint(7, 5)));
    // Clipping leaves something selected, so hasSelection has nothing new to report.
    QCOMPARE(selected.count(), 0);

    b.widget.redo();
    b.widget.selection = QRect(QPoint(10, 10), QPoint(12, 12));
    b.widget.undo();
    QCOMPARE(b.widget.selection, QX2EditorWidget::SelectionNone);
    QCOMPARE(selected.count(), 1);
    QCOMPARE(selected.at(0).at(0).toBool(), false);

    // The same for a shrinking resize of its own.
    b.widget.selection = QRect(QPoint(1, 1), QPoint(6, 5));
    b.widget.resizeMap(QSize(3, 3));
    QCOMPARE(b.widget.selection, QRect(QPoint(1, 1), QPoint(2, 2)));
}

void TestQX2EditorWidget::dragOriginFollowsTheMapSize()
{
    // A selection drag whose press cell the map loses meanwhile selects
    // nothing more, even once the map has grown back.
    DrawingWidget bound(20, 20);
    // Resizing and undoing leaves a redo that shrinks the map, ready to be used in the middle of
    // the drag.
    bound.widget.resizeMap(QSize(8, 6));
    bound.widget.undo();
    bound.press({ 12, 2 }, Qt::MiddleButton);
    QCOMPARE(bound.widget.selection, QRect(QPoint(12, 2), QPoint(12, 2)));
    // Column 12 lies outside the 8 columns left, so the selection and the press cell are both
    // lost.
    bound.widget.redo();
    QCOMPARE(bound.widget.selection, QX2EditorWidget::SelectionNone);
    bound.widget.undo();
    bound.move({ 14, 3 });
    bound.release({ 14, 3 }, Qt::MiddleButton);
    QCOMPARE(bound.widget.selection, QX2EditorWidget::SelectionNone);
}

void TestQX2EditorWidget::resizeSizesAreClamped()
{
    // Sizes beyond a byte are not taken modulo 256.
    Bound b(4, 4);
    // A negative height becomes 0, and a map without rows gets no columns either. Taken modulo 256
    // the sizes would have been 44 and 251.
    b.widget.resizeMap(QSize(300, -5));
    QCOMPARE(int(b.map->mapData.width), 0);
    QCOMPARE(int(b.map->mapData.height), 0);
    b.widget.undo();
    // 256 modulo 256 would be 0. The width is held at 255 instead.
    b.widget.resizeMap(QSize(256, 2));
    QCOMPARE(int(b.map->mapData.width), 255);
    QCOMPARE(int(b.map->mapData.height), 2);
    QCOMPARE(b.widget.size(), QSize(255 * 8, 16));
}

void TestQX2EditorWidget::undoAtTheBottomStillRefreshes()
{
    Bound b;
    b.edit(EditTiles, [](Map& m) { m.mapData.tileAt(0, 0).type = Tile::Wall; });
    b.widget.undo();
    // Finishes any pending painting, so that the change below can only show through a later
    // refresh.
    b.widget.grab();
    // A cell changed behind the view's back shows after the refresh.
    b.map->mapData.tileAt(3, 3).type = Tile::Water;
    // There is nothing left to undo, but the call still has to redraw the whole view.
    b.widget.undo();
    Map* copy = new Map;
    copy->copyFrom(b.map);
    QX2EditorWidget fresh;
    fresh.setTileset(b.tileset.get());
    fresh.setMap(copy);
    copy->unref();
    QVERIFY(b.widget.grab().toImage() == fresh.grab().toImage());

    QX2EditorWidget empty;
    // Both calls must also get through on a widget with neither a map nor a tileset.
    empty.undo();
    empty.redo();
}

void TestQX2EditorWidget::drawMode()
{
    DrawingWidget bound;
    QX2EditorWidget& widget = bound.widget;
    widget.selection = QRect(0, 0, 2, 2);
    QSignalSpy selected(&widget, &QX2EditorWidget::hasSelection);

    // The selection survives, so the pencil counts as the tool already in use.
    widget.setDrawMode(QX2EditorWidget::DrawPencil);
    QCOMPARE(widget.selection, QRect(0, 0, 2, 2));
    QCOMPARE(selected.count(), 0);

    // A new tool drops the selection and the press cell of a drag; the same
    // tool again keeps them.
    bound.press({ 3, 3 }, Qt::MiddleButton);
    widget.setDrawMode(QX2EditorWidget::DrawPencil);
    bound.move({ 5, 4 });
    QCOMPARE(widget.selection, QRect(QPoint(3, 3), QPoint(5, 4)));
    // Press and move account for the two signals. Setting the same tool between them adds none.
    QCOMPARE(selected.count(), 2);

    widget.setDrawMode(QX2EditorWidget::DrawWires);
    QCOMPARE(widget.currentDrawMode(), QX2EditorWidget::DrawWires);
    QCOMPARE(widget.selection, QX2EditorWidget::SelectionNone);
    QCOMPARE(selected.count(), 3);
    QCOMPARE(selected.at(2).at(0).toBool(), false);
    // The button is still down, but without a press cell the rest of the drag selects nothing.
    bound.move({ 6, 5 });
    bound.release({ 6, 5 }, Qt::MiddleButton);
    QCOMPARE(widget.selection, QX2EditorWidget::SelectionNone);
    QCOMPARE(selected.count(), 3);

    // Emitted even when there was nothing selected.
    widget.setDrawMode(QX2EditorWidget::DrawSelect);
    QCOMPARE(selected.count(), 4);
    QCOMPARE(selected.at(3).at(0).toBool(), false);
    QCOMPARE(widget.cursor().shape(), Qt::ArrowCursor);
}

void TestQX2EditorWidget::cleanState()
{
    Bound b;
    QSignalSpy clean(&b.widget, &QX2EditorWidget::cleanChanged);
    QVERIFY(b.widget.undoStack->isClean());
    b.edit(EditTiles, [](Map& m) { m.mapData.tileAt(1, 1).type = Tile::Wall; });
    QCOMPARE(clean.count(), 1);
    QCOMPARE(clean.at(0).at(0).toBool(), false);
    // Moves the clean mark to the current step, so undo leaves the clean state and redo returns to
    // it.
    b.widget.setClean();
    QVERIFY(b.widget.undoStack->isClean());
    b.widget.undo();
    QVERIFY(!b.widget.undoStack->isClean());
    b.widget.redo();
    QVERIFY(b.widget.undoStack->isClean());

    // A map that was never saved is never clean, not even at its start.
    b.widget.resetClean();
    QVERIFY(!b.widget.undoStack->isClean());
    b.widget.undo();
    QVERIFY(!b.widget.undoStack->isClean());
}

void TestQX2EditorWidget::paintFlagsMarkDirtyOnlyOnChange()
{
    // A cell changed behind the view's back shows when a flag's change
    // redraws the whole view, and not before.
    Bound b;
    // Paints the whole view first, so that a stale cell can be told from one not yet painted.
    b.widget.grab();
    b.map->mapData.tileAt(2, 2).type = Tile::Water;
    // The flag is not set at this point, so clearing it changes nothing and the cell keeps its old
    // floor colour.
    b.widget.clearPaintFlag(QX2EditorWidget::ShowViewport);
    QCOMPARE(b.cellColour(2, 2), fixture::Coded(qx2::GfxFloor, 1, 1));
    b.widget.setPaintFlag(QX2EditorWidget::ShowViewport);
    QCOMPARE(b.cellColour(2, 2), fixture::Coded(Tile::Water, 1, 1));
    QVERIFY(b.widget.hasPaintFlag(QX2EditorWidget::ShowViewport));
    QVERIFY(!b.widget.hasPaintFlag(QX2EditorWidget::ShowMonsterPaths));

    b.map->mapData.tileAt(2, 2).type = Tile::Fire;
    // The flag is already set, so the cell still shows water although the map now says fire.
    b.widget.setPaintFlag(QX2EditorWidget::ShowViewport);
    QCOMPARE(b.cellColour(2, 2), fixture::Coded(Tile::Water, 1, 1));
    b.widget.setPaintFlag(QX2EditorWidget::ShowMonsterPaths);
    b.widget.clearPaintFlag(QX2EditorWidget::ShowViewport);
    QVERIFY(b.widget.hasPaintFlag(QX2EditorWidget::ShowMonsterPaths));
    QVERIFY(!b.widget.hasPaintFlag(QX2EditorWidget::ShowViewport));
}

void TestQX2EditorWidget::tooltipIsPlainText_data()
{
    QTest::addColumn<QString>("clue");
    QTest::newRow("image") << "<img src=\"file:///etc/hostname\">";
    QTest::newRow("markup") << "<b>bold</b> & <a href=\"x\">link</a>";
    // HTML would fold the line breaks and the double space, so they must be protected as well as
    // the markup.
    QTest::newRow("lines") << "Clue:\nfirst  line\n<i>second</i>";
}

void TestQX2EditorWidget::tooltipIsPlainText()
{
    QFETCH(QString, clue);
    QX2EditorWidget widget;
    widget.setPlainToolTip(clue);
    // Read back as Qt reads a tooltip, the text is the clue itself.
    QTextDocument shown;
    // Decoding the tooltip as rich text shows whether the escaping gives back exactly the clue.
    shown.setHtml(widget.toolTip());
    QCOMPARE(shown.toPlainText(), clue);
    QVERIFY(!widget.toolTip().contains("<img"));

    // An empty clue must leave no tooltip at all, not an empty piece of markup.
    widget.setPlainToolTip(QString());
    QVERIFY(widget.toolTip().isEmpty());
}

QTEST_MAIN(TestQX2EditorWidget)
#include "tst_qx2editorwidget.moc"
