// Packing and unpacking of map cell data beside zlib on the same bytes.
// After the run one line per data set gives pack / compress2 and
// unpack / uncompress as ratios of real time (below 1: faster than zlib).

#include "bufferstream.h"

#include <benchmark/benchmark.h>

#if __has_include(<zlib.h>)
#include <zlib.h>
// Gates the zlib half of the program: without the header, Compress and Uncompress, their
// registrations and the ratio printout all drop out, while pack and unpack still run and report
// their sizes.
#define QX_HAVE_ZLIB 1
#endif

#include <cstdio>
#include <unistd.h>
#include <map>
#include <random>
#include <string>
#include <vector>
#include "ratioreporter.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Cell stacks as the map file encodes them: width, height, then each cell.
// A typical map: walled rooms of floor, some styled floor areas, wires and
// a scattering of items and creatures.
Bytes TypicalCells(int width, int height)
{
    // The fixed seed and plain modulo draws, with no library distribution in between, give the
    // same cells on each run, so timings from different runs compare the same input.
    std::mt19937 rng(2024);
    std::vector<int> kind(size_t(width * height), 0);
    auto at = [&](int x, int y) -> int& { return kind[size_t(y * width + x)]; };

    // Rooms of 8 to 16 cells with a door in each wall.
    for (int top = 0; top < height; top += 8 + int(rng() % 9)) {
        // Walls run from each corner to the map's far edges, not just to the next wall. Steps are
        // at least 8, so a door 3 cells in lies short of the next wall's start and is not filled
        // in again.
        for (int left = 0; left < width; left += 8 + int(rng() % 9)) {
            for (int x = left; x < width; ++x)
                at(x, top) = 1;
            for (int y = top; y < height; ++y)
                at(left, y) = 1;
            if (left + 3 < width)
                at(left + 3, top) = 0;
            if (top + 3 < height)
                at(left, top + 3) = 0;
        }
    }
    // Styled floor patches.
    for (int patch = 0; patch < 12; ++patch) {
        // Needs width and height above 10, or the modulus is zero or wraps. For a side of 100 the
        // start is at most 89 and the loops reach at most 8 further, to 97, so no bounds check is
        // needed.
        const int x0 = int(rng() % unsigned(width - 10)), y0 = int(rng() % unsigned(height - 10));
        const int style = 2 + patch % 3;
        // Both loop limits draw a new random number at each test, so a patch has ragged rows of 4
        // to 9 cells. Only plain floor is replaced; the stored kinds 12 to 14 stay clear of 5,
        // which marks wires.
        for (int y = y0; y < y0 + 4 + int(rng() % 6); ++y)
            for (int x = x0; x < x0 + 4 + int(rng() % 6); ++x)
                if (at(x, y) == 0)
                    at(x, y) = style + 10;
    }
    // Wire lines.
    for (int line = 0; line < 6; ++line) {
        const int y = int(rng() % unsigned(height));
        for (int x = 0; x < width; ++x)
            if (at(x, y) == 0)
                at(x, y) = 5;
    }

    // Each side is stored in one byte, so neither may exceed 255. Cells then take one to three
    // bytes each, which makes the total length depend on the contents.
    Bytes out = { uint8_t(width), uint8_t(height) };
    for (int k : kind) {
        // Drawn for every cell but used only for plain floor. The limits below are cumulative: of
        // 100 values, 6 give keys, 3 creatures, 2 blocks and 89 bare floor.
        const unsigned r = rng() % 100;
        if (k == 1) {
            out.push_back(0x02);                              // Wall
        } else if (k >= 10) {
            out.insert(out.end(), { 0x76, uint8_t(k), 0x6B }); // StyledFloor with a style
        } else if (k == 5) {
            out.insert(out.end(), { 0x76, 0x0A, 0x01 });       // wired Floor
        } else if (r < 6) {
            // r runs from 0 to 5 here, giving 0x26 to 0x29 and then 0x26 and 0x27 again, so the
            // first two codes are twice as frequent.
            out.insert(out.end(), { uint8_t(0x26 + r % 4), 0x01 }); // a key on Floor
        } else if (r < 9) {
            out.insert(out.end(), { 0x18, uint8_t(r % 4), 0x01 }); // a creature on Floor
        } else if (r < 11) {
            out.insert(out.end(), { 0x17, 0x00, 0x01 });       // a block on Floor
        } else {
            out.push_back(0x01);                              // Floor
        }
    }
    return out;
}

