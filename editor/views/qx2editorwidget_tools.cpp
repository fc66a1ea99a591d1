#include "qx2editorwidget.h"

#include "drawshapes.h"
#include "errors.h"
#include "map.h"
#include "qx2etileset.h"
#include "tileplacement.h"

#include <QMouseEvent>
#include <QSet>

#include <algorithm>
#include <vector>

using qx2::Tile;

namespace {

const QPoint NoCell(-1, -1);

QX2EditorWidget::CombineMode CombineModeOf(const QMouseEvent* event)
{
    const Qt::KeyboardModifiers modifiers = event->modifiers();
    if (modifiers & Qt::ShiftModifier)
        return QX2EditorWidget::CombineMerge;
    if (modifiers & Qt::ControlModifier)
        return QX2EditorWidget::CombineReplace;
    return QX2EditorWidget::CombineSmart;
}

bool IsDrawingButton(int button)
{
    return button == Qt::LeftButton || button == Qt::RightButton;
}

// The modes whose left and right drags edit the map, one step per drag.
bool IsEditingMode(QX2EditorWidget::DrawMode mode)
{
    switch (mode) {
    case QX2EditorWidget::DrawPencil:
    case QX2EditorWidget::DrawLine:
    case QX2EditorWidget::DrawRect:
    case QX2EditorWidget::DrawFill:
    case QX2EditorWidget::DrawFlood:
    case QX2EditorWidget::DrawPathMaker:
    case QX2EditorWidget::DrawWires:
        return true;
    case QX2EditorWidget::DrawInspectTile:
    case QX2EditorWidget::DrawInspectHint:
    case QX2EditorWidget::DrawSelect:
        return false;
    }
    return false;
}

}

bool QX2EditorWidget::inMap(const QPoint& cell) const
{
    return map && cell.x() >= 0 && cell.y() >= 0 && cell.x() < map->mapData.width
        && cell.y() < map->mapData.height;
}

// False outside the widget and outside the map's cells, which a widget
// stretched by its parent may show beyond the map.
bool QX2EditorWidget::cellAt(const QPoint& pos, QPoint* cell) const
{
    if (!tileset || !map || !rect().contains(pos))
        return false;
    const double size = tileset->tileSize * zoom;
    if (!(size > 0))
        return false;
    const QPoint found(int(pos.x() / size), int(pos.y() / size));
    if (!inMap(found))
        return false;
    *cell = found;
    return true;
}

template <typename Work>
void QX2EditorWidget::guardedMouse(Work work)
{
    try {
        work();
    } catch (const std::exception& error) {
        abortEdit();
        heldButton = 0;
        dragEdit = nullptr;
        lastPathDirection = -1;
        origin = NoCell;
        previewCovered.clear();
        emit editFailed(qxl::ErrorText(error));
    }
}

void QX2EditorWidget::mousePressEvent(QMouseEvent* event)
{
    guardedMouse([&] { pressCell(event); });
}

void QX2EditorWidget::mouseMoveEvent(QMouseEvent* event)
{
    guardedMouse([&] { moveCell(event); });
}

void QX2EditorWidget::mouseReleaseEvent(QMouseEvent* event)
{
    // The release ends the drag wherever it happens: the press grabbed the
    // mouse, and a step must not stay open.
    if (heldButton == 0 || int(event->button()) != heldButton)
        return;
    guardedMouse([&] { finishDrag(CombineModeOf(event)); });
}

void QX2EditorWidget::pressCell(QMouseEvent* event)
{
    const int button = event->button();
    if (heldButton != 0 || (!IsDrawingButton(button) && button != Qt::MiddleButton))
        return;
    QPoint cell;
    if (!cellAt(event->pos(), &cell))
        return;

    currentCell = NoCell;
    heldButton = button;
    dragMode = drawMode;
    previewCovered.clear();
    if (dragMode == DrawLine || dragMode == DrawRect || dragMode == DrawFill)
        pressNote = map->note;
    dragEdit = nullptr;
    if (IsDrawingButton(button) && IsEditingMode(dragMode)) {
        beginDragEdit();
        dragEdit = pendingEdit.get();
    }

    if (dragMode != DrawSelect && button != Qt::MiddleButton) {
        selection = SelectionNone;
        emit hasSelection(false);
    }
    if (button == Qt::MiddleButton || dragMode != DrawSelect) {
        origin = cell;
    } else if (button == Qt::RightButton) {
        origin = NoCell;
        selection = SelectionNone;
        emit hasSelection(false);
    } else {
        origin = cell;
    }
    // The press acts on its own cell at once: a click puts one tile.
    handleMove(event, cell);
}

