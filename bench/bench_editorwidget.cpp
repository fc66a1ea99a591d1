// One mouse-move step of a pencil drag in the map editor widget: putTile
// inside an open edit step, then the synchronous repaint of what changed,
// in a scroll area the size of a map tab. Maps of 32, 100 and 255 cells a
// side at zoom 1 and 4; the 32 x 32 map at the same zoom is the reference,
// and after the run one line per size gives step time / reference step.
// The undo steps have a benchmark of their own (bench_undo).

#include <benchmark/benchmark.h>


#include <cstdio>
#include <string>
#include "ratioreporter.h"
#include "viewbench.h"

namespace {

constexpr int TileSize = 32;
const int Sides[] = { 32, 100, 255 };
const int Zooms[] = { 1, 4 };

std::string StepName(int side, int zoom)
{
    return "pencilStep/" + std::to_string(side) + "x" + std::to_string(side) + "/zoom" + std::to_string(zoom);
}

void PencilStep(benchmark::State& state, QX2ETileset* tileset, int side, int zoom)
{
    auto* map = new qx2::Map;
    map->mapData.resize(uint8_t(side), uint8_t(side));
    MapTab tab(tileset, map);
    QX2EditorWidget* widget = tab.widget;
    widget->setZoom(zoom);
    QCoreApplication::processEvents();

    qx2::Tile tiles[2];
    tiles[0].type = qx2::Tile::Wall;
    tiles[1].type = qx2::Tile::Ice;
    widget->beginEdit(TesslarHistory::EditTiles);
    int step = 0;
    for (auto _ : state) {
        // Cells in the visible corner, each put changing what is there.
        const int x = step % 4;
        const int y = (step / 4) % 4;
        widget->putTile(tiles[(step / 16) % 2], x, y, QX2EditorWidget::CombineSmart);
        QCoreApplication::processEvents();
        ++step;
    }
    widget->endEdit();
    state.counters["cells"] = double(side) * side;
}

}

int main(int argc, char** argv)
{
    ViewBench bench(argc, argv, TileSize);
    QX2ETileset* tileset = bench.tileset.get();
    if (!tileset)
        return 1;

    for (int zoom : Zooms) {
        for (int side : Sides) {
            benchmark::RegisterBenchmark(StepName(side, zoom).c_str(), PencilStep, tileset, side, zoom)
                ->Unit(benchmark::kMicrosecond);
        }
    }

    RatioReporter reporter;
    if (!RunWithRatios(argc, argv, reporter))
        return 1;

    for (int zoom : Zooms) {
        const double reference = reporter.mean(StepName(32, zoom));
        for (int side : { 100, 255 }) {
            const double measured = reporter.mean(StepName(side, zoom));
            if (reference > 0 && measured > 0)
                std::printf("zoom %d: %dx%d / 32x32 %.2f\n", zoom, side, side, measured / reference);
        }
    }
    return 0;
}
