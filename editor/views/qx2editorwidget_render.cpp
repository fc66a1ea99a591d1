// Painting of the map editor widget: the cached tile buffer, scaled to the
// zoom as it is drawn, and the overlays over it.

#include "qx2editorwidget.h"

#include "creaturemoves.h"
#include "map.h"
#include "qx2etileset.h"

#include <QPaintEvent>
#include <QPainter>
#include <QTransform>

#include <algorithm>
#include <utility>
#include <vector>

namespace {

const QColor SelectionFill(95, 95, 191, 127);
const QColor SelectionOutline(63, 63, 191, 255);
const QColor PathColour(0, 127, 255, 255);
const QColor ViewportColour(0, 255, 127, 255);
const QColor HilightColour(255, 0, 0, 255);

// A path ends before its step when no move is predicted (MoveNone, the
// unused bit 0x08) or the creature is trapped, and after its step when the
// step kills the creature or lands on a teleport.
constexpr int NoStep = 0x1C;
constexpr int LastStep = qx2::MoveDestroyed | qx2::MoveTeleport;

// Whether two stacks draw alike: the same layers, as many of them.
bool SameLayers(const qx2::Tile& a, const qx2::Tile& b)
{
    const qx2::Tile* p = &a;
    const qx2::Tile* q = &b;
    for (; p && q; p = p->below(), q = q->below()) {
        if (p->type != q->type || p->direction != q->direction || p->tileFlags != q->tileFlags
            || p->modifier != q->modifier)
            return false;
    }
    return !p && !q;
}

}

void QX2EditorWidget::paintEvent(QPaintEvent* event)
{
    if (!tileset || !map)
        return;
    QPainter painter(this);
    // Only the exposed part is drawn: at a high zoom the map is far larger
    // than what the scroll area shows.
    painter.setClipRegion(event->region());
    renderTo(painter);
    cellsToRepaint = QRect();
    // The box moves with the mouse: wherever it was drawn is painted again
    // when it moves.
    if (paintFlags & ShowViewport)
        viewportShown += outlineOf(viewportBox());
}

// Each cell is drawn on black, so that a redrawn cell shows nothing of what
// was there before.
void QX2EditorWidget::drawCells(QPainter& painter, const QRect& cells, const QPoint& pixelOrigin) const
{
    const int ts = tileset->tileSize;
    const qx2::MapData& grid = map->mapData;
    for (int y = cells.top(); y <= cells.bottom(); ++y) {
        for (int x = cells.left(); x <= cells.right(); ++x) {
            const int px = x * ts - pixelOrigin.x();
            const int py = y * ts - pixelOrigin.y();
            painter.fillRect(px, py, ts, ts, Qt::black);
            tileset->drawAt(painter, px, py, &grid.tileAt(x, y), true);
        }
    }
}

void QX2EditorWidget::renderTileBuffer()
{
    if (!map || !tileset || tileBuffer.isNull())
        return;
    QPainter painter(&tileBuffer);
    drawCells(painter, QRect(0, 0, map->mapData.width, map->mapData.height), QPoint());
    drawnCells = map->mapData;
    cellsToRedraw.clear();
}

void QX2EditorWidget::updateTileBuffer()
{
    allocateTileBuffer();
    if (tileBuffer.isNull()) {
        dirty = false;
        cellsToRedraw.clear();
        return;
    }
    const qx2::MapData& grid = map->mapData;
    if (dirty || drawnCells.width != grid.width || drawnCells.height != grid.height) {
        renderTileBuffer();
        dirty = false;
        return;
    }
    if (cellsToRedraw.isEmpty())
        return;
    const QVector<QPoint> cells = std::move(cellsToRedraw);
    cellsToRedraw.clear();
    // A cell queued twice, or changed back, is drawn as the picture needs.
    QPainter painter(&tileBuffer);
    for (const QPoint& cell : cells) {
        if (cell.x() >= grid.width || cell.y() >= grid.height)
            continue;
        qx2::Tile& drawn = drawnCells.tileAt(cell.x(), cell.y());
        const qx2::Tile& now = grid.tileAt(cell.x(), cell.y());
        if (SameLayers(drawn, now))
            continue;
        drawCells(painter, QRect(cell, QSize(1, 1)), QPoint());
        drawn = now;
    }
}