void QX2EditorWidget::moveCell(QMouseEvent* event)
{
    QPoint cell;
    if (!cellAt(event->pos(), &cell))
        return;
    // The release happened where this widget did not hear it.
    if (heldButton != 0 && !(event->buttons() & heldButton))
        finishDrag(CombineModeOf(event));
    handleMove(event, cell);
}

void QX2EditorWidget::handleMove(QMouseEvent* event, const QPoint& cell)
{
    if (cell == currentCell && !dirty)
        return;
    // A tool acts once per cell entered; a move within the cell while a
    // redraw is pending only refreshes the status.
    const bool entered = cell != currentCell;
    const QPoint previous = currentCell;
    currentCell = cell;

    if (entered && heldButton == Qt::MiddleButton) {
        selectionStep(cell);
    } else if (entered && IsDrawingButton(heldButton)) {
        const Tile tile = heldButton == Qt::LeftButton ? leftTile : rightTile;
        const CombineMode mode = CombineModeOf(event);
        switch (dragMode) {
        case DrawPencil:
            pencilStep(previous, cell, tile, mode);
            break;
        case DrawLine:
        case DrawRect:
        case DrawFill:
            drawShape(cell, tile, mode);
            break;
        case DrawWires:
            wireStep(cell, event);
            break;
        case DrawPathMaker:
            pathStep(cell, tile, mode);
            break;
        case DrawSelect:
            selectionStep(cell);
            break;
        case DrawFlood:
        case DrawInspectTile:
        case DrawInspectHint:
            break;
        }
        // Before the next move puts the last preview back.
        emit cellsSettled();
    }
    describeCell(cell.x(), cell.y());
}

void QX2EditorWidget::finishDrag(CombineMode mode)
{
    const int button = heldButton;
    QPoint picked = NoCell;
    switch (dragMode) {
    case DrawInspectTile:
    case DrawInspectHint:
        picked = origin;
        origin = NoCell;
        break;
    case DrawSelect:
        break;
    default:
        if (!IsDrawingButton(button))
            break;
        if (dragMode == DrawFlood && inMap(currentCell))
            floodFill(currentCell.x(), currentCell.y(), button == Qt::LeftButton ? leftTile : rightTile, mode);
        origin = NoCell;
        break;
    }

    // The drag is over before anyone hears of it: the picked cell opens a
    // dialog whose event loop may bring more mouse events.
    heldButton = 0;
    lastPathDirection = -1;
    MapUndoCommand* const step = dragEdit;
    dragEdit = nullptr;
    // The drag repainted each cell as it changed it, and the end of its
    // step the cells changed behind its back: nothing else needs painting.
    if (step && step == pendingEdit.get())
        endEdit();
    if (inMap(picked))
        emit tilePicked(picked.x(), picked.y());
}

// A quick drag reports cells far apart; the pencil also puts its tile into
// the cells the mouse passed over between them, in the order it went, as
// if it had entered each one.
void QX2EditorWidget::pencilStep(const QPoint& from, const QPoint& to, const Tile& tile, CombineMode mode)
{
    if (!inMap(from)) {
        putTile(tile, to.x(), to.y(), mode);
        return;
    }
    QVector<QPoint> cells = DrawShapes::Line(from, to);
    if (cells.first() != from)
        std::reverse(cells.begin(), cells.end());
    // The first cell is from, which the pencil has put already.
    for (int i = 1; i < cells.size(); ++i)
        putTile(tile, cells[i].x(), cells[i].y(), mode);
}

