// The description of the cell under the mouse: its layers on the status
// bar, where its mechanism leads in the tooltip, and those cells outlined.

#include "qx2editorwidget.h"

#include "map.h"
#include "qx2etileset.h"

#include <optional>
#include <vector>

using qx2::MapData;
using qx2::Tile;

namespace {

// Walks the map in reading order from (x, y), wrapping at both ends, to
// the first other cell that holds one of types.
std::optional<QPoint> FindFrom(const MapData& grid, int x, int y, int step,
                               const std::vector<Tile::Type>& types)
{
    const int width = grid.width;
    const int count = width * grid.height;
    const int start = y * width + x;
    for (int i = (start + step + count) % count; i != start; i = (i + step + count) % count) {
        if (grid.tileAt(i % width, i / width).haveTile(types))
            return QPoint(i % width, i / width);
    }
    return std::nullopt;
}

// The buttons that belong to the machine at (x, y): those after the
// previous machine of its kind in reading order, nearest first.
QList<QPoint> MachineButtons(const MapData& grid, int x, int y, Tile::Type button,
                             const std::vector<Tile::Type>& machines)
{
    QList<QPoint> buttons;
    const int width = grid.width;
    const int count = width * grid.height;
    const int start = y * width + x;
    for (int i = (start - 1 + count) % count;; i = (i - 1 + count) % count) {
        const Tile& cell = grid.tileAt(i % width, i / width);
        if (cell.haveTile(button))
            buttons.append(QPoint(i % width, i / width));
        if (cell.haveTile(machines) || i == start)
            return buttons;
    }
}

bool IsAreaControlled(const Tile& cell)
{
    static const std::vector<Tile::Type> controlled {
        Tile::ForceN, Tile::ForceE, Tile::ForceS, Tile::ForceW,
        Tile::ToggleDoorClosed, Tile::ToggleDoorOpen,
        Tile::QX1CloningMachine, Tile::CloningMachine,
        Tile::RevolvingDoorSW, Tile::RevolvingDoorNW, Tile::RevolvingDoorNE, Tile::RevolvingDoorSE,
        Tile::FlameJetOff, Tile::FlameJetOn, Tile::LogicDoorOpen, Tile::LogicDoorClosed,
    };
    if (cell.haveTile(controlled))
        return true;
    for (const Tile* t = &cell; t; t = t->below()) {
        if (t->type == Tile::TrainTrack && (t->modifier & Tile::TrackSwitch))
            return true;
    }
    return false;
}

// The cells within two of (x, y) on both axes that the button switches,
// row by row.
QList<QPoint> AreaControlled(const MapData& grid, int x, int y)
{
    QList<QPoint> cells;
    for (int cy = qMax(0, y - 2); cy <= qMin(int(grid.height) - 1, y + 2); ++cy) {
        for (int cx = qMax(0, x - 2); cx <= qMin(int(grid.width) - 1, x + 2); ++cx) {
            if (IsAreaControlled(grid.tileAt(cx, cy)))
                cells.append(QPoint(cx, cy));
        }
    }
    return cells;
}

// The nearest flame jet, ring by ring of growing |dx| + |dy|; each ring
// starts straight east and turns through north, west and south.
std::optional<QPoint> NearestFlameJet(const MapData& grid, int x, int y)
{
    const int count = grid.width * grid.height;
    if (count <= 1)
        return std::nullopt;
    static const std::vector<Tile::Type> jets { Tile::FlameJetOff, Tile::FlameJetOn };
    int px = x + 1;
    int py = y;
    int sx = -1;
    int sy = -1;
    // The button's own cell counts as examined; the walk ends when every
    // other cell has been.
    int examined = 1;
    for (;;) {
        if (px >= 0 && px < grid.width && py >= 0 && py < grid.height) {
            if (grid.tileAt(px, py).haveTile(jets))
                return QPoint(px, py);
            ++examined;
        }
        px += sx;
        py += sy;
        if (px == x)
            sy = -sy;
        if (py == y) {
            sx = -sx;
            if (px > x)
                ++px;
        }
        if (examined >= count)
            return std::nullopt;
    }
}

QString CellText(const QString& pattern, const QPoint& cell)
{
    return pattern.arg(QString::number(cell.x()), QString::number(cell.y()));
}

}

