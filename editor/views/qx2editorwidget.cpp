#include "qx2editorwidget.h"

#include "editstep.h"
#include "map.h"
#include "mapundocommand.h"
#include "qx2etileset.h"

#include <QCursor>
#include <QTextDocument>
#include <QUndoStack>

#include <algorithm>
#include <functional>
#include <limits>
#include <memory>

namespace {

// Without a tileset or a map the widget is sized as 16 by 16 cells of 32
// pixels.
constexpr int DefaultTileSize = 32;
constexpr int DefaultCells = 16;

// Whether a pixmap can hold a tile buffer of this size.
bool BufferFits(const QSize& pixels)
{
    return !pixels.isEmpty() && pixels.width() <= 32767 && pixels.height() <= 32767
        && qint64(pixels.width()) * pixels.height() * 4 <= std::numeric_limits<int>::max();
}

uint8_t CellsOf(int length)
{
    return uint8_t(std::clamp(length, 0, 255));
}

QCursor CursorFor(QX2EditorWidget::DrawMode mode)
{
    const char* image = nullptr;
    switch (mode) {
    case QX2EditorWidget::DrawWires: image = ":/res/cur-wire.png"; break;
    case QX2EditorWidget::DrawInspectTile: image = ":/res/cur-inspect.png"; break;
    case QX2EditorWidget::DrawInspectHint: image = ":/res/cur-hint.png"; break;
    default: break;
    }
    if (!image)
        return QCursor(Qt::ArrowCursor);
    const QPixmap pixmap(QString::fromLatin1(image));
    // A program built without the cursor images keeps the arrow.
    return pixmap.isNull() ? QCursor(Qt::ArrowCursor) : QCursor(pixmap, 4, 4);
}

}

QX2EditorWidget::QX2EditorWidget(QWidget* parent)
    : QWidget(parent)
{
    undoStack = new QUndoStack(this);
    connect(undoStack, &QUndoStack::canUndoChanged, this, &QX2EditorWidget::canUndoChanged);
    connect(undoStack, &QUndoStack::canRedoChanged, this, &QX2EditorWidget::canRedoChanged);
    connect(undoStack, &QUndoStack::cleanChanged, this, &QX2EditorWidget::cleanChanged);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setMouseTracking(true);
}

QX2EditorWidget::~QX2EditorWidget()
{
    pendingEdit.reset();
    // The stack goes first, while this is still whole: clearing it signals,
    // and its commands drop their references on the map.
    undoStack->disconnect(this);
    delete undoStack;
}

int QX2EditorWidget::tileSizeOrDefault() const
{
    return tileset ? tileset->tileSize : DefaultTileSize;
}

QSize QX2EditorWidget::cellCount() const
{
    if (!map)
        return QSize(DefaultCells, DefaultCells);
    return QSize(map->mapData.width, map->mapData.height);
}

QSize QX2EditorWidget::zoomedSize() const
{
    const int ts = tileSizeOrDefault();
    const QSize cells = cellCount();
    return QSize(int(cells.width() * ts * zoom), int(cells.height() * ts * zoom));
}

QSize QX2EditorWidget::sizeHint() const
{
    return zoomedSize();
}

int QX2EditorWidget::toScreen(int cell) const
{
    return int(cell * tileSizeOrDefault() * zoom);
}

QRect QX2EditorWidget::cellRect(int x1, int y1, int x2, int y2) const
{
    return QRect(QPoint(toScreen(x1), toScreen(y1)), QPoint(toScreen(x2 + 1) - 2, toScreen(y2 + 1) - 2));
}

void QX2EditorWidget::setTileset(QX2ETileset* newTileset)
{
    tileset = newTileset;
    syncToMapSize();
    dirty = true;
    update();
}

void QX2EditorWidget::setMap(qx2::Map* newMap)
{
    qx2::MapRef newRef(newMap);
    // An open step belongs to the map being dropped.
    pendingEdit.reset();
    mapRef = std::move(newRef);
    map = mapRef.get();

    selection = SelectionNone;
    syncToMapSize();
    undoStack->clear();
    dirty = true;
    update();
    emit hasSelection(false);
}

