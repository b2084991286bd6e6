// The main thread's time per save of the game (both save files, the demo's shipped tree and
// variables), while another process writes to the same disk and syncs what it writes. Ends with
// the line "figure: save_main_thread_ms VALUE": the 99th percentile of the main thread's
// milliseconds per save, held against its goal of 2 ms. Its baseline, measured alongside: the
// same two files written on the main thread, as one batch, the way a save that waits for the
// disk would take them.

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "bench/BenchSupport.h"
#include "infra/data/GameVars.h"
#include "interfaces/GameDataAir.h"
#include "platform/runtime/FileBatch.h"
#include "platform/runtime/FileStore.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/Singleton.h"

namespace {

namespace fs = std::filesystem;
constexpr double kGoalMs = 2;
constexpr int kSaves = 150;
constexpr auto kFrame = std::chrono::microseconds(16667);

std::string readAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Another program on the same disk: writes 1 MiB blocks and syncs each, until it is stopped.
pid_t startDiskLoad(const fs::path& folder) {
    const pid_t pid = ::fork();
    if (pid != 0) return pid;
    const std::string path = (folder / "load.bin").string();
    std::vector<char> block(1 << 20, 'x');
    for (int round = 0;; ++round) {
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (fd < 0) ::_exit(1);
        for (int i = 0; i < 16; ++i) {
            if (::write(fd, block.data(), block.size()) < 0) ::_exit(1);
            ::fsync(fd);
        }
        ::close(fd);
    }
}

std::vector<double> mainThreadMs;
std::vector<double> baselineMs;

double msSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
        .count();
}

void BM_SaveUnderDiskLoad(benchmark::State& state) {
    std::string pattern = (fs::temp_directory_path() / "save_bench_XXXXXX").string();
    if (!::mkdtemp(pattern.data())) {
        state.SkipWithError("no temporary folder");
        return;
    }
    const fs::path folder = pattern;
    platform::setLogSink([](std::string_view) {});
    platform::FileStore::instance().setStorageDir((folder / "saves").string());
    GameDataAir& data = GameDataAir::instance();
    data.gameVars_obj() =
        nlohmann::json::parse(readAll(ADVENTURE_SOURCE_DATA "/game_data/gameVars.json"));
    data.gameState_xml().load_string(
        readAll(ADVENTURE_SOURCE_DATA "/game_data/gameState.xml").c_str());
    GameDataAir::setGameVars(data.gameVars_obj()["perInstall"]);
    GameDataAir::setGameVars(data.gameVars_obj()["perSession"]);
    const pid_t load = startDiskLoad(folder);
    const fs::path baselineFolder = folder / "baseline";
    fs::create_directories(baselineFolder);

    for (auto _ : state) {
        for (int i = 0; i < kSaves; ++i) {
            GameVars::instance().setVar("game_var_play_time", static_cast<double>(i));
            const auto start = std::chrono::steady_clock::now();
            data.saveGameData();
            mainThreadMs.push_back(msSince(start));
            std::this_thread::sleep_until(start + kFrame);

            std::ostringstream tree;
            data.gameState_xml().save(tree, "  ",
                                      pugi::format_indent | pugi::format_no_declaration);
            const auto baselineStart = std::chrono::steady_clock::now();
            platform::FileBatch::write(baselineFolder.string(),
                                       {{GameDataAir::GAME_VARS_FILE, data.gameVars_obj().dump()},
                                        {GameDataAir::GAME_STATE_FILE, tree.str()}});
            baselineMs.push_back(msSince(baselineStart));
            std::this_thread::sleep_until(baselineStart + kFrame);
        }
    }

    ::kill(load, SIGKILL);
    ::waitpid(load, nullptr, 0);
    platform::Singletons::resetForTests();  // the last queued save is written before this returns
    platform::setLogSink({});
    std::error_code ec;
    fs::remove_all(folder, ec);
}
BENCHMARK(BM_SaveUnderDiskLoad)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

double percentile(std::vector<double> v, double p) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    const auto index = static_cast<std::size_t>(std::ceil(p * static_cast<double>(v.size()))) - 1;
    return v[std::min(index, v.size() - 1)];
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    const double p99 = percentile(mainThreadMs, 0.99);
    std::printf("baseline, written on the main thread: median %.3f ms, p99 %.3f ms (%zu saves)\n",
                bench_support::median(baselineMs), percentile(baselineMs, 0.99), baselineMs.size());
    std::printf(
        "main thread per save: median %.3f ms, p99 %.3f ms, max %.3f ms (%zu saves)\n",
        bench_support::median(mainThreadMs), p99,
        mainThreadMs.empty() ? 0.0 : *std::max_element(mainThreadMs.begin(), mainThreadMs.end()),
        mainThreadMs.size());
    std::printf("goal: at most %.1f ms\n", kGoalMs);
    bench_support::printFigure("save_main_thread_ms", p99, 3);
    return 0;
}
