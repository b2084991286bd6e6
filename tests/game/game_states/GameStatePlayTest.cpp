/*
 * Walks through the screens of a booted game by taps and checks the changes between menu,
 * settings, info and play. Play differs from the others: it is created at once but put on the
 * stage only when the engine reports its first scene, so tests wait for its parent before they
 * count fade frames. Further tests cover engine notifications, saving when the application loses
 * focus or closes, repeated taps, the background music and a saved scene that cannot be loaded.
 * The state machine's outgoing state shows whether a change is still running.
 */
#include <nlohmann/json.hpp>
#include <pugixml.hpp>
#include <vector>

#include "common/Enums.h"
#include "core/GameEngine.h"
#include "game_states/GameStateInfo.h"
#include "game_states/GameStateMenu.h"
#include "game_states/GameStatePlay.h"
#include "game_states/GameStateSettings.h"
#include "infra/managers/SoundManager.h"
#include "infra/uiStar/UiButton.h"
#include "interfaces/IGameData.h"
#include "platform/display/DisplayObjectContainer.h"
#include "platform/runtime/Lifecycle.h"
#include "tests/game/game_states/ScreensFixture.h"

namespace {

using game_states::GameStateInfo;
using game_states::GameStateMenu;
using game_states::GameStatePlay;
using game_states::GameStateSettings;

// Stage positions of the controls on a 1024 x 600 window (py = 84).
constexpr double PLAY_X = 256, PLAY_Y = 192;
// The stage of 512 x 384 units is drawn at scale 2, 768 pixels high, in a window of 600. That cuts
// (768 - 600) / 2 = 84 pixels, or 42 units, off the bottom, so the corner buttons move up to 318.
constexpr double CORNER_Y = 384 - 42 - 24;
constexpr double SETTINGS_X = 512 - 24, INFO_X = 512 - 72;
// The same spot as the settings button. They belong to different screens, but a second tap there
// can hit the button of the screen that has just come up.
constexpr double HOME_X = 512 - 24;

class ScreensTest : public screens_test::ScreensFixture {
protected:
    // Returns void because ASSERT macros need it. A failed one leaves just this helper, not the
    // test that called it.
    void toMenu() {
        bootToPrompt();
        harness->tap(256, 100);
        ASSERT_TRUE(stateAs<GameStateMenu>());
        // One frame more than the 30 of a screen change, so that no outgoing state is left to
        // disturb the test.
        harness->step(31);
        ASSERT_EQ(machine()->outgoingState(), nullptr);
    }
    void toPlay() {
        toMenu();
        harness->tap(PLAY_X, PLAY_Y);
        ASSERT_TRUE(stateAs<GameStatePlay>());
        // Waits for the scene to load, which takes no fixed number of frames. The fade is counted
        // only from there.
        ASSERT_TRUE(stepUntil([this] { return state()->parent() != nullptr; }, 600));
        harness->step(31);
        ASSERT_EQ(machine()->outgoingState(), nullptr);
    }
    GameStatePlay* play() const { return stateAs<GameStatePlay>(); }
    SoundManager* music() const { return Main::instance()->musicManager(); }
};

TEST_F(ScreensTest, MenuTransitionsFollowTheOtherScreen) {
    toMenu();
    // Each move has taken its first frame when the tap's frame ends: a screen that slides in
    // from below is just under 384, one from above just over -384.
    struct Step {
        const char* what;
        double x, y;  // the tap
        double inY;   // the side the incoming screen comes from
        double outY;  // where the outgoing screen goes
    } steps[] = {
        {"settings", SETTINGS_X, CORNER_Y, 384, -384},
        {"back from settings", HOME_X, CORNER_Y, -384, 384},
        {"info", INFO_X, CORNER_Y, -384, 384},
        {"back from info", HOME_X, CORNER_Y, 384, -384},
    };
    // Expected screen for each step by index. Where both lists say false, the menu is expected.
    const bool toSettings[] = {true, false, false, false};
    const bool toInfo[] = {false, false, true, false};
    for (std::size_t i = 0; i < std::size(steps); ++i) {
        const Step& s = steps[i];
        SCOPED_TRACE(s.what);
        GameStateBase* before = state();
        harness->tap(s.x, s.y);
        ASSERT_NE(state(), before);
        EXPECT_EQ(stateAs<GameStateSettings>() != nullptr, toSettings[i]);
        EXPECT_EQ(stateAs<GameStateInfo>() != nullptr, toInfo[i]);
        EXPECT_EQ(stateAs<GameStateMenu>() != nullptr, !toSettings[i] && !toInfo[i]);
        // The product is large only if y has the same sign as inY and lies more than 300 units
        // away. At y = -380 with inY = -384 it is 145920, above 115200; coming from the wrong side
        // it would be negative.
        EXPECT_GT(state()->y() * s.inY, 300 * 384);
        harness->step(15);
        // Also guards the next line: before is a plain pointer, and the screen is known to exist
        // here because the machine still holds it.
        ASSERT_EQ(machine()->outgoingState(), before);
        EXPECT_GT(before->y() * s.outY, 0);
        harness->step(15);
        EXPECT_EQ(state()->y(), 0);
        EXPECT_EQ(machine()->outgoingState(), nullptr);
    }
}

TEST_F(ScreensTest, PlayIsShownOnlyOnTheEnginesFirstComplete) {
    toMenu();
    harness->tap(PLAY_X, PLAY_Y);
    ASSERT_TRUE(play());
    // Until the scene has loaded, the new screen is current but not on the stage, and the menu
    // stays behind as the outgoing state.
    EXPECT_EQ(play()->parent(), nullptr);
    EXPECT_TRUE(machine()->outgoingState());
    ASSERT_TRUE(stepUntil([this] { return play()->parent() != nullptr; }, 600));
    EXPECT_TRUE(GameEngine::instance()->scene());
    EXPECT_LT(play()->alpha(), 0.1);
    // About the middle of the cross-fade. The limits 0.3 and 0.7 are loose, so they do not depend
    // on the exact curve.
    harness->step(15);
    auto* menu = dynamic_cast<GameStateMenu*>(machine()->outgoingState());
    ASSERT_TRUE(menu);
    EXPECT_GT(play()->alpha(), 0.3);
    EXPECT_LT(menu->alpha(), 0.7);
    harness->step(16);
    EXPECT_EQ(machine()->outgoingState(), nullptr);
    EXPECT_EQ(play()->alpha(), 1);
    EXPECT_TRUE(music()->isSoundPlaying("bck_loop"));
    // A later scene load reports again; nothing reacts.
    GameEngine::instance()->dispatchEventWith(platform::event_type::kComplete);
    EXPECT_EQ(machine()->outgoingState(), nullptr);
    EXPECT_EQ(countLines("GAME STATE PLAY"), 1);
}

// The rows build on each other. Closing the inventory clears its selection but leaves the buttons
// disabled from the earlier row, until the enabling notification comes. The hint notification
// changes neither.
TEST_F(ScreensTest, EngineNotificationsDriveTheButtons) {
    toPlay();
    struct Case {
        const char* data;
        bool selected, enabled;
    } cases[] = {
        {Enums::EVT_INVENTORY_OPENED, true, true}, {Enums::EVT_DISABLE_UI, true, false},
        {Enums::EVT_VISIT_HINT, true, false},      {Enums::EVT_INVENTORY_CLOSED, false, false},
        {Enums::EVT_ENABLE_UI, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.data);
        GameEngine::instance()->dispatchEventWith(Enums::EVT_GAME_ENGINE, false,
                                                  std::string(c.data));
        ASSERT_TRUE(play());
        EXPECT_EQ(play()->button("inventory_btn")->isSelected(), c.selected);
        EXPECT_EQ(play()->button("inventory_btn")->isEnabled(), c.enabled);
        EXPECT_EQ(play()->button("home_btn")->isEnabled(), c.enabled);
    }
    // None of these notifications may leave the play screen.
    EXPECT_EQ(machine()->outgoingState(), nullptr);
    // Disabled buttons take no taps.
    GameEngine::instance()->dispatchEventWith(Enums::EVT_GAME_ENGINE, false,
                                              std::string(Enums::EVT_DISABLE_UI));
    harness->tap(HOME_X, CORNER_Y);
    EXPECT_TRUE(play());
}

TEST_F(ScreensTest, HomeGoesBackToTheMenuAndSaves) {
    toPlay();
    harness->tap(HOME_X, CORNER_Y);
    ASSERT_TRUE(stateAs<GameStateMenu>());
    // This way back is a fade and not a slide, so the new menu begins near alpha 0.
    EXPECT_LT(state()->alpha(), 0.1);
    harness->step(31);
    EXPECT_EQ(machine()->outgoingState(), nullptr);
    EXPECT_EQ(GameEngine::instance()->parent(), nullptr);
    EXPECT_TRUE(harness->savedFile(GameDataAir::GAME_STATE_FILE));
    // The music fades out over a second.
    harness->step(70);
    EXPECT_FALSE(music()->isSoundPlaying("bck_loop"));
}

TEST_F(ScreensTest, LeavingMidBatchSavesItsStateWritesWithItsHintVisits) {
    toPlay();
    auto engine = GameEngine::instance();
    // Sent to the background, where the system may end the app at any moment; then, back in
    // front, closed.
    struct Case {
        bool closed;
        const char* hint;
        const char* entity;
    } cases[] = {{false, "pickup_invRope", "well"}, {true, "pickup_invBread", "towerDoor"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.hint);
        // The batch of the previous pass may still be running, and a new one should start on an
        // idle engine.
        ASSERT_TRUE(stepUntil([&] { return !engine->isBusy(); }));
        pugi::xml_document doc;
        // Three commands: a hint visit, a state write and a shake with a delay of 600. The first
        // two take effect early, and the delayed one keeps the batch open while the save is made.
        ASSERT_TRUE(doc.load_string(
            (std::string(
                 R"(<callback><command name="visitHint" receiver="gameEngine"><args hint=")") +
             c.hint +
             R"("/></command><command name="updateState" receiver="gameEngine"><args )"
             R"(scene="village/square" entity=")" +
             c.entity +
             R"(" state="left"/></command><command name="shake" receiver="gameEngine" )"
             R"(delay="600"><args timeFrames="2"/></command></callback>)")
                .c_str()));
        std::vector<pugi::xml_node> commands;
        for (pugi::xml_node command : doc.child("callback").children("command")) {
            commands.push_back(command);
        }
        auto invoker = engine->getEntityByName(c.entity);
        ASSERT_TRUE(invoker);
        engine->fireCommands(commands, invoker, invoker);
        harness->step(5);
        // Proves that the batch is still unfinished. Otherwise the save below would say nothing
        // about leaving in the middle.
        ASSERT_TRUE(engine->isBusy());

        if (c.closed) {
            platform::Lifecycle::instance().closeRequested();
        } else {
            platform::Lifecycle::instance().focusLost();
        }
        // No frame is stepped between the event and this read, so the file has to be written while
        // the event is handled.
        const auto saved = harness->savedFile(GameDataAir::GAME_STATE_FILE);
        ASSERT_TRUE(saved);
        pugi::xml_document tree;
        ASSERT_TRUE(tree.load_string(saved->c_str()));
        // If the hint is missing, pugixml hands back empty objects and an empty text, so the check
        // fails without a crash.
        EXPECT_STREQ(tree.select_node(("//hint[@message='" + std::string(c.hint) + "']").c_str())
                         .node()
                         .attribute("isVisited")
                         .value(),
                     "true");
        EXPECT_STREQ(tree.select_node(("//scene[@name='village/square']/entity[@name='" +
                                       std::string(c.entity) + "']")
                                          .c_str())
                         .node()
                         .attribute("state")
                         .value(),
                     "left");
        // Only the background case goes on. The closing case is the last row, and nothing runs
        // after it.
        if (!c.closed) {
            platform::Lifecycle::instance().focusGained();
            harness->step(1);  // the batch runs on to its end
        }
    }
}

