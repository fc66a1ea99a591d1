// Loading a game script of 200 maps into the main window's game dock (the
// script loader, then every map read for its title and listed), against
// reading the same 200 map files with Map::read alone. After the run one
// line gives dock load / reading alone.

#include "filebytes.h"
#include "filestream.h"
#include "map.h"
#include "tesslarmain.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QStringList>
#include <QTemporaryDir>

#include <cstdio>
#include <memory>
#include <string>
#include "ratioreporter.h"

using qx2::Tile;

namespace {

constexpr int MapCount = 200;
constexpr int Side = 48;

// A walled room with a scatter of items, creatures on floor and ice.
void BuildTypical(qx2::Map& map, int number)
{
    // Titles run from "Level 1" to "Level 200", because the caller passes its loop index plus one.
    map.title = "Level " + std::to_string(number);
    map.author = "Bench";
    map.mapData.resize(Side, Side);
    // The seed depends on the map number alone, so each map gets its own scatter and every run
    // writes the same ones; the unsigned product wraps modulo 2^32.
    uint32_t seed = uint32_t(number) * 2654435761u + 1;
    for (int y = 0; y < Side; ++y) {
        for (int x = 0; x < Side; ++x) {
            seed = seed * 1103515245u + 12345u;
            // The low bits of this kind of generator repeat after short cycles, so the percentage
            // comes from the upper 16 bits.
            const uint32_t r = (seed >> 16) % 100;
            Tile& t = map.mapData.tileAt(x, y);
            // Inside the border, r below 15 gives about 15% walls, 15 to 19 an item, and 20 to 22
            // a creature. From 23 up the cell stays as resize left it.
            if (x == 0 || y == 0 || x == Side - 1 || y == Side - 1 || r < 15) {
                t.type = Tile::Wall;
            } else if (r < 20) {
                t.type = Tile::ICQuib;
            } else if (r < 23) {
                t.type = Tile::Ant;
                // Only 20, 21 and 22 get here: directions 0, 1 and 2, standing on Floor, Ice and
                // Floor. Direction 3 does not occur.
                t.direction = uint8_t(r % 4);
                t.checkLower()->type = r % 2 ? Tile::Ice : Tile::Floor;
            }
        }
    }
}

// The directory deletes its files when this struct is destroyed, so a Game has to outlive the
// benchmarks that load from it.
struct Game {
    QTemporaryDir dir;
    QString script;
    QStringList maps;
};

bool WriteGame(Game& game)
{
    QByteArray script = "game \"Benchmark\"\n";
    for (int i = 0; i < MapCount; ++i) {
        const QString name = QStringLiteral("level%1.q2m").arg(i, 3, 10, QLatin1Char('0'));
        qx2::Map map;
        BuildTypical(map, i + 1);
        const QString path = game.dir.filePath(name);
        if (!fixture::WriteAll(path, fixture::MapBytes(map)))
            return false;
        game.maps << path;
        script += "map \"" + name.toLatin1() + "\"\n";
    }
    game.script = game.dir.filePath(QStringLiteral("game.q2g"));
    return fixture::WriteAll(game.script, script);
}

void DockLoad(benchmark::State& state, TesslarMain* window, const Game* game)
{
    // One window serves all passes, which keeps its construction out of the measured time.
    for (auto _ : state) {
        if (!window->loadScript(game->script)) {
            state.SkipWithError("the script did not load");
            return;
        }
    }
}

void ReadAlone(benchmark::State& state, const Game* game)
{
    for (auto _ : state) {
        for (const QString& path : game->maps) {
            qxl::FileStream stream;
            if (!stream.open(path, qxl::FileStream::Read)) {
                state.SkipWithError("a map did not open");
                return;
            }
            // Stream and map are new for each file, so opening, constructing and destroying them
            // count towards the reference time.
            qx2::Map map;
            map.read(&stream);
            benchmark::DoNotOptimize(map.title.data());
        }
    }
}

}

int main(int argc, char** argv)
{
    // QApplication picks its platform plugin when constructed, so this has to come first. A
    // platform already set by the user is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The window reads its settings; keep the user's own out of it.
    QTemporaryDir home;
    qputenv("XDG_CONFIG_HOME", home.path().toLocal8Bit());
    QApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("Quarnex"));
    QCoreApplication::setApplicationName(QStringLiteral("TesslarBench"));

    Game game;
    if (!WriteGame(game)) {
        std::fprintf(stderr, "cannot write the benchmark game\n");
        return 1;
    }
    // Needs the default tileset that the build puts beside bin/.
    auto window = std::make_unique<TesslarMain>();

    // Only the pointers are stored here; window and game must stay alive until RunWithRatios
    // returns.
    benchmark::RegisterBenchmark("dockLoad/200maps", DockLoad, window.get(), &game)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("readAlone/200maps", ReadAlone, &game)->Unit(benchmark::kMillisecond);

    RatioReporter reporter;
    if (!RunWithRatios(argc, argv, reporter))
        return 1;
    const double reference = reporter.mean("readAlone/200maps");
    const double measured = reporter.mean("dockLoad/200maps");
    if (reference > 0 && measured > 0)
        std::printf("dock load / Map::read alone: %.2f (goal: at most 1.3)\n", measured / reference);
    return 0;
}
