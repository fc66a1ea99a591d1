// Map::write and Map::read of the cell data of a typical and of a worst-case
// map, against zlib's compress2 (level 6) and uncompress on the same bytes.

#include "bufferstream.h"
#include "map.h"

#include <benchmark/benchmark.h>
#include <zlib.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>
#include "ratioreporter.h"

using qx2::Map;
using qx2::Tile;

namespace {

uint32_t NextRandom(uint32_t& state)
{
    // The caller's state keeps all 32 bits, while the result is just the upper half, 0 to 65535,
    // whose bits repeat less quickly than the lower ones.
    state = state * 1103515245u + 12345u;
    return state >> 16;
}

// A walled room of floors with scattered items, creatures, wires and ice.
void BuildTypical(Map& map)
{
    map.mapData.resize(100, 100);
    // A fixed seed gives the same map in every run, so sizes and times can be compared between
    // runs.
    uint32_t seed = 7;
    for (int y = 0; y < 100; ++y) {
        for (int x = 0; x < 100; ++x) {
            Tile& t = map.mapData.tileAt(x, y);
            // Drawn for every cell, walls included, so changing the wall layout does not shift the
            // random sequence of the other cells.
            const uint32_t r = NextRandom(seed) % 100;
            // Besides the border, columns 12, 24 and so on up to 96 are walls, with a gap wherever
            // y % 7 is 3, as at y = 3, 10 and 17.
            if (x == 0 || y == 0 || x == 99 || y == 99 || (x % 12 == 0 && y % 7 != 3)) {
                t.type = Tile::Wall;
            } else if (r < 4) {
                // r is 0 to 3 here, so this relies on four consecutive type values starting at
                // RedKey.
                t.type = uint8_t(Tile::RedKey + r);
                t.checkLower();
            } else if (r < 7) {
                t.type = Tile::Walker;
                // r is 4, 5 or 6, which the mask turns into directions 0, 1 and 2.
                t.direction = uint8_t(r & 3);
                t.checkLower()->type = Tile::Ice;
            } else if (r < 10) {
                // Only the wire bits change; the type stays what resize gave the cell.
                t.modifier = Tile::WireN | Tile::WireS;
            } else if (r < 14) {
                t.type = Tile::Water;
            } else if (r < 16) {
                t.type = Tile::ICQuib;
                t.checkLower();
            }
        }
    }
}

// One-byte cells with no repeats a back-reference could use: the largest
// cell block a map file holds, and the packer's slowest search.
void BuildWorstCase(Map& map)
{
    static const uint8_t terrains[] = { Tile::Floor, Tile::Wall, Tile::Ice, Tile::Water,
                                        Tile::Fire, Tile::Gravel, Tile::Dirt, Tile::Exit,
                                        Tile::Slime, Tile::SteelWall, Tile::Trap, Tile::Clue };
    map.mapData.resize(255, 255);
    uint32_t seed = 11;
    // The order of cells does not matter, so the tile array is filled as one run of 65025 entries.
    // sizeof equals the number of terrains, 12, only while the elements are single bytes.
    for (int i = 0; i < 255 * 255; ++i)
        map.mapData.tiles[i].type = terrains[NextRandom(seed) % sizeof terrains];
}

struct Sample {
    std::vector<uint8_t> file;  // the whole map file
    std::vector<uint8_t> cells; // the plain cell data it packs
    // The same bytes as cells, packed by compress2 and cut to their real length; the input of
    // ZlibUncompress.
    std::vector<uint8_t> zlibbed;
};

// Builds each sample on first request and keeps it for the rest of the run. The returned reference
// stays valid when the other sample is added, since std::map does not move its elements.
const Sample& GetSample(bool worst)
{
    static std::map<bool, Sample> samples;
    auto found = samples.find(worst);
    if (found != samples.end())
        return found->second;
    Map map;
    worst ? BuildWorstCase(map) : BuildTypical(map);
    Sample sample;
    qxl::BufferStream file;
    map.write(&file);
    sample.file.assign(file.data, file.data + file.length);
    qxl::BufferStream cells;
    map.mapData.write(&cells);
    sample.cells.assign(cells.data, cells.data + cells.length);
    // compress2 takes the buffer's capacity in size and puts the packed length there, hence the
    // worst-case allocation before the call and the second resize after it.
    uLongf size = compressBound(uLong(sample.cells.size()));
    sample.zlibbed.resize(size);
    compress2(sample.zlibbed.data(), &size, sample.cells.data(), uLong(sample.cells.size()), 6);
    sample.zlibbed.resize(size);
    return samples.emplace(worst, std::move(sample)).first->second;
}

void ReadBack(const Sample& s, Map& map)
{
    qxl::BufferStream in;
    in.setFrom(s.file.data(), s.file.size());
    map.read(&in);
}

void MapWrite(benchmark::State& state)
{
    const Sample& s = GetSample(state.range(0));
    Map map;
    // The map to write comes from the sample file and is read once, ahead of the timed loop.
    ReadBack(s, map);
    for (auto _ : state) {
        // Each pass starts with an empty stream, so the growth of its buffer is part of the
        // measured time.
        qxl::BufferStream out;
        map.write(&out);
        benchmark::DoNotOptimize(out.data);
    }
    // This counts the whole map file, whereas ZlibCompress reports the packed cells alone.
    state.counters["bytes"] = double(s.file.size());
}

void MapRead(benchmark::State& state)
{
    const Sample& s = GetSample(state.range(0));
    for (auto _ : state) {
        // A new map per pass puts its construction and destruction into the time as well.
        Map map;
        ReadBack(s, map);
        benchmark::DoNotOptimize(map.mapData.tiles.get());
    }
}

void ZlibCompress(benchmark::State& state)
{
    const Sample& s = GetSample(state.range(0));
    std::vector<uint8_t> out(compressBound(uLong(s.cells.size())));
    for (auto _ : state) {
        // Must be set again in each pass: compress2 overwrites it with the packed length, which
        // the next call would otherwise take as the capacity.
        uLongf size = uLongf(out.size());
        compress2(out.data(), &size, s.cells.data(), uLong(s.cells.size()), 6);
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["bytes"] = double(s.zlibbed.size());
}

void ZlibUncompress(benchmark::State& state)
{
    const Sample& s = GetSample(state.range(0));
    // A zlib stream does not record its unpacked size, so the buffer is sized from the known cell
    // data.
    std::vector<uint8_t> out(s.cells.size());
    for (auto _ : state) {
        uLongf size = uLongf(out.size());
        uncompress(out.data(), &size, s.zlibbed.data(), uLong(s.zlibbed.size()));
        benchmark::DoNotOptimize(out.data());
    }
}

// Argument 0: typical 100 x 100 map; 1: worst-case 255 x 255 map.
BENCHMARK(MapWrite)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(ZlibCompress)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(MapRead)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(ZlibUncompress)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void PrintRatios(const RatioReporter& reporter)
{
    static const char* const names[] = { "typical 100x100", "worst case 255x255" };
    for (int arg = 0; arg < 2; ++arg) {
        // Google Benchmark appends the argument to the function name, as in "MapWrite/0", and the
        // means are looked up under that name.
        const std::string suffix = "/" + std::to_string(arg);
        const double write = reporter.mean("MapWrite" + suffix);
        const double compress = reporter.mean("ZlibCompress" + suffix);
        const double read = reporter.mean("MapRead" + suffix);
        const double uncompress = reporter.mean("ZlibUncompress" + suffix);
        // All four means are needed for a line; this also keeps zero out of the divisions.
        if (write <= 0 || compress <= 0 || read <= 0 || uncompress <= 0)
            continue;
        // The last figure divides sums, so the slower direction weighs more: 300 + 20 against 200
        // + 40 gives 1.33, though the single ratios are 1.50 and 0.50.
        printf("%s: write / compress2 %.2f, read / uncompress %.2f, "
               "write + read / compress2 + uncompress %.2f\n",
               names[arg], write / compress, read / uncompress,
               (write + read) / (compress + uncompress));
    }
}

}

int main(int argc, char** argv)
{
    // The BENCHMARK macros have registered everything during static initialisation, before main
    // starts.
    RatioReporter reporter;
    if (!RunWithRatios(argc, argv, reporter))
        return 1;
    PrintRatios(reporter);
    return 0;
}
