// Predicting the next step of every creature of a 100 x 100 map with 500
// creatures, beside a plain pass that reads every layer of every cell of the
// same map. The map view does the prediction on every repaint, so it should
// cost no more than one look at the whole map. After the run one line gives
// predict / plain pass as a ratio of real time (below 1: faster).

#include "creaturemoves.h"
#include "mapdata.h"
#include "tile.h"

#include <QPoint>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <iterator>
#include <map>
#include <random>
#include <string>
#include <unistd.h>
#include <vector>
#include "ratioreporter.h"

using qx2::MapData;
using qx2::Tile;

namespace {

constexpr int MapSize = 100;
constexpr int CreatureCount = 500;

struct Creature {
    const Tile* layer;
    int x;
    int y;
};

// A stack of the given types from the top; the top layer gets the flags.
void Put(Tile& cell, std::initializer_list<int> types, uint8_t tileFlags = 0)
{
    cell = Tile();
    cell.tileFlags = tileFlags;
    Tile* t = &cell;
    bool first = true;
    for (int type : types) {
        if (!first)
            t = t->checkLower();
        first = false;
        t->type = uint8_t(type);
        if (type == Tile::TrainTrack)
            t->modifier = Tile::TrackNS | Tile::TrackSE;
    }
    t->checkLower();
}

// Walled rooms with a mix of the terrains, items and panels the prediction
// looks at, and 500 creatures of every predicted kind on free cells.
MapData BuildMap(std::vector<Creature>& creatures)
{
    std::mt19937 rng(1112);
    MapData grid;
    grid.resize(MapSize, MapSize);
    const int terrains[] = { Tile::Floor, Tile::Floor, Tile::Floor, Tile::Floor, Tile::Ice,
                             Tile::IceNE, Tile::ForceE, Tile::Water, Tile::Fire, Tile::Trap,
                             Tile::TrainTrack, Tile::RedTeleport, Tile::Slime, Tile::Turtle };
    for (int y = 0; y < MapSize; ++y) {
        for (int x = 0; x < MapSize; ++x) {
            Tile& cell = grid.tileAt(x, y);
            const unsigned roll = rng() % 100;
            if (x % 12 == 0 || y % 12 == 0)
                Put(cell, { (x + y) % 5 ? int(Tile::Wall) : int(Tile::SteelWall) });
            else if (roll < 6)
                Put(cell, { Tile::Hook, Tile::Floor });
            else if (roll < 9)
                Put(cell, { Tile::PanelCanopy, Tile::Floor }, uint8_t(rng() % 16));
            else if (roll < 11)
                Put(cell, { Tile::RedBomb, Tile::Floor });
            else
                Put(cell, { terrains[rng() % std::size(terrains)] });
        }
    }

    const int kinds[] = { Tile::Ship, Tile::Ant, Tile::Centipede, Tile::FireBox,
                          Tile::BlueTank, Tile::BouncyBall, Tile::Ghost };
    std::vector<QPoint> placed;
    while (int(placed.size()) < CreatureCount) {
        const int x = int(rng() % MapSize), y = int(rng() % MapSize);
        Tile& cell = grid.tileAt(x, y);
        if (Tile::haveLower(cell.type) || cell.type == Tile::Wall || cell.type == Tile::SteelWall)
            continue;
        Tile terrain = cell;
        cell = Tile();
        cell.type = uint8_t(kinds[placed.size() % std::size(kinds)]);
        cell.direction = uint8_t(rng() % 4);
        *cell.checkLower() = terrain;
        placed.push_back(QPoint(x, y));
    }
    for (const QPoint& p : placed)
        creatures.push_back({ &grid.tileAt(p.x(), p.y()), p.x(), p.y() });
    return grid;
}

struct Fixture {
    std::vector<Creature> creatures;
    MapData grid = BuildMap(creatures);
};

const Fixture& TheMap()
{
    static const Fixture fixture;
    return fixture;
}

void PlainPass(benchmark::State& state)
{
    const MapData& grid = TheMap().grid;
    for (auto _ : state) {
        unsigned sum = 0;
        for (int y = 0; y < grid.height; ++y) {
            for (int x = 0; x < grid.width; ++x) {
                for (const Tile* t = &grid.tileAt(x, y); t; t = t->below())
                    sum += t->type;
            }
        }
        benchmark::DoNotOptimize(sum);
    }
}

void PredictAll(benchmark::State& state)
{
    const Fixture& fixture = TheMap();
    for (auto _ : state) {
        unsigned sum = 0;
        for (const Creature& c : fixture.creatures)
            sum += qx2::CheckMove(fixture.grid, c.layer, c.x, c.y);
        benchmark::DoNotOptimize(sum);
    }
}

}

int main(int argc, char** argv)
{
    benchmark::RegisterBenchmark("plain_pass/100x100", PlainPass);
    benchmark::RegisterBenchmark("predict/500_creatures", PredictAll);

    RatioReporter reporter;
    if (!RunWithRatios(argc, argv, reporter))
        return 1;

    const double plain = reporter.mean("plain_pass/100x100");
    const double predict = reporter.mean("predict/500_creatures");
    if (plain > 0 && predict > 0)
        std::printf("predict 500 creatures / plain pass over 100x100: %.2f\n", predict / plain);
    return 0;
}
