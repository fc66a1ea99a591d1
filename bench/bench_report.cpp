// The HTML report of a game of 200 maps (32 x 32 to 100 x 100 cells) drawn
// with the default tileset (32 pixels), per map, beside its reference in
// the same run: reading and drawing the same maps (Map::read and
// renderReport) without writing anything. Goal: report / reference at most
// 1.5. Then the PNG levels on a sample of the pictures (size against the
// default level's, and encoding time), and the peak memory of reporting one
// 255 x 255 map against the size of its picture (goal: at most 2.5).

#include "filebytes.h"
#include "filestream.h"
#include "map.h"
#include "prompts.h"
#include "qx2editorwidget.h"
#include "qx2etileset.h"
#include "tesslarmain.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImageWriter>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>
#include "ratioreporter.h"

namespace {

constexpr int MapCount = 200;
constexpr int SampleCount = 20;

// Answers the save dialog and keeps the boxes out of the way.
class BenchPrompts : public Prompts {
public:
    QString saveFileName(QWidget*, const QString&, const QString&, const QString&, const QString&) override { return reportPath; }
    void critical(QWidget*, const QString& title, const QString& text) override { failure(title, text); }
    void warning(QWidget*, const QString& title, const QString& text) override { failure(title, text); }
    void information(QWidget*, const QString&, const QString&) override { }

    QString reportPath;

private:
    static void failure(const QString& title, const QString& text)
    {
        std::fprintf(stderr, "%s: %s\n", qPrintable(title), qPrintable(text));
    }
};

// A map that looks like a level: walls around and in rows, water, fire,
// ice, items and a few monsters, so that the pictures compress as real
// ones do.
void FillCells(qx2::MapData& cells, uint32_t seed, bool sparse)
{
    using qx2::Tile;
    static const Tile::Type scattered[] = { Tile::Water, Tile::Fire, Tile::Ice, Tile::Gravel, Tile::ICQuib,
                                            Tile::RedKey, Tile::BlueDoor, Tile::Dirt, Tile::ForceE, Tile::Exit };
    uint32_t state = seed * 2654435761u + 1;
    auto next = [&state] {
        state = state * 1103515245u + 12345u;
        return (state >> 16) & 0x7FFF;
    };
    for (int y = 0; y < cells.height; ++y) {
        for (int x = 0; x < cells.width; ++x) {
            Tile& tile = cells.tileAt(x, y);
            const bool border = x == 0 || y == 0 || x == cells.width - 1 || y == cells.height - 1;
            const uint32_t roll = next() % 100;
            if (border || (y % 6 == 3 && roll < 70))
                tile.type = Tile::Wall;
            else if (sparse)
                tile.type = roll < 12 ? Tile::Wall : Tile::Floor;
            else if (roll < 12)
                tile.type = scattered[next() % 10];
            else if (roll == 12)
                tile.type = Tile::Walker;
        }
    }
}

QString WriteMap(const QString& path, int width, int height, uint32_t seed, bool sparse)
{
    qx2::MapRef map = qx2::MapRef::Adopt(new qx2::Map);
    map->title = "Bench map " + std::to_string(seed);
    map->mapData.resize(uint8_t(width), uint8_t(height));
    FillCells(map->mapData, seed, sparse);
    qxl::FileStream stream;
    if (!stream.open(path, qxl::FileStream::Write))
        return QString();
    map->write(&stream);
    stream.close();
    return path;
}

struct Game {
    QString script;
    QStringList maps;
};

// A sparse map holds walls and floor only: one byte a cell, so that even
// 255 x 255 cells fit the map file's packed field.
Game WriteGame(const QString& folder, const QString& name, int count, int firstSide, int lastSide, bool sparse)
{
    Game game;
    game.script = folder + "/" + name + ".q2g";
    QByteArray text = "game \"Bench\"\n";
    for (int n = 0; n < count; ++n) {
        const int side = count > 1 ? firstSide + n * (lastSide - firstSide) / (count - 1) : firstSide;
        // Not square, so width and height both vary.
        const int width = side;
        const int height = std::max(firstSide, side - (n % 3) * 7);
        const QString mapName = QStringLiteral("%1-%2.q2m").arg(name).arg(n);
        game.maps << WriteMap(folder + "/" + mapName, width, height, uint32_t(n), sparse);
        text += "map \"" + mapName.toUtf8() + "\"\n";
    }
    fixture::WriteAll(game.script, text);
    return game;
}

QImage RenderMap(const QString& path, QX2ETileset* tileset)
{
    qxl::FileStream stream;
    if (!stream.open(path, qxl::FileStream::Read))
        return QImage();
    qx2::MapRef map = qx2::MapRef::Adopt(new qx2::Map);
    map->read(&stream);
    QX2EditorWidget view;
    view.setTileset(tileset);
    view.setMap(map.get());
    return view.renderReport();
}

struct Setup {
    TesslarMain* window = nullptr;
    BenchPrompts* prompts = nullptr;
    QString folder;
    Game game;
};

void Report(benchmark::State& state, Setup* setup)
{
    if (!setup->window->loadScript(setup->game.script)) {
        state.SkipWithError("the game script did not load");
        return;
    }
    setup->prompts->reportPath = setup->folder + "/report.html";
    for (auto _ : state)
        setup->window->onReportAction();
    state.counters["maps"] = MapCount;
}

void ReadAndRender(benchmark::State& state, Setup* setup, QX2ETileset* tileset)
{
    for (auto _ : state) {
        for (const QString& path : setup->game.maps) {
            const QImage image = RenderMap(path, tileset);
            benchmark::DoNotOptimize(image.constBits());
        }
    }
    state.counters["maps"] = MapCount;
}

// Qt's PNG quality q stands for zlib level (100 - q) * 9 / 91; -1 is
// libpng's default level.
int QualityOfLevel(int level)
{
    return level < 0 ? -1 : 100 - (level * 91 + 8) / 9;
}

QByteArray Encode(const QImage& image, int quality)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "PNG");
    writer.setQuality(quality);
    writer.write(image);
    return bytes;
}

