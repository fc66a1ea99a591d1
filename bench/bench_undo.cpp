// Undo steps of the map editor widget on furnished maps of 32, 100 and 255
// cells a side, in a scroll area the size of a map tab:
// - the memory the undo stack holds per step, against the size of the
//   map's packed file;
// - the end of a pencil stroke (endEdit) and one undo, each against
//   Map::write plus Map::read of the same map;
// - the end of a 20-cell pencil stroke with its repaint, one undo and one
//   redo of it with their repaints, and a 100-cell line drag, each on
//   255 x 255 against 32 x 32;
// - the memory the undo stack holds per pencil stroke, against the same.

#include "bufferstream.h"
#include "tilestack.h"

#include <benchmark/benchmark.h>

#include <QMouseEvent>
#include <QUndoStack>

#include <cstdio>
#include <malloc.h>
#include <string>
#include <vector>
#include "ratioreporter.h"
#include "viewbench.h"

using qx2::Tile;

namespace {

constexpr int TileSize = 16;
constexpr int StrokeCells = 20;
constexpr int LineCells = 100;
// The untimed stroke before each release, undo or redo costs far more
// than what is timed; a timed minimum would run for minutes.
constexpr int StrokeRounds = 4000;

// Rooms of 15 x 15 floors between walls with doorways, with water, ice
// and gravel in them, and 100 keys, walkers on ice and wired floors: a
// 255 x 255 map has room for a few hundred bytes beyond one byte a cell.
qx2::Map* FurnishedMap(int side)
{
    auto* map = new qx2::Map;
    map->mapData.resize(uint8_t(side), uint8_t(side));
    uint32_t seed = 5;
    int objects = 0;
    for (int y = 0; y < side; ++y) {
        for (int x = 0; x < side; ++x) {
            Tile& t = map->mapData.tileAt(x, y);
            seed = seed * 1664525u + 1013904223u;
            const uint32_t r = (seed >> 24) % 64;
            if ((x % 16 == 0 || y % 16 == 0) && (x + y) % 16 != 8)
                t.type = Tile::Wall;
            else if (r < 4)
                t.type = Tile::Water;
            else if (r < 6)
                t.type = Tile::Ice;
            else if (r < 7)
                t.type = Tile::Gravel;
            else if (r < 10 && objects < 100 && (seed >> 8) % 8 == 0) {
                ++objects;
                if (r == 7)
                    t = Stack({ { Tile::RedKey + int(seed % 4) } });
                else if (r == 8)
                    t = Stack({ { Tile::Walker, int(seed % 4) }, { Tile::Ice } });
                else
                    t.modifier = Tile::WireE | Tile::WireW;
            }
        }
    }
    return map;
}

std::string Name(const char* what, int side)
{
    return std::string(what) + "/" + std::to_string(side) + "x" + std::to_string(side);
}

// A map tab on a furnished map, driven by mouse events.
struct Tab : MapTab {
    Tab(QX2ETileset* tileset, int side) : MapTab(tileset, FurnishedMap(side)) { }

    void send(QEvent::Type type, const QPoint& cell, Qt::MouseButton button, Qt::MouseButtons buttons)
    {
        const QPoint pos(cell.x() * TileSize + TileSize / 2, cell.y() * TileSize + TileSize / 2);
        QMouseEvent event(type, QPointF(pos), widget->mapToGlobal(pos), button, buttons, Qt::NoModifier);
        QApplication::sendEvent(widget, &event);
    }

    // Press on the first cell and a move to each of the others.
    void dragTo(const std::vector<QPoint>& cells, bool repaint)
    {
        send(QEvent::MouseButtonPress, cells.front(), Qt::LeftButton, Qt::LeftButton);
        for (size_t i = 1; i < cells.size(); ++i) {
            send(QEvent::MouseMove, cells[i], Qt::NoButton, Qt::LeftButton);
            if (repaint)
                QCoreApplication::processEvents();
        }
    }

    // Untimed: an empty history, and a tile that changes what the last
    // round drew.
    void startRound(int round)
    {
        widget->undoStack->clear();
        widget->setLeftTile(Stack({ { round % 2 ? Tile::Ice : Tile::Gravel } }));
    }

    // Untimed: a new round and a 20-cell stroke, not yet released.
    void openStroke(int round)
    {
        startRound(round);
        dragTo(stroke, false);
    }

    void release(const QPoint& cell) { send(QEvent::MouseButtonRelease, cell, Qt::LeftButton, Qt::NoButton); }

