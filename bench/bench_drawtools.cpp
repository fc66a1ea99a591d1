// The drawing tools of the map editor widget, per cell they change:
// flood fill of a whole 100 x 100 map (the reference) and of a whole
// 255 x 255 map, whose ratio shows whether the cost per cell stays flat;
// and a 200-cell path-maker drag against a pencil drag over the same
// cells, both through mouse events from press to release.

#include "map.h"
#include "qx2editorwidget.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QMouseEvent>
#include <QUndoStack>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>
#include "ratioreporter.h"
#include "viewbench.h"

namespace {

constexpr int TileSize = 8;
constexpr int PathCells = 200;

std::string FillName(int side)
{
    return "floodFill/" + std::to_string(side) + "x" + std::to_string(side);
}

// A map tab on a map of plain floors.
struct Tab : MapTab {
    Tab(QX2ETileset* tileset, int side) : MapTab(tileset, FloorMap(side)) { }

    static qx2::Map* FloorMap(int side)
    {
        auto* map = new qx2::Map;
        map->mapData.resize(uint8_t(side), uint8_t(side));
        return map;
    }
};

void FloodFill(benchmark::State& state, QX2ETileset* tileset, int side)
{
    Tab tab(tileset, side);
    qx2::Tile tiles[2];
    tiles[0].type = qx2::Tile::Wall;
    tiles[1].type = qx2::Tile::Ice;
    int round = 0;
    for (auto _ : state) {
        // Each fill turns every cell from the other tile into this one.
        tab.widget->beginEdit(TesslarHistory::EditTiles);
        tab.widget->floodFill(side / 2, side / 2, tiles[round % 2], QX2EditorWidget::CombineSmart);
        state.PauseTiming();
        tab.widget->cancelEdit();
        QCoreApplication::processEvents();
        state.ResumeTiming();
        ++round;
    }
    state.SetItemsProcessed(state.iterations() * side * side);
}

void Send(QWidget* widget, QEvent::Type type, const QPoint& cell, Qt::MouseButton button, Qt::MouseButtons buttons)
{
    const QPoint pos(cell.x() * TileSize + TileSize / 2, cell.y() * TileSize + TileSize / 2);
    QMouseEvent event(type, QPointF(pos), widget->mapToGlobal(pos), button, buttons, Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
}

void Drag(benchmark::State& state, QX2ETileset* tileset, QX2EditorWidget::DrawMode mode)
{
    Tab tab(tileset, 32);
    tab.widget->setDrawMode(mode);
    qx2::Tile tiles[2];
    tiles[0].type = qx2::Tile::ForceN;
    tiles[1].type = qx2::Tile::Ice;
    const std::vector<QPoint> path = WindingPath(PathCells);
    int round = 0;
    for (auto _ : state) {
        tab.widget->setLeftTile(tiles[round % 2]);
        Send(tab.widget, QEvent::MouseButtonPress, path.front(), Qt::LeftButton, Qt::LeftButton);
        for (size_t i = 1; i < path.size(); ++i)
            Send(tab.widget, QEvent::MouseMove, path[i], Qt::NoButton, Qt::LeftButton);
        Send(tab.widget, QEvent::MouseButtonRelease, path.back(), Qt::LeftButton, Qt::NoButton);
        state.PauseTiming();
        tab.widget->undoStack->clear();
        QCoreApplication::processEvents();
        state.ResumeTiming();
        ++round;
    }
    state.SetItemsProcessed(state.iterations() * PathCells);
}

}

int main(int argc, char** argv)
{
    ViewBench bench(argc, argv, TileSize);
    QX2ETileset* tileset = bench.tileset.get();
    if (!tileset)
        return 1;

    for (int side : { 100, 255 })
        benchmark::RegisterBenchmark(FillName(side).c_str(), FloodFill, tileset, side)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("pathMakerDrag/200", Drag, tileset, QX2EditorWidget::DrawPathMaker)
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("pencilDrag/200", Drag, tileset, QX2EditorWidget::DrawPencil)
        ->Unit(benchmark::kMicrosecond);

    RatioReporter reporter;
    if (!RunWithRatios(argc, argv, reporter))
        return 1;

    // Mean times are in each benchmark's unit: ms for the fills, us for the drags.
    const double small = reporter.mean(FillName(100)) / (100.0 * 100.0);
    const double large = reporter.mean(FillName(255)) / (255.0 * 255.0);
    if (small > 0 && large > 0) {
        std::printf("flood fill per cell: 100x100 %.1f ns, 255x255 %.1f ns, 255x255 / 100x100 %.2f\n",
                    small * 1e6, large * 1e6, large / small);
    }
    const double path = reporter.mean("pathMakerDrag/200") / PathCells;
    const double pencil = reporter.mean("pencilDrag/200") / PathCells;
    if (path > 0 && pencil > 0) {
        std::printf("path maker per cell: %.2f us, pencil per cell %.2f us, path / pencil %.2f\n", path, pencil,
                    path / pencil);
    }
    return 0;
}
