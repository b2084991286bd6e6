/*
 * Checks how GameLogic adds up play time and passes on uncaught errors. The fixture installs two
 * virtual clocks and a log sink before GameLogic is built, so a test moves time by hand and reads
 * back the last printed line. Play time lives in the shared GameVars, which a test seeds before
 * activate() and reads again after deactivate(). TearDown then undoes the global hooks.
 */
#include <gtest/gtest.h>

#include "GameLogic.h"
#include "common/Enums.h"
#include "common/GameUtils.h"
#include "infra/data/GameVars.h"
#include "platform/runtime/Clock.h"
#include "platform/runtime/ErrorHub.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/Singleton.h"
#include "platform/services/BackendService.h"

namespace {

class GameLogicTest : public ::testing::Test {
protected:
    void SetUp() override {
        platform::Clocks::install(&monotonic, &wall);
        platform::setLogSink([this](std::string_view line) { log.emplace_back(line); });
        logic = std::make_shared<GameLogic>();
        logic->init();
    }
    void TearDown() override {
        logic->dispose();
        logic.reset();
        // The sink captures this fixture, so it has to go before the log vector is destroyed; the
        // clocks are fixture members too and are detached for the same reason.
        platform::setLogSink({});
        platform::Clocks::install(nullptr, nullptr);
        platform::Singletons::resetForTests();
    }
    double playTime() const { return GameVars::instance().getNumber(Enums::GAME_VAR_PLAY_TIME_MS); }

    platform::VirtualClock monotonic{1000};
    platform::VirtualClock wall{1.7e12};
    std::shared_ptr<GameLogic> logic;
    std::vector<std::string> log;
};

TEST_F(GameLogicTest, PlayTimeCountsOnlyTheActiveSpans) {
    GameVars::instance().setVar(Enums::GAME_VAR_PLAY_TIME_MS, 1000.0);
    logic->activate();
    monotonic.advance(5000);
    EXPECT_EQ(logic->gameTimeMs(), 6000);
    logic->deactivate();
    EXPECT_EQ(playTime(), 6000);
    EXPECT_EQ(log.back(), "Game Time = 00:06");

    monotonic.advance(60000);  // away
    wall.advance(-3.6e6);      // the device clock is set back an hour meanwhile
    logic->activate();
    monotonic.advance(10000);
    wall.advance(7.2e6);
    logic->deactivate();
    // 6000 stored plus the 10000 of the second span; neither the 60000 spent away nor the two wall
    // clock jumps add anything.
    EXPECT_EQ(playTime(), 16000);
    EXPECT_EQ(logic->gameTimeMs(), 16000);
}

TEST_F(GameLogicTest, TwoDeactivationsInARowCountTheTimeBetweenThem) {
    GameVars::instance().setVar(Enums::GAME_VAR_PLAY_TIME_MS, 0.0);
    logic->activate();
    logic->deactivate();
    monotonic.advance(2000);
    // No activate() precedes this call, yet the 2000 since the previous deactivate() is added.
    logic->deactivate();
    EXPECT_EQ(playTime(), 2000);
}

TEST_F(GameLogicTest, ADeactivationBeforeTheSaveIsLoadedPrintsZero) {
    logic->activate();
    monotonic.advance(700);
    logic->deactivate();  // the play-time variable does not exist yet
    EXPECT_EQ(log.back(), "Game Time = 00:00");
}

TEST_F(GameLogicTest, ReportsUncaughtErrorsToTheBackendUntilDisposed) {
    EXPECT_EQ(logic->numChildren(), 1);  // the screen layer
    platform::ErrorHub::instance().report("frame", "boom");
    ASSERT_EQ(platform::BackendService::instance().loggedErrors().size(), 1u);
    EXPECT_EQ(platform::BackendService::instance().loggedErrors()[0], "boom");
    // TearDown calls dispose() once more, so a second call has to be harmless.
    logic->dispose();
    platform::ErrorHub::instance().report("frame", "after");
    EXPECT_EQ(platform::BackendService::instance().loggedErrors().size(), 1u);
}
}  // namespace
