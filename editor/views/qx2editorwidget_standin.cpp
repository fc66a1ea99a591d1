// Stand-ins that let the widget link before its drawing tools exist: the
// mouse does nothing yet and putTile puts the tile as it is. The placement
// rules and the mouse tools take the place of this file.

#include "qx2editorwidget.h"

#include "map.h"

#include <QMouseEvent>

void QX2EditorWidget::putTile(const qx2::Tile& tile, int x, int y, CombineMode)
{
    map->mapData.tileAt(x, y) = tile;
    updateCell(x, y);
}

void QX2EditorWidget::mousePressEvent(QMouseEvent* event)
{
    QWidget::mousePressEvent(event);
}

void QX2EditorWidget::mouseReleaseEvent(QMouseEvent* event)
{
    QWidget::mouseReleaseEvent(event);
}

void QX2EditorWidget::mouseMoveEvent(QMouseEvent* event)
{
    QWidget::mouseMoveEvent(event);
}
