// Processes killed (SIGKILL) in the middle of saving, at every step that changes a file of a
// save and at random ones: the next start reads both save files as of the same save.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "infra/data/GameVars.h"
#include "interfaces/GameDataAir.h"
#include "platform/runtime/FileBatch.h"
#include "platform/runtime/FileStore.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/Singleton.h"

namespace {

namespace fs = std::filesystem;

constexpr int kSavesPerRun = 6;
constexpr const char* kCounter = "game_var_play_time_ms";

// The step of the run at which the process kills itself; 0: never.
std::atomic<int> killAtStep{0};
std::atomic<int> stepsTaken{0};

void countStep() {
    if (++stepsTaken == killAtStep.load()) ::raise(SIGKILL);
}

// One start of the game's saving: takes what the last one left, then saves kSavesPerRun
// times, each save numbered in both files. With flushEach, every save is written before the
// next is asked for; otherwise they queue up and join.
[[noreturn]] void runSaves(const fs::path& folder, int killAt, bool flushEach) {
    platform::setLogSink([](std::string_view) {});
    platform::FileStore::instance().setStorageDir(folder.string());
    GameDataAir& data = GameDataAir::instance();
    data.init(nullptr);
    data.loadGameVars();
    data.loadGameState();
    if (!data.gameState_xml().document_element()) {
        data.gameVars_obj() = {{"perInstall", {{"game_var_version", "1"}}},
                               {"perSession", {{kCounter, 0}}}};
        data.gameState_xml().load_string("<gameState><hints/><scenes save=\"0\"/></gameState>");
    }
    const int first = GameVars::instance().getInt(kCounter) + 1;
    killAtStep = killAt;
    platform::FileStore::setStepHook(&countStep);
    for (int save = first; save < first + kSavesPerRun; ++save) {
        GameVars::instance().setVar(kCounter, static_cast<double>(save));
        data.gameState_xml().child("gameState").child("scenes").attribute("save") = save;
        data.saveGameData();
        if (flushEach) data.finishSaves();
    }
    data.finishSaves();
    ::_exit(0);
}

struct Start {
    bool bothFiles = false;
    bool damaged = false;
    int varsSave = -1;
    int treeSave = -1;
    std::vector<std::string> leftOver;  // files of the folder besides the two save files
};

// A start in this process, as the boot reads the saves.
Start startOn(const fs::path& folder) {
    platform::Singletons::resetForTests();
    platform::setLogSink([](std::string_view) {});
    platform::FileStore::instance().setStorageDir(folder.string());
    GameDataAir& data = GameDataAir::instance();
    data.init(nullptr);
    Start start;
    start.bothFiles = fs::exists(folder / GameDataAir::GAME_VARS_FILE) &&
                      fs::exists(folder / GameDataAir::GAME_STATE_FILE);
    const nlohmann::json& vars = data.loadGameVars();
    data.loadGameState();
    start.damaged = data.gameVarsDamaged() || data.gameStateDamaged();
    if (vars.is_object()) start.varsSave = vars["perSession"].value(kCounter, -1);
    start.treeSave =
        data.gameState_xml().child("gameState").child("scenes").attribute("save").as_int(-1);
    for (const auto& entry : fs::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        if (name != GameDataAir::GAME_VARS_FILE && name != GameDataAir::GAME_STATE_FILE) {
            start.leftOver.push_back(name);
        }
    }
    platform::Singletons::resetForTests();
    platform::setLogSink({});
    return start;
}

// Runs the saves in a child process; true when it was killed as asked (or, with killAt 0,
// ended by itself).
bool runChild(const fs::path& folder, int killAt, bool flushEach) {
    platform::Singletons::resetForTests();  // nothing of this process runs in the child
    const pid_t child = ::fork();
    if (child == 0) runSaves(folder, killAt, flushEach);
    int status = 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (::waitpid(child, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            ::kill(child, SIGKILL);
            ::waitpid(child, &status, 0);
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    if (killAt == 0) return WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
}

class SaveKillTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "save_kill_XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        folder = pattern;
    }
    void TearDown() override {
        platform::FileStore::setStepHook(nullptr);
        platform::Singletons::resetForTests();
        std::error_code ec;
        fs::remove_all(folder, ec);
    }
    fs::path folder;
};

TEST_F(SaveKillTest, EveryStartAfterAKillReadsBothFilesOfOneSave) {
    // A run that nothing stops saves them all.
    ASSERT_TRUE(runChild(folder, 0, true));
    const Start clean = startOn(folder);
    ASSERT_EQ(clean.varsSave, kSavesPerRun);
    ASSERT_EQ(clean.treeSave, kSavesPerRun);
    fs::remove_all(folder);
    fs::create_directories(folder);

    // Every step of the first saves of a run, one save written after the other; then random
    // steps while the saves queue up and join.
    std::vector<int> killPoints;
    const int perSave = 16;  // more steps than a save of two files takes
    for (int step = 1; step <= 3 * perSave; ++step) killPoints.push_back(step);
    std::mt19937 random(20270101);
    const int chosen = static_cast<int>(killPoints.size());
    for (int i = 0; i < 60; ++i) {
        killPoints.push_back(std::uniform_int_distribution<int>(1, 3 * perSave)(random));
    }

    int kills = 0, survivingPairs = 0, disagreeing = 0, lastSave = 0;
    for (std::size_t i = 0; i < killPoints.size(); ++i) {
        SCOPED_TRACE("kill " + std::to_string(i) + " at step " + std::to_string(killPoints[i]));
        const bool flushEach = static_cast<int>(i) < chosen;
        if (!runChild(folder, killPoints[i], flushEach)) {
            // Past the last step of the run: it ended by itself.
            continue;
        }
        ++kills;
        const Start start = startOn(folder);
        EXPECT_FALSE(start.damaged);
        EXPECT_TRUE(start.leftOver.empty()) << start.leftOver.front();
        if (!start.bothFiles) continue;  // killed before the first save of the folder
        ++survivingPairs;
        if (start.varsSave != start.treeSave) ++disagreeing;
        EXPECT_EQ(start.varsSave, start.treeSave);
        // A save once read is never lost by a later kill.
        EXPECT_GE(start.treeSave, lastSave);
        lastSave = start.treeSave;
    }
    std::printf("kills %d, surviving pairs %d, pairs that disagree %d\n", kills, survivingPairs,
                disagreeing);
    RecordProperty("kills", kills);
    RecordProperty("surviving_pairs", survivingPairs);
    RecordProperty("disagreeing_pairs", disagreeing);
    EXPECT_GE(kills, chosen);
    EXPECT_EQ(disagreeing, 0);
}

}  // namespace
