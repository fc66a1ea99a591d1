// Edits through Tesslar's main window, with the properties dock and the
// clue bookkeeping connected as in the program: a flood fill of a whole
// 100 x 100 map with Clue tiles against the same fill with Wall tiles (and
// the Clue fill of a 200 x 200 map, whose time per cell shows whether the
// fill stays linear), a Clear of a 100 x 100 selection of Clue tiles, each
// with its section, against one of Wall tiles, and one Paste of a 50 x 50
// block of Clue tiles (each with its text) against the same Paste of Floor
// tiles. Each ratio shows what the clue sections and the refresh of the
// dock add to the edit. The window starts as the program does, with the
// properties dock behind the game dock; the paste is also measured with
// the properties dock in front.

#include "bufferstream.h"
#include "clipboardmap.h"
#include "filebytes.h"
#include "map.h"
#include "qx2editorwidget.h"
#include "qx2etileset.h"
#include "tesslarmain.h"

#include <benchmark/benchmark.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDockWidget>
#include <QMimeData>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <QUndoStack>

#include <cstdio>
#include <memory>
#include <string>
#include "ratioreporter.h"

namespace {

constexpr int MapSide = 100;
constexpr int BlockSide = 50;

qx2::Tile TileOf(uint8_t type)
{
    qx2::Tile tile;
    tile.type = type;
    tile.checkLower();
    return tile;
}

// A window with one square map of Floor; its notes have free text and no
// sections yet, as most maps' notes do.
struct Window {
    explicit Window(int side = MapSide)
    {
        qx2::MapRef map = qx2::MapRef::Adopt(new qx2::Map);
        map->mapData.resize(uint8_t(side), uint8_t(side));
        map->note = "Notes of the map\n";
        view = window.addEditor(map.get(), QString(), false);
        window.resize(1024, 768);
        window.show();
        QCoreApplication::processEvents();
    }

    QAction* action(const char* text)
    {
        for (QAction* action : window.findChildren<QAction*>()) {
            if (action->text() == QLatin1String(text))
                return action;
        }
        return nullptr;
    }

    // Back to the map before the measured edit, outside the timing.
    void undoAll()
    {
        while (view->undoStack->canUndo())
            action("&Undo")->trigger();
        view->undoStack->clear();
        QCoreApplication::processEvents();
    }

