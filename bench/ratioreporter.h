#pragma once

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <unistd.h>
#include <vector>

// Keeps the mean real time of every benchmark, so that main can print the
// ratios of a measurement to its reference from the same run.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    RatioReporter() : ConsoleReporter(isatty(fileno(stdout)) ? OO_Defaults : OO_Tabular) { }

    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs) {
            if (run.run_type != Run::RT_Iteration || run.error_occurred)
                continue;
            Sum& sum = times[run.benchmark_name()];
            sum.total += run.GetAdjustedRealTime();
            ++sum.count;
        }
        ConsoleReporter::ReportRuns(runs);
    }

    double mean(const std::string& name) const
    {
        const auto found = times.find(name);
        return found == times.end() ? 0 : found->second.total / found->second.count;
    }

private:
    struct Sum {
        double total = 0;
        int count = 0;
    };
    std::map<std::string, Sum> times;
};

// Runs the registered benchmarks through the reporter; false when the
// command line holds arguments the library does not know.
inline bool RunWithRatios(int& argc, char** argv, RatioReporter& reporter)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return false;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return true;
}