    const std::vector<QPoint> stroke = WindingPath(StrokeCells);
};

void WriteRead(benchmark::State& state, int side)
{
    qx2::Map* map = FurnishedMap(side);
    for (auto _ : state) {
        qxl::BufferStream stream;
        map->write(&stream);
        stream.seek(0, 0);
        qx2::Map back;
        back.read(&stream);
        benchmark::DoNotOptimize(back.mapData.tiles.get());
    }
    map->unref();
}

// endEdit alone: the step was opened and a cell put, untimed. Each round
// is painted first, as a shown view is between two edits.
void EndEdit(benchmark::State& state, QX2ETileset* tileset, int side)
{
    Tab tab(tileset, side);
    int round = 0;
    for (auto _ : state) {
        state.PauseTiming();
        QCoreApplication::processEvents();
        tab.startRound(round++);
        tab.widget->beginEdit(TesslarHistory::EditTiles);
        tab.widget->putTile(tab.widget->leftTile, 2, 2, QX2EditorWidget::CombineSmart);
        state.ResumeTiming();
        tab.widget->endEdit();
    }
}

// One undo of a 20-cell stroke; with repaint, the paint it causes too.
void Undo(benchmark::State& state, QX2ETileset* tileset, int side, bool repaint)
{
    Tab tab(tileset, side);
    int round = 0;
    for (auto _ : state) {
        state.PauseTiming();
        tab.openStroke(round++);
        tab.release(tab.stroke.back());
        QCoreApplication::processEvents();
        state.ResumeTiming();
        tab.widget->undo();
        if (repaint)
            QCoreApplication::processEvents();
    }
}

// One redo of a 20-cell stroke and the paint it causes.
void RedoPainted(benchmark::State& state, QX2ETileset* tileset, int side)
{
    Tab tab(tileset, side);
    int round = 0;
    for (auto _ : state) {
        state.PauseTiming();
        tab.openStroke(round++);
        tab.release(tab.stroke.back());
        tab.widget->undo();
        QCoreApplication::processEvents();
        state.ResumeTiming();
        tab.widget->redo();
        QCoreApplication::processEvents();
    }
}

// The release of a 20-cell stroke and the repaint it causes.
void StrokeEnd(benchmark::State& state, QX2ETileset* tileset, int side)
{
    Tab tab(tileset, side);
    int round = 0;
    for (auto _ : state) {
        state.PauseTiming();
        tab.openStroke(round++);
        QCoreApplication::processEvents();
        state.ResumeTiming();
        tab.release(tab.stroke.back());
        QCoreApplication::processEvents();
    }
}

// A line whose end follows the mouse through 100 cells, each move painted.
void LineDrag(benchmark::State& state, QX2ETileset* tileset, int side)
{
    Tab tab(tileset, side);
    tab.widget->setDrawMode(QX2EditorWidget::DrawLine);
    const std::vector<QPoint> path = WindingPath(LineCells);
    int round = 0;
    for (auto _ : state) {
        state.PauseTiming();
        tab.startRound(round++);
        QCoreApplication::processEvents();
        state.ResumeTiming();
        tab.dragTo(path, true);
        tab.release(path.back());
        QCoreApplication::processEvents();
    }
}

size_t HeapInUse()
{
    return mallinfo2().uordblks;
}

size_t PackedSize(const qx2::Map* map)
{
    qxl::BufferStream stream;
    map->write(&stream);
    return stream.length;
}

// Each step opens, changes one cell and closes; the stack keeps them all.
// Undoing every step and redoing it takes the after-states it had not
// needed until then.
void UndoMemory(QX2ETileset* tileset, int side)
{
    constexpr int Steps = 50;
    qx2::Map* map = FurnishedMap(side);
    QX2EditorWidget widget;
    widget.setTileset(tileset);
    widget.setMap(map);
    map->unref();
    const double packed = double(PackedSize(map));

    const size_t start = HeapInUse();
    for (int i = 0; i < Steps; ++i) {
        widget.beginEdit(TesslarHistory::EditTiles);
        widget.putTile(Stack({ { Tile::SteelWall } }), 1 + i % 14, 1 + i / 14, QX2EditorWidget::CombineSmart);
        widget.endEdit();
    }
    const double pushed = double(HeapInUse() - start) / Steps;
    while (widget.undoStack->canUndo())
        widget.undo();
    while (widget.undoStack->canRedo())
        widget.redo();
    const double travelled = double(HeapInUse() - start) / Steps;
    std::printf("undo memory on %dx%d: packed map %.0f bytes; per step %.0f bytes (%.2f x packed), "
                "after undoing and redoing all %.0f bytes (%.2f x packed); %d steps\n",
                side, side, packed, pushed, pushed / packed, travelled, travelled / packed,
                widget.undoStack->count());
}

// The same for pencil strokes of 20 cells, each a step of the mouse.
void StrokeMemory(QX2ETileset* tileset, int side)
{
    constexpr int Steps = 50;
    Tab tab(tileset, side);
    const double packed = double(PackedSize(tab.widget->map));

    // Painted after each stroke, so that no queued redraw is counted.
    QCoreApplication::processEvents();
    const size_t start = HeapInUse();
    for (int i = 0; i < Steps; ++i) {
        tab.widget->setLeftTile(Stack({ { i % 2 ? Tile::Ice : Tile::Gravel } }));
        tab.dragTo(tab.stroke, false);
        tab.release(tab.stroke.back());
        QCoreApplication::processEvents();
    }
    const double pushed = double(HeapInUse() - start) / Steps;
    while (tab.widget->undoStack->canUndo()) {
        tab.widget->undo();
        QCoreApplication::processEvents();
    }
    while (tab.widget->undoStack->canRedo()) {
        tab.widget->redo();
        QCoreApplication::processEvents();
    }
    const double travelled = double(HeapInUse() - start) / Steps;
    std::printf("undo memory of strokes on %dx%d: packed map %.0f bytes; per stroke %.0f bytes (%.2f x packed), "
                "after undoing and redoing all %.0f bytes (%.2f x packed); %d steps\n",
                side, side, packed, pushed, pushed / packed, travelled, travelled / packed,
                tab.widget->undoStack->count());
}

void PrintRatio(const RatioReporter& reporter, const std::string& measured, const std::string& reference)
{
    const double m = reporter.mean(measured);
    const double r = reporter.mean(reference);
    if (m > 0 && r > 0)
        std::printf("%s / %s %.2f\n", measured.c_str(), reference.c_str(), m / r);
}

}