void QX2EditorWidget::markChangedCells()
{
    if (!map)
        return;
    const qx2::MapData& grid = map->mapData;
    if (dirty || tileBuffer.isNull() || !grid.tiles || drawnCells.width != grid.width
        || drawnCells.height != grid.height) {
        dirty = true;
        update();
        return;
    }
    const int w = grid.width;
    const int h = grid.height;
    const qx2::Tile* now = grid.tiles.get();
    const qx2::Tile* drawn = drawnCells.tiles.get();
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x, ++now, ++drawn) {
            if (!SameLayers(*drawn, *now))
                updateCell(x, y);
        }
    }
}

// The tile buffer through a painter scaled exactly as a nearest-neighbour
// copy of it at the zoomed size would be, so the pixels are the same; the
// painter's clip keeps the work to what is exposed.
void QX2EditorWidget::drawMapScaled(QPainter& painter)
{
    const QSize zoomed = zoomedSize();
    if (zoomed.isEmpty())
        return;
    const int ts = tileset->tileSize;
    const QSize pixels(map->mapData.width * ts, map->mapData.height * ts);
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    if (zoomed != pixels) {
        painter.setTransform(QTransform::fromScale(qreal(zoomed.width()) / pixels.width(),
                                                   qreal(zoomed.height()) / pixels.height()),
                             true);
    }
    if (!tileBuffer.isNull()) {
        painter.drawPixmap(QPointF(0, 0), tileBuffer);
    } else {
        // No buffer this large: draw the exposed cells themselves.
        QRect exposed(QPoint(0, 0), pixels);
        if (painter.hasClipping())
            exposed &= painter.clipBoundingRect().toAlignedRect();
        const QRect cells = QRect(QPoint(exposed.left() / ts, exposed.top() / ts),
                                  QPoint(exposed.right() / ts, exposed.bottom() / ts))
                                .intersected(QRect(0, 0, map->mapData.width, map->mapData.height));
        drawCells(painter, cells, QPoint());
    }
    painter.restore();
}

void QX2EditorWidget::renderTo(QPainter& painter)
{
    if (!tileset || !map)
        return;
    updateTileBuffer();
    drawMapScaled(painter);

    if (selection != SelectionNone) {
        const QRect box = cellRect(selection.left(), selection.top(), selection.right(), selection.bottom());
        painter.fillRect(box, QBrush(SelectionFill));
        painter.setPen(SelectionOutline);
        painter.drawRects(&box, 1);
    }
    if (paintFlags & ShowMonsterPaths)
        drawMonsterPaths(painter);
    if (paintFlags & ShowViewport)
        drawViewport(painter);

    painter.setPen(HilightColour);
    for (const QPoint& cell : qAsConst(hilights)) {
        const QRect box = cellRect(cell.x(), cell.y(), cell.x(), cell.y());
        painter.drawRects(&box, 1);
    }
}

void QX2EditorWidget::drawMonsterPaths(QPainter& painter)
{
    painter.setPen(PathColour);
    const qx2::MapData& grid = map->mapData;
    const int w = grid.width;
    const int h = grid.height;
    if (w == 0 || h == 0)
        return;
    const int ts = tileset->tileSize;
    const auto centre = [&](const QPoint& cell) {
        return QPoint(int((cell.x() * ts + ts / 2) * zoom) + 2, int((cell.y() * ts + ts / 2) * zoom) + 2);
    };

    // Bit d of a cell's byte: the path passed it facing direction d. Only
    // the bytes a path set are cleared for the next one, so a map full of
    // creatures costs the length of their paths, not their number times
    // the map.
    std::vector<uint8_t> visits(size_t(w) * size_t(h), 0);
    std::vector<size_t> touched;
    const auto facingBit = [](uint8_t direction) { return direction < 8 ? uint8_t(1u << direction) : uint8_t(0); };

    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            for (const qx2::Tile* layer = &grid.tileAt(x, y); layer; layer = layer->below()) {
                if (qx2::Tile::tileClass(layer->type) != qx2::Tile::ClassCreature)
                    continue;
                for (size_t index : touched)
                    visits[index] = 0;
                touched.clear();

                qx2::MoveState state = qx2::CheckMove(grid, layer, x, y);
                qx2::Tile creature(*layer);
                QPoint p(x, y);
                for (;;) {
                    const size_t index = size_t(p.y()) * size_t(w) + size_t(p.x());
                    visits[index] |= facingBit(creature.direction);
                    touched.push_back(index);
                    if (state & NoStep)
                        break;
                    const QPoint q = qx2::AdvanceCreature(p, state);
                    painter.drawLine(centre(p), centre(q));
                    if ((state & LastStep) || q.x() < 0 || q.y() < 0 || q.x() >= w || q.y() >= h)
                        break;
                    p = q;
                    qx2::TurnCreature(&creature, state);
                    state = qx2::CheckMove(grid, &creature, p.x(), p.y());
                    const size_t next = size_t(p.y()) * size_t(w) + size_t(p.x());
                    if (visits[next] & facingBit(creature.direction))
                        break;
                }
            }
        }
    }
}