TEST_F(ScreensTest, ASecondTapInTheSameFrameIsIgnored) {
    toMenu();
    // Two taps on play in one frame: one play screen on the engine.
    harness->app().pointerAtStage(platform::TouchPhase::Began, PLAY_X, PLAY_Y);
    harness->app().pointerAtStage(platform::TouchPhase::Ended, PLAY_X, PLAY_Y);
    harness->app().pointerAtStage(platform::TouchPhase::Began, PLAY_X, PLAY_Y);
    harness->app().pointerAtStage(platform::TouchPhase::Ended, PLAY_X, PLAY_Y);
    harness->step(1);
    EXPECT_EQ(countLines("GAME STATE PLAY"), 1);
    EXPECT_TRUE(dynamic_cast<GameStateMenu*>(machine()->outgoingState()));
    ASSERT_TRUE(stepUntil([this] { return play() && play()->parent() != nullptr; }, 600));
    harness->step(31);

    // Two clicks of home before anything else runs (a second tap there would already land on
    // the new menu, which is on top at once).
    UiButton* home = play()->button("home_btn");
    ASSERT_TRUE(home);
    // The first event already replaces the play screen. This reference keeps the button valid for
    // the second one.
    std::shared_ptr<platform::DisplayObject> keep = home->shared_from_this();
    home->dispatchEventWith(platform::event_type::kTriggered, true);
    home->dispatchEventWith(platform::event_type::kTriggered, true);
    ASSERT_TRUE(stateAs<GameStateMenu>());
    // The play screen is still the one moving out: no second menu demoted it.
    EXPECT_TRUE(dynamic_cast<GameStatePlay*>(machine()->outgoingState()));
    harness->step(31);
    EXPECT_EQ(machine()->outgoingState(), nullptr);
}

