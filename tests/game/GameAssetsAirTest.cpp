/*
 * Checks which files GameAssetsAir queues on an AssetManager and under which names they can be
 * fetched afterwards. Each test writes a small install tree into its own temporary folder, lets
 * GameAssetsAir enqueue from it, and steps a headless host until the queue has loaded. FileStore,
 * the clocks and the log sink are process-wide, so the fixture sets them before a test and puts
 * them back after it.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <pugixml.hpp>
#include <random>

#include "interfaces/GameAssetsAir.h"
#include "platform/assets/AssetManager.h"
#include "platform/runtime/Clock.h"
#include "platform/runtime/FileStore.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/Singleton.h"
#include "platform/runtime/TaskQueue.h"
#include "tests/support/TestHost.h"

namespace {

namespace fs = std::filesystem;

class GameAssetsAirTest : public ::testing::Test {
protected:
    // The clock is installed before the host is made from it. The folder name joins the process id
    // and a random number, so that test runs side by side do not share a tree.
    void SetUp() override {
        platform::Clocks::install(&clock, &clock);
        host = std::make_unique<test_support::TestHost>(clock);
        dir = fs::temp_directory_path() / ("shell_assets_" + std::to_string(::getpid()) + "_" +
                                           std::to_string(std::random_device{}()));
        platform::FileStore::instance().setInstallDir(dir.string());
        platform::setLogSink([this](std::string_view line) { log.emplace_back(line); });
    }
    // The sink goes first because it captures this fixture. The host is released while the clock
    // is still installed, and the folder is removed last.
    void TearDown() override {
        platform::setLogSink({});
        platform::Singleton<platform::FileStore>::reset();
        host.reset();
        platform::Clocks::install(nullptr, nullptr);
        platform::Singletons::resetForTests();
        fs::remove_all(dir);
    }
    void write(const std::string& relative, const std::string& text) {
        fs::create_directories((dir / relative).parent_path());
        std::ofstream(dir / relative) << text;
    }
    // Loading finishes over host steps, not inside loadQueue(), so the host is stepped until
    // progress reports exactly 1.0. The limit of 100 steps turns a stalled load into a failed test
    // instead of a hang. ASSERT_TRUE leaves only this helper; the calling test carries on.
    void loadAll(platform::AssetManager& manager) {
        bool done = false;
        manager.loadQueue([&](double ratio) { done = ratio == 1.0; });
        for (int pass = 0; pass < 100 && !done; ++pass) host->step();
        ASSERT_TRUE(done);
    }

    platform::VirtualClock clock{0};
    std::unique_ptr<test_support::TestHost> host;
    fs::path dir;
    std::vector<std::string> log;
};

TEST_F(GameAssetsAirTest, ConfigurationFilesLoadUnderTheirBaseNames) {
    write("game_data/gameState.xml", "<gameState/>");
    write("game_data/templates.xml", "<templates/>");
    write("game_data/scenes/_inventory.xml", "<inventory/>");
    write("game_data/gameConfig.json", R"({"settings":{"languages":"ENG,CHN"}})");
    write("game_data/gameVars.json", R"({"perInstall":{},"perSession":{}})");
    platform::AssetManager manager(2);
    GameAssetsAir::instance().enqueueConfig(manager);
    // One queue entry for each of the five files written above, counted before loading starts.
    EXPECT_EQ(manager.numQueuedAssets(), 5u);
    loadAll(manager);
    for (const char* name : {"gameState", "templates", "_inventory"}) {
        EXPECT_TRUE(manager.getXml(name)) << name;
    }
    ASSERT_TRUE(manager.getObject("gameConfig"));
    EXPECT_EQ((*manager.getObject("gameConfig"))["settings"]["languages"], "ENG,CHN");
    EXPECT_TRUE(manager.getObject("gameVars"));
}

// Both ENG.xml files have the base name ENG although their folders differ. The text of the
// surviving one shows which was kept, and the log must name the clash.
TEST_F(GameAssetsAirTest, AssetFoldersKeepTheFirstOfADuplicateName) {
    write("text/ENG.xml", R"(<resources><string name="a">first</string></resources>)");
    write("text/sub/ENG.xml", R"(<resources><string name="a">second</string></resources>)");
    write("text/CHN.xml", R"(<resources/>)");
    platform::AssetManager manager(2);
    GameAssetsAir::instance().enqueueAssets(manager);
    loadAll(manager);
    ASSERT_TRUE(manager.getXml("ENG"));
    EXPECT_STREQ(manager.getXml("ENG")->child("resources").child("string").text().get(), "first");
    EXPECT_TRUE(manager.getXml("CHN"));
    // The message is searched for anywhere in a line, so text before or after it does not matter.
    bool duplicateLogged = false;
    for (const auto& line : log)
        duplicateLogged |= line.find("duplicate name ENG") != std::string::npos;
    EXPECT_TRUE(duplicateLogged);
}
}  // namespace
