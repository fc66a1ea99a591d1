/*
 * Works out which cells a drawing shape covers, from two cell positions and with integer
 * arithmetic alone. The functions share no state and do not know the map, so cells outside its
 * bounds are returned like any others. The two positions may be given in either order for the
 * shapes, but StepDirection depends on it.
 */
#include "drawshapes.h"

#include "tile.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

namespace DrawShapes {

QVector<QPoint> Line(const QPoint& from, const QPoint& to)
{
    // Walking along the longer axis puts one cell at each step, so the line has no gaps.
    const bool steep = std::abs(to.y() - from.y()) > std::abs(to.x() - from.x());
    // a is the major coordinate, b the minor one.
    auto major = [steep](const QPoint& p) { return steep ? p.y() : p.x(); };
    auto minor = [steep](const QPoint& p) { return steep ? p.x() : p.y(); };
    QPoint start = from;
    QPoint end = to;
    if (major(end) < major(start))
        std::swap(start, end);

    const int da = major(end) - major(start);
    const int db = std::abs(minor(end) - minor(start));
    const int step = minor(end) > minor(start) ? 1 : -1;
    // Starting at half of da centres the minor steps. From (0,0) to (4,2), da is 4, db is 2 and
    // error starts at 2, giving (0,0), (1,0), (2,1), (3,1), (4,2). Equal ends give a single cell.
    int error = da / 2;
    int b = minor(start);
    QVector<QPoint> cells;
    cells.reserve(da + 1);
    for (int a = major(start); a <= major(end); ++a) {
        cells.append(steep ? QPoint(b, a) : QPoint(a, b));
        error -= db;
        if (error < 0) {
            b += step;
            error += da;
        }
    }
    return cells;
}

QVector<QPoint> Rectangle(const QPoint& from, const QPoint& to)
{
    const int xmin = std::min(from.x(), to.x());
    const int xmax = std::max(from.x(), to.x());
    const int ymin = std::min(from.y(), to.y());
    const int ymax = std::max(from.y(), to.y());
    QVector<QPoint> cells;
    cells.reserve(2 * (xmax - xmin + 1) + 2 * (ymax - ymin + 1));
    for (int x = xmin; x <= xmax; ++x) {
        cells.append(QPoint(x, ymin));
        cells.append(QPoint(x, ymax));
    }
    // The rows above already hold the corners, so the sides start and stop one cell short of them.
    for (int y = ymin + 1; y <= ymax - 1; ++y) {
        cells.append(QPoint(xmin, y));
        cells.append(QPoint(xmax, y));
    }
    return cells;
}

QVector<QPoint> FilledRectangle(const QPoint& from, const QPoint& to)
{
    const int xmin = std::min(from.x(), to.x());
    const int xmax = std::max(from.x(), to.x());
    const int ymin = std::min(from.y(), to.y());
    const int ymax = std::max(from.y(), to.y());
    QVector<QPoint> cells;
    cells.reserve((xmax - xmin + 1) * (ymax - ymin + 1));
    for (int y = ymin; y <= ymax; ++y) {
        for (int x = xmin; x <= xmax; ++x)
            cells.append(QPoint(x, y));
    }
    return cells;
}

// Two equal cells would fall through to South.
int StepDirection(const QPoint& from, const QPoint& to)
{
    if (to.x() < from.x())
        return qx2::Tile::West;
    if (to.x() > from.x())
        return qx2::Tile::East;
    return to.y() < from.y() ? qx2::Tile::North : qx2::Tile::South;
}

}