// Nothing repeats: the largest map of incompressible cells.
Bytes WorstCells()
{
    std::mt19937 rng(7);
    Bytes out = { 255, 255 };
    // Adds 65025 bytes to the two size bytes, 65027 in all. They need not form valid cells, as the
    // benchmarks handle them only as bytes.
    for (int i = 0; i < 255 * 255; ++i)
        out.push_back(uint8_t(rng()));
    return out;
}

Bytes Packed(const Bytes& cells)
{
    qxl::BufferStream source, packed;
    source.setFrom(cells.data(), cells.size());
    packed.pack(&source);
    // Copies the result into a vector so that it outlives the local streams.
    return Bytes(packed.data, packed.data + packed.length);
}

void Pack(benchmark::State& state, const Bytes& cells)
{
    qxl::BufferStream source;
    source.setFrom(cells.data(), cells.size());
    long written = 0;
    for (auto _ : state) {
        // A new output stream per pass keeps passes independent; its setup and release count in
        // the measured time, whereas Compress reuses one buffer.
        qxl::BufferStream packed;
        written = packed.pack(&source);
        benchmark::DoNotOptimize(packed.data);
    }
    // All four benchmarks count the unpacked size, so their byte rates can be compared directly.
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(cells.size()));
    state.counters["out"] = double(written);
}

void Unpack(benchmark::State& state, const Bytes& cells)
{
    const Bytes block = Packed(cells);
    qxl::BufferStream packed;
    packed.setFrom(block.data(), block.size());
    for (auto _ : state) {
        // Rewinds so that each pass unpacks the block from its first byte; the packing itself was
        // done once, before the timed loop.
        packed.seek(0, 0);
        auto out = packed.unpack(long(block.size()));
        benchmark::DoNotOptimize(out->data);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(cells.size()));
    state.counters["out"] = double(cells.size());
}

#ifdef QX_HAVE_ZLIB
void Compress(benchmark::State& state, const Bytes& cells)
{
    Bytes out(compressBound(uLong(cells.size())));
    uLongf written = 0;
    for (auto _ : state) {
        // compress2 reads this as the buffer's capacity and overwrites it with the compressed
        // length, so it must be reset on each pass.
        written = uLongf(out.size());
        if (compress2(out.data(), &written, cells.data(), uLong(cells.size()), 6) != Z_OK)
            state.SkipWithError("compress2 failed");
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(cells.size()));
    state.counters["out"] = double(written);
}

void Uncompress(benchmark::State& state, const Bytes& cells)
{
    Bytes block(compressBound(uLong(cells.size())));
    uLongf blockSize = uLongf(block.size());
    compress2(block.data(), &blockSize, cells.data(), uLong(cells.size()), 6);
    Bytes out(cells.size());
    for (auto _ : state) {
        uLongf written = uLongf(out.size());
        if (uncompress(out.data(), &written, block.data(), blockSize) != Z_OK)
            state.SkipWithError("uncompress failed");
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(cells.size()));
    state.counters["out"] = double(cells.size());
}
#endif

}

int main(int argc, char** argv)
{
    const std::pair<std::string, Bytes> sets[] = {
        { "typical100x100", TypicalCells(100, 100) },
        { "random255x255", WorstCells() },
    };
    for (const auto& [name, cells] : sets) {
        // These names are also the keys for the mean lookups after the run, so both places must
        // change together.
        benchmark::RegisterBenchmark(("pack/" + name).c_str(), Pack, cells);
        benchmark::RegisterBenchmark(("unpack/" + name).c_str(), Unpack, cells);
#ifdef QX_HAVE_ZLIB
        benchmark::RegisterBenchmark(("compress2/" + name).c_str(), Compress, cells);
        benchmark::RegisterBenchmark(("uncompress/" + name).c_str(), Uncompress, cells);
#endif
    }

    RatioReporter reporter;
    if (!RunWithRatios(argc, argv, reporter))
        return 1;

    for (const auto& [name, cells] : sets) {
        std::printf("%s: %zu bytes, packed %zu", name.c_str(), cells.size(), Packed(cells).size());
#ifdef QX_HAVE_ZLIB
        const double pack = reporter.mean("pack/" + name), compress = reporter.mean("compress2/" + name);
        const double unpack = reporter.mean("unpack/" + name), uncompress = reporter.mean("uncompress/" + name);
        // Guards the divisions: without positive means for both zlib runs, only the sizes are
        // printed.
        if (compress > 0 && uncompress > 0)
            std::printf("; pack/compress2 %.2f, unpack/uncompress %.2f", pack / compress, unpack / uncompress);
#endif
        std::printf("\n");
    }
    return 0;
}