void QX2EditorWidget::resizeMap(const QSize& size)
{
    if (!map)
        return;
    EditStep step(this, TesslarHistory::EditResize);
    map->mapData.resize(CellsOf(size.width()), CellsOf(size.height()));
    step.end();
    dirty = true;
    update();
    syncToMapSize();
}

// A new tile buffer whenever the map or the tile size no longer matches it.
void QX2EditorWidget::allocateTileBuffer()
{
    const int ts = tileSizeOrDefault();
    const QSize cells = cellCount();
    const QSize pixels(cells.width() * ts, cells.height() * ts);
    if (tileBuffer.size() == pixels && !tileBuffer.isNull())
        return;
    // A buffer beyond what a pixmap can hold stays null; the view then
    // draws the cells it shows directly.
    if (!BufferFits(pixels)) {
        tileBuffer = QPixmap();
        return;
    }
    tileBuffer = QPixmap(pixels);
    dirty = true;
}

// Brings the tile buffer, the widget's size, the selection and the origin
// in line with the map's size, whatever changed it.
void QX2EditorWidget::syncToMapSize()
{
    allocateTileBuffer();
    resize(sizeHint());
    const QSize cells = cellCount();

    if (!map)
        return;
    const QRect bounds(0, 0, cells.width(), cells.height());
    if (selection != SelectionNone) {
        const QRect clipped = selection.intersected(bounds);
        if (clipped.isEmpty()) {
            selection = SelectionNone;
            emit hasSelection(false);
        } else {
            selection = clipped;
        }
    }
    if (origin != QPoint(-1, -1) && !bounds.contains(origin))
        origin = QPoint(-1, -1);
}

void QX2EditorWidget::beginEdit(TesslarHistory::Type type)
{
    if (pendingEdit) {
        // The nested edit may change anything, unseen.
        pendingEdit->keepWhole();
        pendingEdit->nest();
        stepKeepsCells = false;
    } else if (map) {
        // The step before the stack's index ended where this one starts.
        const auto* previous = dynamic_cast<const MapUndoCommand*>(undoStack->command(undoStack->index() - 1));
        pendingEdit = std::make_unique<MapUndoCommand>(type, map, previous);
        stepKeepsCells = false;
    }
}

// As beginEdit, but a step of its own keeps only the cells that the drag
// writes instead of packing the whole map.
void QX2EditorWidget::beginDragEdit()
{
    if (pendingEdit || !map) {
        beginEdit(TesslarHistory::EditTiles);
        return;
    }
    pendingEdit = std::make_unique<MapUndoCommand>(TesslarHistory::EditTiles, map, MapUndoCommand::KeepChangedCells);
    stepKeepsCells = true;
}

void QX2EditorWidget::endEdit()
{
    emit cellsSettled();
    const bool seen = stepKeepsCells;
    if (pendingEdit && pendingEdit->leave(map)) {
        stepKeepsCells = false;
        // Released before the push: slots of the stack's signals may open
        // steps of their own.
        MapUndoCommand* step = pendingEdit.release();
        const int kind = step->id();
        undoStack->push(step);
        if (kind == TesslarHistory::EditTiles)
            emit updateCounters();
    }
    if (!seen)
        markChangedCells();
}

void QX2EditorWidget::cancelEdit()
{
    emit cellsSettled();
    if (pendingEdit && pendingEdit->leave(nullptr))
        pendingEdit.reset();
}

void QX2EditorWidget::abortEdit() noexcept
{
    if (!pendingEdit)
        return;
    try {
        // Changes that wait for the cells to settle go in first, so that
        // the start put back below covers them too.
        emit cellsSettled();
    } catch (...) {
    }
    const std::unique_ptr<MapUndoCommand> step = std::move(pendingEdit);
    if (dragEdit == step.get())
        dragEdit = nullptr;
    stepKeepsCells = false;
    try {
        step->restoreStart();
        syncToMapSize();
    } catch (...) {
        // Nothing more can be done for the map: it is shown as it is.
    }
    dirty = true;
    update();
    emit updateCounters();
}

