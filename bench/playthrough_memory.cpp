// The peak resident size of the game played headless through every demo scene: the walkthrough
// of the end-to-end tests (tests/e2e/walkthrough.txt), each part between two restarts run as the
// executable with --script on one save folder, so that play goes on where it stopped. Prints
//   figure: playthrough_peak_rss_mb    the largest peak resident MiB of the parts
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "bench/BenchSupport.h"
#include "tests/support/ChildProcess.h"

namespace {

namespace fs = std::filesystem;

// One part of the walkthrough: its input lines as a --script, and its last frame.
struct Part {
    std::string script;
    long long lastFrame = 0;
};

std::vector<Part> walkthroughParts() {
    std::ifstream in(fs::path(ADVENTURE_SOURCE_DATA).parent_path() / "tests/e2e/walkthrough.txt");
    std::vector<Part> parts(1);
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream words(line);
        long long frame = 0;
        std::string verb;
        if (line.empty() || line[0] == '#' || !(words >> frame >> verb)) continue;
        if (verb == "restart") {
            parts.back().lastFrame = std::max(parts.back().lastFrame, frame);
            parts.emplace_back();
            continue;
        }
        if (verb == "check") continue;
        parts.back().script += line + "\n";
        parts.back().lastFrame = std::max(parts.back().lastFrame, frame);
    }
    return parts;
}

double peakMb = 0;

void BM_Playthrough(benchmark::State& state) {
    const fs::path work =
        fs::temp_directory_path() / ("bench-playthrough-" + std::to_string(getpid()));
    const std::vector<Part> parts = walkthroughParts();
    if (parts.size() < 2) {
        state.SkipWithError("the walkthrough was not read");
        return;
    }
    for (auto _ : state) {
        fs::remove_all(work);
        fs::create_directories(work / "save");
        double peak = 0;
        for (std::size_t i = 0; i < parts.size(); ++i) {
            const fs::path script = work / ("part" + std::to_string(i) + ".txt");
            std::ofstream(script) << parts[i].script;
            test_support::ChildProcess game(
                {ADVENTURE_EXECUTABLE, "--headless", "--data", ADVENTURE_SOURCE_DATA, "--save-dir",
                 (work / "save").string(), "--script", script.string(), "--frames",
                 std::to_string(parts[i].lastFrame + 120)},
                (work / ("part" + std::to_string(i) + ".log")).string(), {"SDL_AUDIODRIVER=dummy"});
            const double partPeak = game.waitForEnd(1200);
            if (partPeak < 0) {
                state.SkipWithError("a part of the walkthrough did not end");
                return;
            }
            state.counters["part" + std::to_string(i) + "_peak_mb"] = partPeak;
            peak = std::max(peak, partPeak);
        }
        peakMb = peak;
    }
    fs::remove_all(work);
}

BENCHMARK(BM_Playthrough)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    if (peakMb > 0) bench_support::printFigure("playthrough_peak_rss_mb", peakMb, 1);
    benchmark::Shutdown();
    return 0;
}