int main(int argc, char** argv)
{
    ViewBench bench(argc, argv, TileSize);
    QX2ETileset* tileset = bench.tileset.get();
    if (!tileset)
        return 1;

    for (int side : { 100, 255 }) {
        benchmark::RegisterBenchmark(Name("writeRead", side).c_str(), WriteRead, side)->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark(Name("endEdit", side).c_str(), EndEdit, tileset, side)
            ->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark(Name("undo", side).c_str(), Undo, tileset, side, false)
            ->Unit(benchmark::kMicrosecond)
            ->Iterations(StrokeRounds);
    }
    for (int side : { 32, 255 }) {
        benchmark::RegisterBenchmark(Name("strokeEndPainted", side).c_str(), StrokeEnd, tileset, side)
            ->Unit(benchmark::kMicrosecond)
            ->Iterations(StrokeRounds);
        benchmark::RegisterBenchmark(Name("undoPainted", side).c_str(), Undo, tileset, side, true)
            ->Unit(benchmark::kMicrosecond)
            ->Iterations(StrokeRounds);
        benchmark::RegisterBenchmark(Name("redoPainted", side).c_str(), RedoPainted, tileset, side)
            ->Unit(benchmark::kMicrosecond)
            ->Iterations(StrokeRounds);
        benchmark::RegisterBenchmark(Name("lineDrag", side).c_str(), LineDrag, tileset, side)
            ->Unit(benchmark::kMicrosecond);
    }

    RatioReporter reporter;
    if (!RunWithRatios(argc, argv, reporter))
        return 1;

    // A benchmark run a fixed number of times carries the count in its name.
    const auto rounds = [](const std::string& name) { return name + "/iterations:" + std::to_string(StrokeRounds); };
    for (int side : { 100, 255 }) {
        PrintRatio(reporter, Name("endEdit", side), Name("writeRead", side));
        PrintRatio(reporter, rounds(Name("undo", side)), Name("writeRead", side));
    }
    for (const char* what : { "strokeEndPainted", "undoPainted", "redoPainted" })
        PrintRatio(reporter, rounds(Name(what, 255)), rounds(Name(what, 32)));
    PrintRatio(reporter, Name("lineDrag", 255), Name("lineDrag", 32));
    for (int side : { 100, 255 })
        UndoMemory(tileset, side);
    for (int side : { 32, 255 })
        StrokeMemory(tileset, side);
    return 0;
}