void QX2EditorWidget::setClean()
{
    undoStack->setClean();
}

void QX2EditorWidget::resetClean()
{
    undoStack->resetClean();
}

void QX2EditorWidget::undo()
{
    undoStack->undo();
    updateForUndoCommand(undoStack->command(undoStack->index()));
}

void QX2EditorWidget::redo()
{
    const QUndoCommand* command = undoStack->command(undoStack->index());
    undoStack->redo();
    updateForUndoCommand(command);
}

void QX2EditorWidget::updateForUndoCommand(const QUndoCommand* command)
{
    const auto* step = dynamic_cast<const MapUndoCommand*>(command);
    if (!step)
        return;
    // Not only EditResize steps change the size: a resize may be nested in
    // a step of another kind.
    syncToMapSize();
    if (!step->keepsCellsOnly()) {
        markChangedCells();
        return;
    }
    const int width = map ? map->mapData.width : 0;
    if (width == 0)
        return;
    for (int index : step->keptCellIndexes())
        updateCell(index % width, index / width);
}

void QX2EditorWidget::setZoom(double factor)
{
    zoom = factor;
    resize(sizeHint());
    dirty = true;
    update();
}

void QX2EditorWidget::setLeftTile(const qx2::Tile& tile)
{
    leftTile = tile;
}

void QX2EditorWidget::setRightTile(const qx2::Tile& tile)
{
    rightTile = tile;
}

void QX2EditorWidget::setPaintFlag(int flag)
{
    const int flags = paintFlags | flag;
    if (flags == paintFlags)
        return;
    paintFlags = flags;
    dirty = true;
    update();
}

void QX2EditorWidget::clearPaintFlag(int flag)
{
    const int flags = paintFlags & ~flag;
    if (flags == paintFlags)
        return;
    paintFlags = flags;
    dirty = true;
    update();
}

void QX2EditorWidget::setDrawMode(DrawMode mode)
{
    if (mode == drawMode)
        return;
    drawMode = mode;
    origin = QPoint(-1, -1);
    selection = SelectionNone;
    update();
    emit hasSelection(false);
    setCursor(CursorFor(mode));
}

// The index of the cell whose top is layer, or -1.
int QX2EditorWidget::cellIndexOf(const qx2::Tile& layer) const
{
    if (!map || !map->mapData.tiles)
        return -1;
    const qx2::Tile* first = map->mapData.tiles.get();
    const qx2::Tile* end = first + map->mapData.width * map->mapData.height;
    const std::less<const qx2::Tile*> before;
    if (before(&layer, first) || !before(&layer, end))
        return -1;
    return int(&layer - first);
}

void QX2EditorWidget::updateCell(int x, int y)
{
    if (!inMap(QPoint(x, y)))
        return;
    if (!dirty) {
        // More cells queued than the map holds: a widget that is not shown
        // paints nothing, and the whole map is redrawn once it does.
        if (cellsToRedraw.size() >= int(map->mapData.width) * int(map->mapData.height)) {
            cellsToRedraw.clear();
            dirty = true;
        } else {
            cellsToRedraw.append(QPoint(x, y));
        }
    }
    // Any cell may change the path of any monster.
    if (paintFlags & ShowMonsterPaths) {
        update();
        return;
    }
    // One rectangle around every cell since the last paint: each request
    // then covers the one before, where many small squares would make a
    // region that costs more the more cells a fill changes. A cell inside
    // it is covered by a request already.
    const QRect cell(x, y, 1, 1);
    if (cellsToRepaint.contains(cell))
        return;
    cellsToRepaint |= cell;
    // Nearest-neighbour scaling may put a cell's edge one pixel either side
    // of its computed position.
    update(QRect(QPoint(toScreen(cellsToRepaint.left()) - 1, toScreen(cellsToRepaint.top()) - 1),
                 QPoint(toScreen(cellsToRepaint.right() + 1), toScreen(cellsToRepaint.bottom() + 1))));
}

void QX2EditorWidget::setPlainToolTip(const QString& text)
{
    setToolTip(text.isEmpty() ? QString() : Qt::convertFromPlainText(text, Qt::WhiteSpacePre));
}
