// Start-up of Tesslar: the time from starting the `tesslar` process (beside
// this program, with the default tileset the build draws) to the first
// flush of its painted window, against a minimal Qt program that shows an
// empty QMainWindow with a menu bar (this program, started again with
// --reference-window). Both run under the offscreen platform with an empty
// home folder, each started as a whole process several times; the first
// flush is read from Qt's own painting log on standard error. After the run
// the ratio of the medians is printed; the goal is at most 2.0.

#include "ratioreporter.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QMainWindow>
#include <QMenuBar>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace {

const char ReferenceFlag[] = "--reference-window";
constexpr int Starts = 7;

std::map<std::string, std::vector<double>> Seconds;

// Seconds from start to the first flush of a painted top-level window; a
// negative number when the program never painted.
double TimeToFirstPaint(const QString& program, const QStringList& arguments, const QString& home)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("qt.widgets.painting=true"));
    env.insert(QStringLiteral("HOME"), home);
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/.config"));

    QProcess process;
    process.setProcessEnvironment(env);
    process.setProcessChannelMode(QProcess::SeparateChannels);
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setReadChannel(QProcess::StandardError);
    QElapsedTimer timer;
    timer.start();
    process.start(program, arguments);
    double seconds = -1;
    QByteArray pending;
    while (seconds < 0 && process.waitForReadyRead(30000)) {
        pending += process.readAllStandardError();
        int end;
        while ((end = pending.indexOf('\n')) >= 0) {
            const QByteArray line = pending.left(end);
            pending.remove(0, end + 1);
            if (line.startsWith("qt.widgets.painting: Flushing QRegion(")) {
                seconds = timer.nsecsElapsed() / 1e9;
                break;
            }
        }
    }
    process.kill();
    process.waitForFinished();
    return seconds;
}

void Start(benchmark::State& state, const std::string& name, const QString& program, const QStringList& arguments)
{
    QTemporaryDir home;
    std::vector<double>& times = Seconds[name];
    for (auto _ : state) {
        const double seconds = TimeToFirstPaint(program, arguments, home.path());
        if (seconds < 0) {
            state.SkipWithError("the program showed no painted window");
            return;
        }
        state.SetIterationTime(seconds);
        times.push_back(seconds);
    }
}

double Median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

int ReferenceWindow(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QMainWindow window;
    window.menuBar()->addMenu(QStringLiteral("&File"));
    window.resize(1024, 768);
    window.show();
    return app.exec();
}

}

int main(int argc, char* argv[])
{
    if (argc > 1 && std::strcmp(argv[1], ReferenceFlag) == 0)
        return ReferenceWindow(argc, argv);

    QCoreApplication app(argc, argv);
    const QString folder = QCoreApplication::applicationDirPath();
    const QString tesslar = folder + QStringLiteral("/tesslar");
    const QString self = QCoreApplication::applicationFilePath();
    benchmark::RegisterBenchmark("startup/reference", Start, "reference", self,
                                 QStringList(QString::fromLatin1(ReferenceFlag)))
        ->UseManualTime()
        ->Iterations(Starts)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("startup/tesslar", Start, "tesslar", tesslar, QStringList())
        ->UseManualTime()
        ->Iterations(Starts)
        ->Unit(benchmark::kMillisecond);

    RatioReporter reporter;
    if (!RunWithRatios(argc, argv, reporter))
        return 1;
    const double reference = Median(Seconds["reference"]);
    const double measured = Median(Seconds["tesslar"]);
    if (reference <= 0 || measured <= 0) {
        std::printf("start-up ratio: not measured\n");
        return 1;
    }
    std::printf("start-up median: tesslar %.1f ms, reference %.1f ms, ratio %.2f (goal: at most 2.0)\n",
                measured * 1e3, reference * 1e3, measured / reference);
    return 0;
}
