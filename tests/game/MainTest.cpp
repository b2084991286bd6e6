/*
 * Drives the game's start-up through the test harness and checks what chosen numbers of loop
 * passes leave behind: the root and context callbacks, the splash, the boot background and the
 * save files. The fixture starts the game inside the harness, gathers log lines through a sink and
 * lets tests advance with step(), so order is read from positions in the log. The geometry test
 * stands alone and needs no harness.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "GameLogic.h"
#include "Main.h"
#include "core/BootBackground.h"
#include "infra/data/GameVars.h"
#include "infra/managers/SoundManager.h"
#include "infra/statesStar/GameStateMachine.h"
#include "interfaces/GameDataAir.h"
#include "interfaces/InterfaceFactory.h"
#include "platform/assets/AssetManager.h"
#include "platform/display/NativeBitmap.h"
#include "platform/display/NativeOverlay.h"
#include "platform/display/Stage.h"
#include "platform/display/Texture.h"
#include "platform/runtime/Lifecycle.h"
#include "platform/runtime/Log.h"
#include "tests/support/GameStart.h"
#include "tests/support/Harness.h"

namespace {

TEST(MainGeometryTest, FitsTheStageToTheScreen) {
    struct Case {
        double w, h;
        double scale, paddingX, paddingY, splashScale, splashX, splashY;
    } cases[] = {
        {1024, 600, 2, 0, 84, 1, 0, -84},
        {1024, 768, 2, 0, 0, 1, 0, 0},
        {600, 1024, 2, 0, 84, 1, 0, -84},  // the long side is taken as the width
        {2560, 1600, 5, 0, 64, 2.5, 0, -160},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(int(c.w)) + "x" + std::to_string(int(c.h)));
        // For 1024x600 the splash scale is 1024 / 1024 = 1, the 768 high picture overhangs by 168,
        // and half of that is the 84 of padding. For 2560x1600 the splash scale is 2.5, the
        // picture is 1920 high and overhangs by 320, so splashY is -160, while paddingY is 160 /
        // 2.5 = 64 in unscaled units.
        auto g = MainBase::calcGeometry(c.w, c.h);
        EXPECT_EQ(g.screenW, std::max(c.w, c.h));
        EXPECT_EQ(g.scale, c.scale);
        EXPECT_EQ(g.paddingX, c.paddingX);
        EXPECT_EQ(g.paddingY, c.paddingY);
        EXPECT_EQ(g.splashScale, c.splashScale);
        EXPECT_EQ(g.splashX, c.splashX);
        EXPECT_EQ(g.splashY, c.splashY);
    }
    auto landscape = MainBase::calcGeometry(1024, 600);
    EXPECT_EQ(landscape.viewport.y, -84);
    // The viewport is taller than the screen: 600 plus 84 above and 84 below gives 768.
    EXPECT_EQ(landscape.viewport.height, 768);
}

class MainTest : public ::testing::Test {
protected:
    void SetUp() override {
        test_support::Harness::Options options;
        options.start = [this](platform::SdlApp& app) {
            // The sink goes in before the game starts so that the first start-up lines are caught;
            // the copy taken afterwards separates them from lines logged by later passes.
            platform::setLogSink([this](std::string_view line) { log.emplace_back(line); });
            test_support::GameStart::start(app);
            instanceAfterStart = Main::instance();
            logAfterStart = log;
        };
        harness = std::make_unique<test_support::Harness>(options);
        ASSERT_TRUE(harness->ok());
    }
    void TearDown() override {
        // Main goes before the harness it was started in, and the sink, which captures this
        // fixture, is removed last so that shut-down lines still land in a live vector. Leaving
        // the harness to the destructor would free log first, because members are destroyed in
        // reverse order of declaration.
        Main::Instance::reset();
        harness.reset();
        platform::setLogSink({});
    }
    // Finds the first line that begins with the given text. No match gives -1, which sorts before
    // any real index, so callers check for >= 0 before comparing two positions.
    int indexOf(const std::string& start) const {
        for (std::size_t i = 0; i < log.size(); ++i) {
            if (log[i].rfind(start, 0) == 0) return static_cast<int>(i);
        }
        return -1;
    }
    platform::Stage& stage() { return harness->stage(); }
    // Gives the save service shipped defaults, as the boot screen's loading does.
    void loadSaveData() {
        auto* assets = Main::instance()->assetManager();
        assets->addObject("gameVars", std::make_shared<nlohmann::json>(nlohmann::json::parse(
                                          R"({"perInstall":{"game_var_version":"0.0"},)"
                                          R"("perSession":{"game_var_play_time_ms":0}})")));
        auto state = std::make_shared<pugi::xml_document>();
        state->load_string("<gameState><scenes currentScene=\"a/b\"/></gameState>");
        assets->addXml("gameState", state);
        IGameData& data = InterfaceFactory::instance().getGameData();
        data.init(assets);
        data.resetGameVars();
        data.resetGameState();
    }

    std::unique_ptr<test_support::Harness> harness;
    std::vector<std::string> log;
    std::vector<std::string> logAfterStart;
    IMainBase* instanceAfterStart = nullptr;
};

TEST_F(MainTest, TheRootComesOnTheFirstPassThenTheContext) {
    ASSERT_NE(instanceAfterStart, nullptr);
    EXPECT_EQ(Main::instance()->gameLogic(), nullptr);
    ASSERT_EQ(logAfterStart.size(), 2u);
    EXPECT_EQ(logAfterStart[0].rfind("in Main:Main ", 0), 0u);
    EXPECT_EQ(logAfterStart[1].rfind("in Main:startGame ", 0), 0u);

    harness->step(1);
    const int root = indexOf("in Main:rootCreatedCb ");
    const int context = indexOf("in Main:contextCreatedCb ");
    ASSERT_GE(root, 0);
    EXPECT_GT(context, root);
    IMainBase* main = Main::instance();
    ASSERT_NE(main->gameLogic(), nullptr);
    EXPECT_EQ(stage().getChildAt(0).get(), main->gameLogic());
    EXPECT_EQ(stage().color(), 0x333333u);
    ASSERT_NE(main->assetManager(), nullptr);
    EXPECT_EQ(main->assetManager()->textureScale(), 2);
    ASSERT_TRUE(main->musicManager() && main->sfxManager());
    EXPECT_NE(main->musicManager(), main->sfxManager());
    EXPECT_NE(main->musicManager(), &SoundManager::instance());
    EXPECT_EQ(main->screenW(), 1024);
    EXPECT_EQ(main->screenH(), 600);
    EXPECT_EQ(main->gameLogic()->gameStateMachine()->state()->stateName(),
              "game_states::GameStateInit");
}

TEST_F(MainTest, TheSplashCoversTheViewportAndFadesAwayOnce) {
    platform::NativeBitmap* splash = Main::application()->splash();
    ASSERT_NE(splash, nullptr);
    EXPECT_EQ(splash->y(), -84);
    EXPECT_EQ(splash->scaleX(), 1);
    EXPECT_EQ(splash->parent(), platform::NativeOverlay::instance().root().get());

    // After 15 passes the splash is still opaque and after 30 it is gone, so the fade has to start
    // and finish between these two checks.
    harness->step(15);
    ASSERT_NE(Main::application()->splash(), nullptr);
    EXPECT_EQ(Main::application()->splash()->alpha(), 1);
    harness->step(15);
    EXPECT_EQ(Main::application()->splash(), nullptr);
    EXPECT_EQ(platform::NativeOverlay::instance().root()->numChildren(), 0);

    // A re-created context only sets the colour again.
    stage().setColor(0);
    stage().dispatchEventWith(platform::event_type::kContextCreated);
    EXPECT_EQ(stage().color(), 0x333333u);
    EXPECT_EQ(Main::application()->splash(), nullptr);
    // Counts the lines of the root callback: a second one would mean that the re-created context
    // had built the root again.
    EXPECT_EQ(std::count_if(log.begin(), log.end(),
                            [](const std::string& l) { return l.rfind("in Main:root", 0) == 0; }),
              1);
}

TEST_F(MainTest, TheBootBackgroundShowsOverTheStageColourOnceTheSplashIsGone) {
    harness->step(60);
    ASSERT_EQ(Main::application()->splash(), nullptr);
    // Window pixel (x, y) shows texture pixel (x, y + 84): the stage is cropped by 84 pixels.
    const auto& pixels = BootBackground::texture()->root()->pixels();
    for (auto [x, y] : {std::pair{10, 0}, std::pair{760, 115}, std::pair{100, 200}}) {
        SCOPED_TRACE(std::to_string(x) + "," + std::to_string(y));
        auto shown = harness->pixel(x, y);
        // Pixels are stored row by row, 1024 to a row and 4 bytes each. Point (10, 0) reads row
        // 84, so its offset is (84 * 1024 + 10) * 4 = 344104.
        const std::size_t at = (static_cast<std::size_t>(y + 84) * 1024 + x) * 4;
        for (int i = 0; i < 3; ++i) EXPECT_NEAR(shown[i], pixels[at + i], 2);
    }
}

TEST_F(MainTest, DeactivateAndExitSaveBothFiles) {
    harness->step(1);
    platform::Lifecycle::instance().focusLost();
    harness->step(1);
    EXPECT_FALSE(harness->savedFile("gameVars.dat"));  // nothing loaded yet: nothing written

    platform::Lifecycle::instance().focusGained();
    harness->step(1);
    loadSaveData();
    platform::Lifecycle::instance().focusLost();
    harness->step(1);
    ASSERT_TRUE(harness->savedFile("gameVars.dat"));
    ASSERT_TRUE(harness->savedFile("gameState.dat"));
    EXPECT_GE(indexOf("deactivateCb !!!"), 0);

    // Deleting the file first means the last check can pass only if closing the game wrote it
    // anew, not because the earlier save is still there.
    std::filesystem::remove(std::filesystem::path(harness->saveDir()) / "gameState.dat");
    platform::Lifecycle::instance().closeRequested();
    harness->step(1);
    EXPECT_GE(indexOf("exitCb !!!"), 0);
    EXPECT_TRUE(harness->savedFile("gameState.dat"));
}
}  // namespace
