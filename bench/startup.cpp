// From the program's start to the start prompt shown, headless (window, stage, boot screen,
// configuration, every asset folder, the offline backend's answer, restoring the save), next to
// the bare time to read and decode the same files, in one run; prints
// "figure: startup_vs_bare <startup / bare>".
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>
#include <pugixml.hpp>
#include <string>
#include <vector>

#include "GameLogic.h"
#include "Main.h"
#include "core/GameEngine.h"
#include "game_states/GameStateInit.h"
#include "infra/data/GameVars.h"
#include "infra/managers/LocaleManager.h"
#include "infra/managers/SoundManager.h"
#include "infra/statesStar/GameStateMachine.h"
#include "interfaces/GameAssetsAir.h"
#include "interfaces/GameDataAir.h"
#include "interfaces/InterfaceFactory.h"
#include "platform/media/Sound.h"
#include "platform/runtime/FileStore.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/Singleton.h"
#include "platform/sdl/SdlApp.h"
#include "platform/sdl/SdlImageDecoder.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// One entry per completed pass; main takes the medians once both benchmarks have run. A list stays
// empty if its benchmark was filtered out or failed on its first pass.
std::vector<double> startupMs;
std::vector<double> bareMs;

double msSince(Clock::time_point t0) {
    return std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
}

// Deletes what an earlier pass left, so no start restores a save written by the one before.
// Callers run it before reading the clock.
std::string freshSaveDir() {
    fs::path dir = fs::temp_directory_path() / "bench-startup-save";
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir.string();
}

// Tests the chain link by link, so it can be asked before the application exists. The cast gives
// null for a missing state as for one of another type; both count as not shown.
bool promptShown() {
    Main* main = Main::application();
    if (!main || !main->gameLogic() || !main->gameLogic()->gameStateMachine()) return false;
    auto* boot =
        dynamic_cast<game_states::GameStateInit*>(main->gameLogic()->gameStateMachine()->state());
    return boot && boot->isStarted();
}

void BM_StartupToPrompt(benchmark::State& state) {
    for (auto _ : state) {
        platform::SdlApp::Options options;
        options.dataDir = ADVENTURE_SOURCE_DATA;
        options.saveDir = freshSaveDir();
        options.headless = true;
        const auto t0 = Clock::now();
        auto app = platform::SdlApp::create(options, [](platform::SdlApp& a) {
            Main::start({a.stagePtr(), 1024, 600, {}});
        });
        if (!app) {
            state.SkipWithError("no headless window");
            return;
        }
        // The limit of 20000 steps turns a start that never reaches the prompt into an error
        // instead of an endless loop.
        for (int i = 0; i < 20000 && !promptShown(); ++i) app->step(1);
        const double ms = msSince(t0);
        if (!promptShown()) {
            state.SkipWithError("the start prompt never showed");
            return;
        }
        // Manual times are given in seconds: 250 ms goes in as 0.25.
        state.SetIterationTime(ms / 1000);
        startupMs.push_back(ms);
        state.PauseTiming();
        // Main was started on the app's stage, so it is released before the app. The singletons
        // are reset last, so the next pass has to build them again.
        Main::Instance::reset();
        app.reset();
        platform::Singletons::resetForTests();
        state.ResumeTiming();
    }
}

// Every file of the boot's lists: files as they stand, folders with everything under them.
std::vector<fs::path> bootFiles() {
    std::vector<fs::path> files;
    std::vector<GameAssetsAir::Entry> entries = GameAssetsAir::configEntries();
    for (const auto& e : GameAssetsAir::assetEntries()) entries.push_back(e);
    for (const auto& e : entries) {
        fs::path p = fs::path(ADVENTURE_SOURCE_DATA) / e.path;
        if (fs::is_directory(p)) {
            for (const auto& f : fs::recursive_directory_iterator(p)) {
                if (f.is_regular_file()) files.push_back(f.path());
            }
        } else if (fs::exists(p)) {
            files.push_back(p);
        }
    }
    // Directory iteration has no set order; sorting fixes the reading order from run to run.
    std::sort(files.begin(), files.end());
    return files;
}

void BM_BareReadAndDecode(benchmark::State& state) {
    // The window layer only for the audio device that sounds decode with; not timed.
    platform::SdlApp::Options options;
    options.dataDir = ADVENTURE_SOURCE_DATA;
    options.saveDir = freshSaveDir();
    options.headless = true;
    auto app = platform::SdlApp::create(options, {});
    if (!app) {
        state.SkipWithError("no headless window");
        return;
    }
    // Listed once before the loop, so walking the folders is not part of the bare time.
    const std::vector<fs::path> files = bootFiles();
    for (auto _ : state) {
        const auto t0 = Clock::now();
        std::size_t decoded = 0;
        for (const fs::path& path : files) {
            auto bytes = platform::FileStore::readFile(path.string());
            if (!bytes) continue;
            // A file with an extension not named below is still read, so it adds its reading time
            // but no decoding.
            const std::string ext = path.extension().string();
            if (ext == ".png" || ext == ".jpg") {
                decoded += platform::SdlImageDecoder::decodeImage(*bytes).has_value();
            } else if (ext == ".xml" || ext == ".fnt") {
                pugi::xml_document doc;
                decoded += static_cast<bool>(doc.load_buffer(bytes->data(), bytes->size()));
            } else if (ext == ".json") {
                decoded += !nlohmann::json::parse(*bytes, nullptr, false).is_discarded();
            } else if (ext == ".ogg" || ext == ".wav" || ext == ".mp3") {
                decoded += platform::Sound::fromBytes(*bytes) != nullptr;
            }
        }
        // The count exists for this call: it keeps the compiler from dropping decodes whose
        // results are thrown away.
        benchmark::DoNotOptimize(decoded);
        const double ms = msSince(t0);
        state.SetIterationTime(ms / 1000);
        bareMs.push_back(ms);
    }
    app.reset();
}

BENCHMARK(BM_StartupToPrompt)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_BareReadAndDecode)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

// Sorts its own copy. Five values give the third smallest (index 2), four the upper of the middle
// two; an empty list gives 0, which main takes as no result.
double median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}
}  // namespace

int main(int argc, char** argv) {
    // SDL picks its drivers when it is initialised, so these must be set before a benchmark
    // creates the window layer; the 1 overrides values from the caller's environment.
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    platform::setLogSink([](std::string_view) {});
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    const double startup = median(startupMs);
    const double bare = median(bareMs);
    // Without both medians there is no figure, which also avoids dividing by zero. Medians of 900
    // and 600 ms print 1.500.
    if (startup > 0 && bare > 0) std::printf("figure: startup_vs_bare %.3f\n", startup / bare);
    benchmark::Shutdown();
    return 0;
}