    TesslarMain window;
    QX2EditorWidget* view = nullptr;
};

void Click(QX2EditorWidget* view, int x, int y)
{
    const int side = view->currentTileset()->tileSize;
    const QPointF pos((x + 0.5) * side * view->zoomFactor(), (y + 0.5) * side * view->zoomFactor());
    QMouseEvent press(QEvent::MouseButtonPress, pos, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(view, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, pos, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(view, &release);
}

void FloodFill(benchmark::State& state, uint8_t type, int side)
{
    Window w(side);
    w.action("&100%")->trigger();
    w.action("&Flood Fill")->trigger();
    w.window.setLeftTile(TileOf(type));
    for (auto _ : state) {
        Click(w.view, side / 2, side / 2);
        state.PauseTiming();
        if (w.view->map->mapData.tileAt(0, 0).type != type)
            state.SkipWithError("the fill did not reach the corner");
        w.undoAll();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * side * side);
}

// The whole map of these tiles selected and cleared; the notes hold a
// section for every cell, so that each Clue tile has one to lose.
void Clear(benchmark::State& state, uint8_t type)
{
    Window w;
    qx2::Map* map = w.view->map;
    std::string notes = "Notes of the map\n";
    for (int y = 0; y < MapSide; ++y) {
        for (int x = 0; x < MapSide; ++x) {
            map->mapData.tileAt(x, y) = TileOf(type);
            notes += "[CLUE]\nHint " + std::to_string(x) + "," + std::to_string(y) + "\n";
        }
    }
    map->note = notes + "[CLUE]\n";
    QAction* clear = w.action("C&lear");
    for (auto _ : state) {
        w.view->selection = QRect(0, 0, MapSide, MapSide);
        clear->trigger();
        state.PauseTiming();
        if (w.view->map->mapData.tileAt(MapSide - 1, MapSide - 1).type != qx2::Tile::Floor)
            state.SkipWithError("the clear did not reach the corner");
        w.undoAll();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * MapSide * MapSide);
}

void Paste(benchmark::State& state, uint8_t type, bool dockShown)
{
    Window w;
    if (dockShown) {
        w.window.findChild<QDockWidget*>(QStringLiteral("MapPropsDock"))->raise();
        QCoreApplication::processEvents();
    }
    qx2::ClipboardMap block;
    block.mapData.resize(BlockSide, BlockSide);
    for (int y = 0; y < BlockSide; ++y) {
        for (int x = 0; x < BlockSide; ++x) {
            block.mapData.tileAt(x, y) = TileOf(type);
            if (type == qx2::Tile::Clue)
                block.clues.push_back("Hint " + std::to_string(x) + "," + std::to_string(y) + "\n");
        }
    }
    qxl::BufferStream stream;
    block.write(&stream);
    auto* data = new QMimeData;
    data->setData(QStringLiteral("Tesslar MapData"), fixture::Bytes(stream));
    QGuiApplication::clipboard()->setMimeData(data);
    QAction* paste = w.action("&Paste");

    for (auto _ : state) {
        paste->trigger();
        state.PauseTiming();
        if (w.view->map->mapData.tileAt(BlockSide - 1, BlockSide - 1).type != type)
            state.SkipWithError("the paste did not land");
        w.undoAll();
        w.view->selection = QX2EditorWidget::SelectionNone;
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * BlockSide * BlockSide);
}

void PrintRatio(const RatioReporter& reporter, const char* what, const std::string& clue, const std::string& plain)
{
    const double measured = reporter.mean(clue);
    const double reference = reporter.mean(plain);
    if (measured > 0 && reference > 0)
        std::printf("%s: %.2f ms against %.2f ms, ratio %.2f (goal at most 3.0)\n", what, measured, reference,
                    measured / reference);
}

}

int main(int argc, char** argv)
{
    // The window reads and writes its settings: a home of its own keeps the
    // user's untouched. The default tileset lies beside the program's folder.
    QTemporaryDir home;
    const QByteArray path = home.path().toLocal8Bit();
    qputenv("HOME", path);
    qputenv("XDG_CONFIG_HOME", path + "/.config");
    qputenv("XDG_DATA_HOME", path + "/.local/share");
    qputenv("XDG_RUNTIME_DIR", path + "/.runtime");
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("Quarnex"));
    QCoreApplication::setApplicationName(QStringLiteral("Tesslar"));

    benchmark::RegisterBenchmark("floodFill/Clue", FloodFill, uint8_t(qx2::Tile::Clue), MapSide)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("floodFill/Wall", FloodFill, uint8_t(qx2::Tile::Wall), MapSide)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("floodFill200/Clue", FloodFill, uint8_t(qx2::Tile::Clue), 2 * MapSide)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("clear100x100/Clue", Clear, uint8_t(qx2::Tile::Clue))->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("clear100x100/Wall", Clear, uint8_t(qx2::Tile::Wall))->Unit(benchmark::kMillisecond);
    for (bool shown : { false, true }) {
        const std::string dock = shown ? "/dockShown" : "";
        benchmark::RegisterBenchmark(("paste50x50/Clue" + dock).c_str(), Paste, uint8_t(qx2::Tile::Clue), shown)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("paste50x50/Floor" + dock).c_str(), Paste, uint8_t(qx2::Tile::Floor), shown)
            ->Unit(benchmark::kMillisecond);
    }

    RatioReporter reporter;
    if (!RunWithRatios(argc, argv, reporter))
        return 1;
    PrintRatio(reporter, "flood fill of 10000 cells, Clue / Wall", "floodFill/Clue", "floodFill/Wall");
    // Four times the cells: a linear fill takes four times as long.
    const double perCell200 = reporter.mean("floodFill200/Clue") / 4;
    const double perCell100 = reporter.mean("floodFill/Clue");
    if (perCell200 > 0 && perCell100 > 0)
        std::printf("Clue flood fill per cell, 200x200 / 100x100: %.2f (goal at most 1.5)\n", perCell200 / perCell100);
    PrintRatio(reporter, "clear of 100x100 cells, Clue / Wall", "clear100x100/Clue", "clear100x100/Wall");
    PrintRatio(reporter, "paste of 50x50 cells, Clue / Floor", "paste50x50/Clue", "paste50x50/Floor");
    // For comparison: the same with the properties dock in front, whose notes
    // editor then lays out the 2500 new sections once.
    PrintRatio(reporter, "paste of 50x50 cells, Clue / Floor, dock shown", "paste50x50/Clue/dockShown",
               "paste50x50/Floor/dockShown");
    return 0;
}