void QX2EditorWidget::drawShape(const QPoint& cell, const Tile& tile, CombineMode mode)
{
    // Back to the map at the press: since then only the cells of the last
    // preview changed, and the notes, whose clue sections follow the clue
    // tiles placed and removed.
    for (const auto& covered : qAsConst(previewCovered)) {
        if (inMap(covered.first))
            writeCell(covered.first.x(), covered.first.y(), covered.second);
    }
    previewCovered.clear();
    if (map->note != pressNote)
        map->note = pressNote;
    if (!inMap(origin))
        return;
    QVector<QPoint> shape;
    if (dragMode == DrawLine)
        shape = DrawShapes::Line(origin, cell);
    else if (dragMode == DrawRect)
        shape = DrawShapes::Rectangle(origin, cell);
    else
        shape = DrawShapes::FilledRectangle(origin, cell);
    // A rectangle one cell high or wide lists cells twice; the stack from
    // before the preview is the one to keep.
    QSet<int> seen;
    const int width = map->mapData.width;
    for (const QPoint& p : qAsConst(shape)) {
        if (!seen.contains(p.y() * width + p.x())) {
            seen.insert(p.y() * width + p.x());
            previewCovered.append({ p, map->mapData.tileAt(p.x(), p.y()) });
        }
        putTile(tile, p.x(), p.y(), mode);
    }
}

void QX2EditorWidget::selectionStep(const QPoint& cell)
{
    if (!inMap(origin))
        return;
    selection = QRect(QPoint(std::min(origin.x(), cell.x()), std::min(origin.y(), cell.y())),
                      QPoint(std::max(origin.x(), cell.x()), std::max(origin.y(), cell.y())));
    update();
    emit hasSelection(true);
}

void QX2EditorWidget::wireStep(const QPoint& cell, const QMouseEvent* event)
{
    // Without an origin (the tool was switched meanwhile) the wire starts
    // again from here.
    if (!inMap(origin)) {
        origin = cell;
        return;
    }
    if (cell == origin)
        return;
    const int side = DrawShapes::StepDirection(origin, cell);
    const int opposite = (side + 2) % 4;
    const auto wire = [this](const QPoint& at, bool (*edit)(Tile&, int), int direction) {
        writeCell(at.x(), at.y(), [=](Tile& stack) { edit(stack, direction); });
    };
    if (heldButton == Qt::RightButton) {
        wire(origin, TilePlacement::DelWire, side);
        wire(cell, TilePlacement::DelWire, opposite);
    } else if (event->modifiers() & Qt::ShiftModifier) {
        wire(origin, TilePlacement::AddWireTunnel, side);
    } else {
        wire(origin, TilePlacement::AddWire, side);
        wire(cell, TilePlacement::AddWire, opposite);
    }
    origin = cell;
}

void QX2EditorWidget::floodFill(int x, int y, const Tile& tile, CombineMode mode)
{
    if (!map)
        return;
    // The tile may be one of the cells about to change.
    const Tile fill(tile);
    const int width = map->mapData.width;
    const int height = map->mapData.height;
    const Tile old(map->mapData.tileAt(x, y));
    putTile(fill, x, y, mode);
    if (map->mapData.tileAt(x, y) == old)
        return;

    // Breadth first with a plain queue; each cell filled stops matching
    // old, so none enters twice.
    std::vector<int> queue;
    queue.push_back(y * width + x);
    auto visit = [&](int nx, int ny) {
        if (map->mapData.tileAt(nx, ny) == old) {
            putTile(fill, nx, ny, mode);
            queue.push_back(ny * width + nx);
        }
    };
    for (size_t head = 0; head < queue.size(); ++head) {
        const int cx = queue[head] % width;
        const int cy = queue[head] / width;
        if (cx > 0)
            visit(cx - 1, cy);
        if (cx < width - 1)
            visit(cx + 1, cy);
        if (cy > 0)
            visit(cx, cy - 1);
        if (cy < height - 1)
            visit(cx, cy + 1);
    }
}