// The game's view around currentCell, kept inside the picture without
// changing its size.
QRect QX2EditorWidget::viewportBox() const
{
    const int cx = currentCell.x();
    const int cy = currentCell.y();
    int left, top, right, bottom;
    if (map->option.view == qx2::MapOption::Viewport9x9) {
        left = toScreen(cx - 4);
        top = toScreen(cy - 4);
        right = toScreen(cx + 5) - 2;
        bottom = toScreen(cy + 5) - 2;
    } else {
        // Ten cells have no middle one: shift by half a cell.
        const int shift = int(-zoom * (tileset->tileSize / 2));
        left = toScreen(cx - 4) + shift;
        top = toScreen(cy - 4) + shift;
        right = toScreen(cx + 6) + shift - 2;
        bottom = toScreen(cy + 6) + shift - 2;
    }
    const QSize zoomed = zoomedSize();
    const int maxRight = zoomed.width() - 2;
    const int maxBottom = zoomed.height() - 2;
    if (left < 0) {
        right -= left;
        left = 0;
    }
    if (top < 0) {
        bottom -= top;
        top = 0;
    }
    if (right > maxRight) {
        left += maxRight - right;
        right = maxRight;
    }
    if (bottom > maxBottom) {
        top += maxBottom - bottom;
        bottom = maxBottom;
    }
    return QRect(QPoint(left, top), QPoint(right, bottom));
}

void QX2EditorWidget::drawViewport(QPainter& painter) const
{
    painter.setPen(ViewportColour);
    const QRect box = viewportBox();
    painter.drawRects(&box, 1);
}

// The pixels a one-pixel pen touches when it outlines box, with a pixel to
// spare on each side.
QRegion QX2EditorWidget::outlineOf(const QRect& box)
{
    if (box.isNull())
        return QRegion();
    const int l = box.left() - 1;
    const int t = box.top() - 1;
    const int r = box.right() + 2;
    const int b = box.bottom() + 2;
    QRegion outline(QRect(QPoint(l, t), QPoint(r, t + 2)));
    outline += QRect(QPoint(l, b - 2), QPoint(r, b));
    outline += QRect(QPoint(l, t), QPoint(l + 2, b));
    outline += QRect(QPoint(r - 2, t), QPoint(r, b));
    return outline;
}

QImage QX2EditorWidget::renderReport()
{
    if (!tileset || !map)
        return QImage();
    paintFlags |= ShowMonsterPaths | ShowViewport;
    zoom = 1.0;
    dirty = true;

    static const std::vector<qx2::Tile::Type> players { qx2::Tile::PlayerQuib, qx2::Tile::PlayerVessany };
    const qx2::MapData& grid = map->mapData;
    currentCell = QPoint(0, 0);
    bool found = false;
    for (int y = 0; y < grid.height && !found; ++y) {
        for (int x = 0; x < grid.width && !found; ++x) {
            if (grid.tileAt(x, y).haveTile(players)) {
                currentCell = QPoint(x, y);
                found = true;
            }
        }
    }

    const int ts = tileset->tileSize;
    QImage image(grid.width * ts, grid.height * ts, QImage::Format_RGB32);
    if (image.isNull())
        return image;
    {
        QPainter painter(&image);
        renderTo(painter);
    }
    return image;
}

// Drawn from the map rather than copied from the buffer, so it shows the
// cells as they are now even before the next repaint; the pixels are those
// of the buffer.
QImage QX2EditorWidget::renderSelection()
{
    if (selection == SelectionNone || !tileset || !map)
        return QImage();
    const int ts = tileset->tileSize;
    QImage image(selection.width() * ts, selection.height() * ts, QImage::Format_RGB32);
    if (image.isNull())
        return image;
    image.fill(Qt::black);
    const QRect cells = selection.intersected(QRect(0, 0, map->mapData.width, map->mapData.height));
    if (!cells.isEmpty()) {
        QPainter painter(&image);
        drawCells(painter, cells, QPoint(selection.left() * ts, selection.top() * ts));
    }
    return image;
}