void QX2EditorWidget::describeCell(int x, int y)
{
    const MapData& grid = map->mapData;
    const Tile& cell = grid.tileAt(x, y);

    QString status = QStringLiteral("(%1, %2): %3")
                         .arg(QString::number(x), QString::number(y), QX2ETileset::getName(&cell));
    // A plain Floor under everything is not worth naming.
    for (const Tile* t = cell.below(); t && t->type != Tile::Floor; t = t->below())
        status += tr(" / %1").arg(QX2ETileset::getName(t));
    emit mouseInfo(status, 0);

    // Only the overlays that follow the mouse are painted again, where
    // they were and where they are now.
    QRegion overlays;
    for (const QPoint& c : qAsConst(hilights))
        overlays += outlineOf(cellRect(c.x(), c.y(), c.x(), c.y()));
    hilights.clear();
    QString tip;
    const auto appendLine = [&tip](const QString& line) {
        if (!tip.isEmpty())
            tip += QLatin1Char('\n');
        tip += line;
    };
    // One linked cell: outlined and named in the tooltip.
    const auto link = [&](const std::optional<QPoint>& target, const QString& pattern) {
        if (!target)
            return;
        hilights.append(*target);
        appendLine(CellText(pattern, *target));
    };
    const auto linkAll = [&](const QList<QPoint>& targets, const QString& pattern) {
        for (const QPoint& target : targets)
            link(target, pattern);
    };

    // The bottom layer decides what a cell is, whatever stands on it.
    const Tile::Type terrain = Tile::Type(cell.bottom().type);
    switch (terrain) {
    case Tile::RedTeleport:
        link(FindFrom(grid, x, y, +1, { Tile::RedTeleport }), tr("Teleport to: (%1, %2)"));
        break;
    case Tile::BlueTeleport:
    case Tile::YellowTeleport:
        link(FindFrom(grid, x, y, -1, { terrain }), tr("Teleport to: (%1, %2)"));
        break;
    case Tile::GreenTeleport:
        for (int cy = 0; cy < grid.height; ++cy) {
            for (int cx = 0; cx < grid.width; ++cx) {
                if ((cx != x || cy != y) && grid.tileAt(cx, cy).haveTile(Tile::GreenTeleport))
                    hilights.append(QPoint(cx, cy));
            }
        }
        break;
    case Tile::TrapButton:
        link(FindFrom(grid, x, y, +1, { Tile::Trap, Tile::TrapOpen }), tr("Trap: (%1, %2)"));
        break;
    case Tile::CloneButton:
        link(FindFrom(grid, x, y, +1, { Tile::CloningMachine, Tile::QX1CloningMachine }),
             tr("Cloner: (%1, %2)"));
        break;
    case Tile::Trap:
    case Tile::TrapOpen:
        linkAll(MachineButtons(grid, x, y, Tile::TrapButton, { Tile::Trap, Tile::TrapOpen }),
                tr("Button: (%1, %2)"));
        break;
    case Tile::CloningMachine:
    case Tile::QX1CloningMachine:
        linkAll(MachineButtons(grid, x, y, Tile::CloneButton,
                               { Tile::CloningMachine, Tile::QX1CloningMachine }),
                tr("Button: (%1, %2)"));
        break;
    case Tile::AreaControlButton:
        linkAll(AreaControlled(grid, x, y), tr("(%1, %2)"));
        break;
    case Tile::FlameJetButton:
        link(NearestFlameJet(grid, x, y), tr("Flame Jet: (%1, %2)"));
        break;
    default:
        break;
    }

    const std::string clue = map->clueForTile(x, y);
    if (!clue.empty())
        appendLine(tr("Clue:\n") + QString::fromLatin1(clue.data(), int(clue.size())).trimmed());

    setPlainToolTip(tip);
    for (const QPoint& c : qAsConst(hilights))
        overlays += outlineOf(cellRect(c.x(), c.y(), c.x(), c.y()));
    if (paintFlags & ShowViewport) {
        overlays += viewportShown;
        viewportShown = outlineOf(viewportBox());
        overlays += viewportShown;
    }
    if (!overlays.isEmpty())
        update(overlays);
}
