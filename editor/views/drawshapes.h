#pragma once

#include <QPoint>
#include <QVector>

// The cells of the line and rectangle tools, and of a pencil stroke between
// two handled cells, in the order they are put.
namespace DrawShapes {

// Bresenham from one end to the other; the same cells in the same order
// whichever end is given first.
QVector<QPoint> Line(const QPoint& from, const QPoint& to);
// The outline: top and bottom rows, then the sides. A shape one cell high
// or wide lists some cells twice.
QVector<QPoint> Rectangle(const QPoint& from, const QPoint& to);
QVector<QPoint> FilledRectangle(const QPoint& from, const QPoint& to);

// Tile::Direction of a step between two different cells; the horizontal
// difference decides first, whatever the distance.
int StepDirection(const QPoint& from, const QPoint& to);

}
