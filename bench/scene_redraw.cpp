// The game in a real window under Xvfb (1024 x 600, Mesa's software GL, dummy audio), as a
// player runs it: 10 seconds of the first demo scene, idle (the villager snores, once the
// intro's message bar has gone) and with the message bar talking (the villager tapped every four
// seconds), each played with only the changed parts drawn and again with --full-redraw, in
// repetitions interleaved at random. Reads the process's CPU time over the ten seconds and its
// resident size at their end; prints the medians of the repetitions:
//   figure: scene_cpu_s_per_10s         CPU seconds of the idle scene
//   figure: scene_rss_mb                its resident MiB
//   figure: scene_cpu_vs_full_redraw    its CPU over the same play with full redraws
// and the same three for the talking scene, with the suffix _talking.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "bench/BenchSupport.h"
#include "tests/support/ChildProcess.h"

namespace {

namespace fs = std::filesystem;
using test_support::ChildProcess;

enum Play { Idle = 0, Talking = 1 };

constexpr int kRepetitions = 5;
constexpr double kMeasureSeconds = 10;  // the span measured
// Talking: after play starts, the taps on the villager have taken over the message bar.
constexpr double kTalkingSettleSeconds = 8;
// Idle: after the intro's message bar has reported its end, its line's exit and the fade of its
// background (half a second).
constexpr double kIdleSettleSeconds = 1;
// Generous deadlines for what the game shows, on a loaded machine.
constexpr double kPlayDeadlineSeconds = 120;
constexpr double kIntroDeadlineSeconds = 60;

struct Result {
    double cpu;
    double rss;
};
std::map<std::pair<int, bool>, std::vector<Result>> results;  // (play, full redraw)
std::string displayName;
fs::path work;

// The boot tap and play; while talking, the villager every 240 frames (four seconds).
std::string scriptFor(Play play) {
    std::string script = "300 tap 256 192\n450 tap 256 192\n";
    if (play == Talking) {
        for (int frame = 700; frame < 6000; frame += 240) {
            script += std::to_string(frame) + " tap 184 246\n";
        }
    }
    return script;
}

void BM_Scene(benchmark::State& state) {
    const Play play = static_cast<Play>(state.range(0));
    const bool fullRedraw = state.range(1) != 0;
    for (auto _ : state) {
        const fs::path run = work / (std::to_string(play) + (fullRedraw ? "-full" : "-parts"));
        fs::remove_all(run);
        fs::create_directories(run / "save");
        std::ofstream(run / "script.txt") << scriptFor(play);
        std::vector<std::string> argv = {ADVENTURE_EXECUTABLE,
                                         "--data",
                                         ADVENTURE_SOURCE_DATA,
                                         "--save-dir",
                                         (run / "save").string(),
                                         "--size",
                                         "1024x600",
                                         "--script",
                                         (run / "script.txt").string(),
                                         "--keep-running-unfocused"};
        if (fullRedraw) argv.push_back("--full-redraw");
        ChildProcess game(
            argv, (run / "game.log").string(),
            {"DISPLAY=" + displayName, "SDL_VIDEODRIVER=x11", "SDL_AUDIODRIVER=dummy"});
        if (!game.waitForLog("GAME STATE PLAY", kPlayDeadlineSeconds)) {
            state.SkipWithError("the game never reached its first scene");
            return;
        }
        if (play == Idle && !game.waitForLog("message bar hidden", kIntroDeadlineSeconds)) {
            state.SkipWithError("the intro's message bar never went");
            return;
        }
        std::this_thread::sleep_for(std::chrono::duration<double>(
            play == Idle ? kIdleSettleSeconds : kTalkingSettleSeconds));
        const double cpu0 = game.cpuSeconds();
        std::this_thread::sleep_for(std::chrono::duration<double>(kMeasureSeconds));
        const double cpu1 = game.cpuSeconds();
        Result r{(cpu1 - cpu0) * 10 / kMeasureSeconds, game.residentMb()};
        game.stop();
        if (cpu0 < 0 || cpu1 < 0 || r.rss < 0) {
            state.SkipWithError("the game's CPU time or resident size could not be read");
            return;
        }
        results[{play, fullRedraw}].push_back(r);
        state.SetIterationTime(r.cpu);
        state.counters["cpu_s_per_10s"] = r.cpu;
        state.counters["rss_mb"] = r.rss;
    }
}

BENCHMARK(BM_Scene)
    ->ArgNames({"talking", "full_redraw"})
    ->Args({Idle, 0})
    ->Args({Idle, 1})
    ->Args({Talking, 0})
    ->Args({Talking, 1})
    ->Iterations(1)
    ->Repetitions(kRepetitions)
    ->UseManualTime()
    ->Unit(benchmark::kSecond);

// The medians of the repetitions of one play, drawn one way; zero when none was measured.
Result medianOf(Play play, bool fullRedraw) {
    std::vector<double> cpu, rss;
    for (const Result& r : results[{play, fullRedraw}]) {
        cpu.push_back(r.cpu);
        rss.push_back(r.rss);
    }
    return {bench_support::median(cpu), bench_support::median(rss)};
}

void printFigures(Play play, const char* suffix) {
    const Result parts = medianOf(play, false);
    const Result full = medianOf(play, true);
    if (parts.cpu <= 0) return;
    const std::string s = suffix;
    bench_support::printFigure(("scene_cpu_s_per_10s" + s).c_str(), parts.cpu, 3);
    bench_support::printFigure(("scene_rss_mb" + s).c_str(), parts.rss, 1);
    if (full.cpu > 0) {
        bench_support::printFigure(("scene_cpu_vs_full_redraw" + s).c_str(), parts.cpu / full.cpu,
                                   3);
    }
}

}  // namespace

int main(int argc, char** argv) {
    work = fs::temp_directory_path() / ("bench-scene-redraw-" + std::to_string(getpid()));
    fs::create_directories(work);
    const int display = 190 + getpid() % 100;
    displayName = ":" + std::to_string(display);
    ChildProcess xvfb({"Xvfb", displayName, "-screen", "0", "1024x600x24", "-nolisten", "tcp"},
                      (work / "xvfb.log").string());
    const std::string socket = "/tmp/.X11-unix/X" + std::to_string(display);
    for (int i = 0; i < 200 && !fs::exists(socket) && xvfb.running(); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    if (!fs::exists(socket)) {
        std::fprintf(stderr, "Xvfb did not start: %s\n", xvfb.log().c_str());
        return 1;
    }
    bench_support::initializeInterleaved(argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    printFigures(Idle, "");
    printFigures(Talking, "_talking");
    benchmark::Shutdown();
    xvfb.stop();
    fs::remove_all(work);
    return 0;
}