void EncodeLevel(benchmark::State& state, const std::vector<QImage>* images, qint64* bytes)
{
    const int quality = QualityOfLevel(int(state.range(0)));
    for (auto _ : state) {
        *bytes = 0;
        for (const QImage& image : *images)
            *bytes += Encode(image, quality).size();
    }
}

long StatusKilobytes(const char* field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith(field))
            return line.mid(int(strlen(field))).trimmed().split(' ').first().toLong();
    }
    return -1;
}

// Peak resident memory added by reporting one 255 x 255 map, against the
// picture's own size; the high-water mark is reset first.
void PeakMemory(Setup* setup)
{
    const Game big = WriteGame(setup->folder, QStringLiteral("big"), 1, 255, 255, true);
    if (!setup->window->loadScript(big.script)) {
        std::fprintf(stderr, "the 255 x 255 game did not load\n");
        return;
    }
    setup->prompts->reportPath = setup->folder + "/big.html";
    QFile reset(QStringLiteral("/proc/self/clear_refs"));
    if (!reset.open(QIODevice::WriteOnly) || reset.write("5") != 1) {
        std::fprintf(stderr, "cannot reset the peak memory mark\n");
        return;
    }
    reset.close();
    const long before = StatusKilobytes("VmRSS:");
    setup->window->onReportAction();
    const long peak = StatusKilobytes("VmHWM:");
    const QImage picture(setup->folder + "/big_mapimg/map1.png");
    const double pictureBytes = double(picture.width()) * picture.height() * 4;
    std::printf("peak memory of a 255x255 report: %.1f MB over %.1f MB before; picture %dx%d = %.1f MB; "
                "peak / picture %.2f (goal at most 2.5)\n",
                (peak - before) / 1024.0, before / 1024.0, picture.width(), picture.height(),
                pictureBytes / 1048576.0, (peak - before) * 1024.0 / pictureBytes);
}

}

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The window reads and may write its settings: keep them out of the
    // user's own.
    QTemporaryDir home;
    qputenv("HOME", home.path().toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", (home.path() + "/.config").toLocal8Bit());
    QApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("Quarnex"));
    QCoreApplication::setApplicationName(QStringLiteral("Tesslar"));

    BenchPrompts prompts;
    Prompts::Install(&prompts);
    TesslarMain window;
    QX2ETileset* tileset = nullptr;
    for (QX2ETileset* candidate : window.findChildren<QX2ETileset*>()) {
        if (candidate->filename == QLatin1String("QX2.tis"))
            tileset = candidate;
    }
    if (!tileset) {
        std::fprintf(stderr, "the default tileset was not found\n");
        return 1;
    }
    window.loadTileset(tileset);

    QTemporaryDir folder;
    Setup setup { &window, &prompts, folder.path(), WriteGame(folder.path(), QStringLiteral("game"), MapCount, 32, 100, false) };

    std::vector<QImage> sample;
    for (int n = 0; n < MapCount; n += MapCount / SampleCount)
        sample.push_back(RenderMap(setup.game.maps[n], tileset));
    // Once before measuring, so that the first level measured pays no
    // start-up cost of the encoder.
    Encode(sample.front(), -1);
    const int levels[] = { -1, 0, 1, 2, 3, 4, 5, 6, 9 };
    std::vector<qint64> sizes(std::size(levels));

    benchmark::RegisterBenchmark("report/200maps", Report, &setup)->Unit(benchmark::kMillisecond)->Iterations(1);
    benchmark::RegisterBenchmark("readRender/200maps", ReadAndRender, &setup, tileset)
        ->Unit(benchmark::kMillisecond)
        ->Iterations(1);
    for (size_t n = 0; n < std::size(levels); ++n) {
        benchmark::RegisterBenchmark("png/level", EncodeLevel, &sample, &sizes[n])
            ->Arg(levels[n])
            ->Unit(benchmark::kMillisecond)
            ->Iterations(1);
    }

    RatioReporter reporter;
    if (!RunWithRatios(argc, argv, reporter))
        return 1;

    const double report = reporter.mean("report/200maps/iterations:1");
    const double reference = reporter.mean("readRender/200maps/iterations:1");
    if (report > 0 && reference > 0) {
        std::printf("report %.2f ms per map, read and render %.2f ms per map: report / reference %.2f "
                    "(goal at most 1.5)\n",
                    report / MapCount, reference / MapCount, report / reference);
    }
    const double defaultTime = reporter.mean("png/level/-1/iterations:1");
    for (size_t n = 0; n < std::size(levels); ++n) {
        const double time = reporter.mean("png/level/" + std::to_string(levels[n]) + "/iterations:1");
        if (time > 0 && sizes[0] > 0 && defaultTime > 0) {
            std::printf("png level %2d (quality %3d): size / default %.3f, time / default %.3f\n", levels[n],
                        QualityOfLevel(levels[n]), double(sizes[n]) / sizes[0], time / defaultTime);
        }
    }
    PeakMemory(&setup);
    Prompts::Install(nullptr);
    return 0;
}