TEST_F(ScreensTest, MusicComesBackAfterAQuickDeactivateActivate) {
    toPlay();
    ASSERT_EQ(music()->getNumSoundChannels("bck_loop"), 1);
    // Activating while the loop plays does not start it twice.
    play()->activate();
    EXPECT_EQ(music()->getNumSoundChannels("bck_loop"), 1);

    play()->deactivate();
    harness->step(30);  // half of the fade-out
    play()->activate();
    // Runs past the point where the interrupted fade-out would have ended. Its end must not stop
    // the loop that was started again.
    harness->step(120);
    EXPECT_TRUE(music()->isSoundPlaying("bck_loop"));
    EXPECT_EQ(music()->getNumSoundChannels("bck_loop"), 1);
}

// Runs the same test for several scene names that cannot be loaded, each written into the saved
// tree before play is pressed.
class UnloadableSavedSceneTest : public ScreensTest,
                                 public ::testing::WithParamInterface<std::string> {};

TEST_P(UnloadableSavedSceneTest, FallsBackToTheFirstScene) {
    toMenu();
    // A handle into the live tree, not a copy. The value set here is what the play screen finds,
    // and the same handle later shows what the fallback wrote.
    pugi::xml_node scenes = InterfaceFactory::instance()
                                .getGameData()
                                .gameState_xml()
                                .child("gameState")
                                .child("scenes");
    ASSERT_TRUE(scenes);
    scenes.attribute("currentScene").set_value(GetParam().c_str());
    harness->tap(PLAY_X, PLAY_Y);
    ASSERT_TRUE(stepUntil([this] { return play() && play()->parent() != nullptr; }, 600));
    // One message about the saved scene and none about the first scene: the fallback itself loaded
    // at its first try.
    EXPECT_EQ(countLines("GameStatePlay: the saved scene \""), 1);
    EXPECT_EQ(countLines("GameStatePlay: the first scene"), 0);
    // The first scene is what is saved from now on.
    EXPECT_STREQ(scenes.attribute("currentScene").value(), "village/square");
}

// Names the cases by position, so the list must keep the order and length of the values below. A
// value without a name would read past the array. GoogleTest also wants the names unique and made
// of letters, digits and underscores.
std::string savedSceneName(const ::testing::TestParamInfo<std::string>& info) {
    static const char* const names[] = {"Unknown", "Empty", "Unsafe", "Huge",
                                        "ConditionalToNothing"};
    return names[info.index];
}

// The cases are an unknown name, an empty one, a path that leads out to another folder, a name of
// 40000 characters and a condition whose two results both name scenes that do not exist.
INSTANTIATE_TEST_SUITE_P(SavedScenes, UnloadableSavedSceneTest,
                         ::testing::Values("no/such_scene", "", "../game_data/gameConfig",
                                           std::string(40000, 'x'),
                                           "game_var_hint==1?no/scene:no/other"),
                         savedSceneName);

}  // namespace
