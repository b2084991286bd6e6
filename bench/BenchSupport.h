#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

// What the benchmarks that hold one side against another share: the settings of a side, the
// interleaved run that keeps the CPU time of every repetition, and the printed figure.
namespace bench_support {

// A side measured in process CPU time (which counts worker threads too and is less moved than
// wall time by other load on the machine), in `repetitions` repetitions of at least 0.5 s.
// For BENCHMARK(...)->Apply(bench_support::cpuTimed<benchmark::kMillisecond, 9>).
template <benchmark::TimeUnit unit, int repetitions>
void cpuTimed(benchmark::internal::Benchmark* side) {
    side->Unit(unit)->MinTime(0.5)->Repetitions(repetitions)->MeasureProcessCPUTime();
}

// A side measured in wall time, for work that the program spreads over worker threads: the time
// a player waits is what counts there, and the CPU time of all threads would charge it for the
// threads it uses to wait less.
template <benchmark::TimeUnit unit, int repetitions>
void wallTimed(benchmark::internal::Benchmark* side) {
    side->Unit(unit)->MinTime(0.5)->Repetitions(repetitions)->UseRealTime();
}

inline double median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

// The times of the repetitions of the two sides (CPU or wall, as the sides were measured).
struct SideTimes {
    std::vector<double> marked;  // the benchmarks whose name holds the marker
    std::vector<double> others;
};

enum class Clock { Cpu, Wall };

// Reads the command line, with the repetitions of all benchmarks to be run interleaved at
// random, so that every side sees the same load over time.
inline void initializeInterleaved(int argc, char** argv) {
    std::vector<char*> args(argv, argv + argc);
    std::string interleave = "--benchmark_enable_random_interleaving=true";
    args.push_back(interleave.data());
    int count = static_cast<int>(args.size());
    benchmark::Initialize(&count, args.data());
}

// Runs the benchmarks of the command line with their repetitions interleaved; the console report
// is printed as usual.
inline SideTimes runInterleaved(int argc, char** argv, std::string marker,
                                Clock clock = Clock::Cpu) {
    class SideReporter : public benchmark::ConsoleReporter {
    public:
        // Without colours: their escape codes would also lead the figure line printed after.
        SideReporter(std::string marker, Clock clock)
            : ConsoleReporter(OO_Tabular), marker_(std::move(marker)), clock_(clock) {}
        void ReportRuns(const std::vector<Run>& runs) override {
            for (const Run& run : runs) {
                if (run.run_type != Run::RT_Iteration || run.iterations == 0) continue;
                bool isMarked = run.benchmark_name().find(marker_) != std::string::npos;
                double t =
                    clock_ == Clock::Cpu ? run.GetAdjustedCPUTime() : run.GetAdjustedRealTime();
                (isMarked ? times.marked : times.others).push_back(t);
            }
            ConsoleReporter::ReportRuns(runs);
        }
        SideTimes times;

    private:
        std::string marker_;
        Clock clock_;
    };

    initializeInterleaved(argc, argv);
    SideReporter reporter(std::move(marker), clock);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    return std::move(reporter.times);
}

// Prints "figure: NAME VALUE" with the given number of decimals.
inline void printFigure(const char* name, double value, int decimals) {
    std::printf("figure: %s %.*f\n", name, decimals, value);
}

// The figure of the marked side over the other, medians of their repetitions; nothing when a
// side was not measured.
inline void printRatioFigure(const char* name, const SideTimes& times) {
    double marked = median(times.marked);
    double others = median(times.others);
    if (marked > 0 && others > 0) printFigure(name, marked / others, 3);
}

}  // namespace bench_support
