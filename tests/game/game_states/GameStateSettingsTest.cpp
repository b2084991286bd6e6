/*
 * Drives the settings screen through a running game: taps, drags and counted frames go in, and the
 * tests read back widgets, game variables, the hints tree and the save files. A screen is entered
 * from the menu, and hints, variables or configuration are changed before that, because the screen
 * takes its progress, slider values and language buttons from them on entry. The reset tests
 * delete the saves first, so a save found later proves that the reset ran, and its absence that it
 * did not. Frame counts are exact: a tap itself runs one frame, which is why many steps are one or
 * two short of a full duration.
 */
#include <cmath>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "common/Enums.h"
#include "game_states/GameStateInfo.h"
#include "game_states/GameStateMenu.h"
#include "game_states/GameStatePlay.h"
#include "game_states/GameStateSettings.h"
#include "game_states/GameStateSettingsAdmin.h"
#include "infra/data/GameVars.h"
#include "infra/managers/LocaleManager.h"
#include "infra/managers/SoundManager.h"
#include "infra/uiStar/UiButton.h"
#include "infra/uiStar/UiProgressBar.h"
#include "infra/uiStar/UiSlider.h"
#include "platform/assets/AssetManager.h"
#include "platform/display/TextField.h"
#include "platform/media/SoundChannel.h"
#include "tests/game/game_states/SettingsScreensFixture.h"

namespace {

using game_states::GameStateMenu;
using game_states::GameStateSettings;

// Stage coordinates of the tap targets; the reset button is worked out from the lower edge of a
// stage 384 high, which gives y = 310.
constexpr double RESET_X = 256, RESET_Y = 384 - 42 - 32;
constexpr double SFX_Y = 42 + 32, MUSIC_Y = 42 + 64;
// The first and second language button when two languages are configured; with another number of
// languages the buttons stand elsewhere.
constexpr double ENG_Y = 168, CHN_Y = 216;

// The messages "a" and "b" do not occur in the shipped hints, so finding them or not tells whether
// a reset has replaced the tree.
constexpr const char* NOTHING_SOLVED = R"(<hints>
    <hint message="a" isVisited="false"/><hint message="b" isVisited="false"/></hints>)";
constexpr const char* HALF_SOLVED = R"(<hints>
    <hint message="a" isVisited="true"/><hint message="b" isVisited="false"/></hints>)";
constexpr const char* ALL_SOLVED = R"(<hints>
    <hint message="a" isVisited="true"/><hint message="b" isVisited="true"/></hints>)";

// Progress is one minus the share of hints that the walk still lists as unsolved. The walk lists a
// hint only if its flag is "false" and goes down only into such hints. In the fourth case there
// are five hints and only the second outer one is listed, which gives 1 - 1/5 = 4/5; the unsolved
// hints nested in the solved one are not reached.
TEST(GameStateSettingsProgressTest, CountsWhatTheWalkNoLongerLists) {
    struct Case {
        const char* name;
        const char* xml;
        double progress;
    };
    const Case cases[] = {
        {"no hints element", "<gameState/>", 0},
        {"empty hints", "<gameState><hints/></gameState>", 0},
        {"nothing solved, nested",
         R"(<gameState><hints><hint isVisited="false"><hint isVisited="false"/></hint>
            <hint isVisited="false"/></hints></gameState>)",
         0},
        {"a solved hint counts with everything nested in it",
         R"(<gameState><hints>
              <hint isVisited="true"><hint isVisited="false"><hint isVisited="false"/></hint></hint>
              <hint isVisited="false"><hint isVisited="true"/></hint>
            </hints></gameState>)",
         4.0 / 5},
        {"a missing or odd flag counts as solved and is not walked",
         R"(<gameState><hints>
              <hint><hint isVisited="false"/></hint>
              <hint isVisited="yes"/><hint isVisited="false"/>
            </hints></gameState>)",
         3.0 / 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        pugi::xml_document doc;
        // Malformed XML must stop the test here, or an empty document would pass as a case with
        // progress 0.
        ASSERT_TRUE(doc.load_string(c.xml));
        EXPECT_DOUBLE_EQ(GameStateSettings::calcGameProgress(doc.document_element()), c.progress);
    }
}

// Adds shortcuts to the screen's widgets and the two sound managers. The widget shortcuts go
// through the current state, so they hold only while the settings screen is that state.
class SettingsTest : public screens_test::SettingsScreensFixture {
protected:
    void toSettings() {
        toMenu();
        tapTo<GameStateSettings>(SETTINGS_X, CORNER_Y);
    }
    GameStateSettings* settings() const { return stateAs<GameStateSettings>(); }
    UiProgressBar* bar() const { return settings()->progressBar(); }
    UiButton* resetBtn() const { return settings()->button("reset_btn"); }
    SoundManager* sfx() const { return Main::instance()->sfxManager(); }
    SoundManager* music() const { return Main::instance()->musicManager(); }
    // From the menu to the settings screen with these hints and no saves on disk, then a press
    // of the reset button: its frame is the count-down's first. Returns the hints as they were.
    std::string pressResetWith(const char* hints) {
        toMenu();
        setHints(hints);
        // Taken before the reset can touch the tree, so callers can compare it with the text
        // afterwards and see that a cancelled reset left it alone.
        std::string before = hintsText();
        tapTo<GameStateSettings>(SETTINGS_X, CORNER_Y);
        // Comes after the move between the screens, so that only what is written from the press
        // onwards counts as a save.
        deleteSaves();
        harness->tap(RESET_X, RESET_Y);
        return before;
    }
    // Presses and releases on the slider's thumb after dragging it to x.
    void drag(UiSlider* sldr, double y, double toX) {
        // The thumb's x is relative to its slider, whose left edge is at 128 on the stage, while
        // the harness wants stage coordinates. Reading it at call time lets a second drag start
        // from where the first one ended.
        const double thumbX = 128 + sldr->thumb_btn()->x();
        harness->press(thumbX, y);
        harness->move(toX, y);
        harness->release(toX, y);
    }
};

// Nineteen hints, the first of them solved.
std::string oneOfNineteenSolved() {
    std::string hints = R"(<hints><hint message="h0" isVisited="true"/>)";
    // Starts at 1 because h0 is already in the string: one solved and eighteen unsolved hints make
    // nineteen.
    for (int i = 1; i < 19; ++i) {
        hints += "<hint message=\"h" + std::to_string(i) + "\" isVisited=\"false\"/>";
    }
    return hints + "</hints>";
}

// The duration is 60 frames plus 240 times the progress, so half solved gives 60 + 120 = 180
// frames. One pass leaves the shipped hints and a progress of 0 behind, so the next sets its own
// hints in the menu and enters the screen anew.
TEST_F(SettingsTest, TheCountDownLastsLongerTheMoreIsSolved) {
    struct Case {
        std::string hints;
        double progress;
        int frames;
    };
    const Case cases[] = {
        {NOTHING_SOLVED, 0, 60},
        {ALL_SOLVED, 1, 300},
        {HALF_SOLVED, 0.5, 180},
        // 60 + 240 / 19 = 72.6: the fraction is cut.
        {oneOfNineteenSolved(), 1.0 / 19, 72},
    };
    toMenu();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.frames);
        setHints(c.hints.c_str());
        tapTo<GameStateSettings>(SETTINGS_X, CORNER_Y);
        EXPECT_DOUBLE_EQ(settings()->gameProgress(), c.progress);
        // The bar runs from 0 to 100 while the progress runs from 0 to 1.
        EXPECT_DOUBLE_EQ(bar()->value(), 100 * c.progress);
        deleteSaves();
        // The press's own frame is the count-down's first.
        harness->tap(RESET_X, RESET_Y);
        EXPECT_TRUE(settings()->isResetting());
        EXPECT_EQ(resetBtn()->label_str(), "CANCEL RESET");
        // The tap was frame 1, so this ends on the last frame but one, where nothing may have been
        // reset yet. With 60 frames: 1 + 58 = 59, and the single step below is the 60th.
        harness->step(c.frames - 2);
        EXPECT_TRUE(settings()->isResetting());
        EXPECT_FALSE(anySaveWritten());
        EXPECT_GE(bar()->value(), 0);
        harness->step(1);
        EXPECT_FALSE(settings()->isResetting());
        EXPECT_TRUE(savesWritten());
        EXPECT_EQ(bar()->value(), 0);
        EXPECT_EQ(settings()->gameProgress(), 0);
        EXPECT_EQ(resetBtn()->label_str(), "RESET GAME");
        // Back to the menu, since the progress of the next case is worked out on entering the
        // settings.
        tapTo<GameStateMenu>(HOME_X, CORNER_Y);
    }
}

// Half solved means a bar at 50 and a count-down of 180 frames. Cancelling sends the bar back to
// 50 over 30 frames, and a press during that way back starts a new count-down.
TEST_F(SettingsTest, ASecondPressCancelsAndAThirdCountsDownFromTheBar) {
    const std::string hints = pressResetWith(HALF_SOLVED);
    // Together with the press this makes 60 of the 180 frames, so the bar must be on its way down
    // but not yet at zero.
    harness->step(59);
    const double stopped = bar()->value();
    EXPECT_LT(stopped, 50);
    EXPECT_GT(stopped, 0);
    harness->tap(RESET_X, RESET_Y);
    EXPECT_FALSE(settings()->isResetting());
    EXPECT_EQ(resetBtn()->label_str(), "RESET GAME");
    // The cancelling tap was the first frame of the way back, so this reaches the 29th, and the
    // step after it the 30th, on which the bar is exactly at 50 again.
    harness->step(28);
    EXPECT_LT(bar()->value(), 50);
    harness->step(1);
    EXPECT_DOUBLE_EQ(bar()->value(), 50);
    // Longer than the longest count-down of 300 frames, so one that had kept running unseen would
    // have saved by now.
    harness->step(400);
    EXPECT_FALSE(anySaveWritten());
    EXPECT_EQ(hintsText(), hints);

    // Cancel halfway back, then a third press: a full count-down from where the bar stands.
    harness->tap(RESET_X, RESET_Y);
    harness->step(59);
    harness->tap(RESET_X, RESET_Y);
    harness->step(10);
    const double returning = bar()->value();
    harness->tap(RESET_X, RESET_Y);
    EXPECT_TRUE(settings()->isResetting());
    EXPECT_LT(bar()->value(), returning);
    // One frame of the new count-down takes only a small part off the bar; a drop of a tenth or
    // more, or a jump back up to 50, would mean it did not start from where the bar stood.
    EXPECT_GT(bar()->value(), returning * 0.9);
    // The length still follows the progress of 0.5 and not the lower bar: the tap's frame, these
    // 178 and the one below make 180.
    harness->step(180 - 2);
    EXPECT_FALSE(anySaveWritten());
    harness->step(1);
    EXPECT_TRUE(savesWritten());
}

TEST_F(SettingsTest, ACancelInTheLastFrameResetsNothing) {
    const std::string hints = pressResetWith(NOTHING_SOLVED);
    // The press and these 58 frames make 59, which leaves the last frame to the tap below. The
    // cancel has to win in that frame, although the count-down would otherwise complete in it.
    harness->step(60 - 2);
    // This tap's frame is the count-down's 60th.
    harness->tap(RESET_X, RESET_Y);
    EXPECT_FALSE(settings()->isResetting());
    harness->step(400);
    EXPECT_FALSE(anySaveWritten());
    EXPECT_EQ(hintsText(), hints);
    EXPECT_EQ(resetBtn()->label_str(), "RESET GAME");
}

TEST_F(SettingsTest, LeavingDuringTheCountDownResetsNothing) {
    const std::string hints = pressResetWith(NOTHING_SOLVED);
    // The count-down would end 20 frames into the move out.
    harness->step(38);
    tapTo<GameStateMenu>(HOME_X, CORNER_Y);
    // Runs well past the point where the count-down would have ended, after the settings screen
    // has gone.
    harness->step(400);
    EXPECT_FALSE(anySaveWritten());
    EXPECT_EQ(hintsText(), hints);
}

TEST_F(SettingsTest, AResetKeepsTheVolumesAndLanguageAndRestoresTheRest) {
    toMenu();
    GameVars& vars = GameVars::instance();
    // The variables get values that differ from the shipped ones, so that a kept value and a
    // restored one can be told apart below.
    vars.setVar(Enums::GAME_VAR_SFX_VOLUME, 1.2);
    vars.setVar(Enums::GAME_VAR_MUSIC_VOLUME, 0.6);
    vars.setVar(Enums::GAME_VAR_PLAY_TIME_MS, 5000);
    vars.setVar(Enums::GAME_VAR_IS_MAP_PICKED_UP, 1);
    vars.setVar("game_var_hex_broken", 1);
    setHints(NOTHING_SOLVED);
    tapTo<GameStateSettings>(SETTINGS_X, CORNER_Y);
    // A slider shows 50 times the volume: 1.2 gives 60 and 0.6 gives 30.
    EXPECT_EQ(settings()->slider("sfx_sldr")->value(), 60);
    EXPECT_EQ(settings()->slider("music_sldr")->value(), 30);
    // The language switches before the reset; it is kept.
    harness->tap(256, CHN_Y);
    ASSERT_EQ(vars.getInt(Enums::GAME_VAR_LANGUAGE_TYPE), 1);
    deleteSaves();
    harness->tap(RESET_X, RESET_Y);
    // With nothing solved the count-down takes 60 frames including the tap's own, so it is over by
    // the end of these.
    harness->step(60);
    ASSERT_TRUE(savesWritten());

    EXPECT_EQ(settings()->slider("sfx_sldr")->value(), 60);
    EXPECT_EQ(settings()->slider("music_sldr")->value(), 30);
    EXPECT_EQ(vars.getNumber(Enums::GAME_VAR_SFX_VOLUME), 1.2);
    EXPECT_EQ(vars.getNumber(Enums::GAME_VAR_LANGUAGE_TYPE), 1);
    EXPECT_EQ(vars.getNumber(Enums::GAME_VAR_PLAY_TIME_MS), 0);
    EXPECT_EQ(vars.getNumber(Enums::GAME_VAR_IS_MAP_PICKED_UP), 0);
    EXPECT_EQ(vars.getNumber("game_var_hex_broken"), 0);
    // The tree is the shipped one again, and that is what was saved.
    const pugi::xml_node hints = gameData().gameState_xml().document_element().child("hints");
    // An empty node is what pugixml returns when no child matches, so this says that the test's
    // own hint is gone.
    EXPECT_EQ(hints.find_child_by_attribute("hint", "message", "a"), pugi::xml_node());
    EXPECT_TRUE(hints.find_child_by_attribute("hint", "message", "pickup_invMap"));
    EXPECT_NE(harness->savedFile("gameState.dat")->find("pickup_invMap"), std::string::npos);
    // The saved variables are the reset ones: the kept half with its live values, the other
    // back to the shipped defaults.
    const auto saved = nlohmann::json::parse(*harness->savedFile("gameVars.dat"));
    // The file is checked apart from the live variables, since a save made before the reset had
    // put the values in place would hold the old ones.
    EXPECT_EQ(saved["perInstall"][Enums::GAME_VAR_SFX_VOLUME], 1.2);
    EXPECT_EQ(saved["perInstall"][Enums::GAME_VAR_LANGUAGE_TYPE], 1);
    EXPECT_EQ(saved["perSession"][Enums::GAME_VAR_PLAY_TIME_MS], 0);
    EXPECT_EQ(saved["perSession"][Enums::GAME_VAR_IS_MAP_PICKED_UP], 0);
    EXPECT_EQ(saved["perSession"]["game_var_hex_broken"], 0);
}

// A number is multiplied by 50 and held within 0 to 100, so 5.0 ends at 100 and -1.0 at 0. Text or
// an empty value falls back to 40, the same as a volume of 0.8.
TEST_F(SettingsTest, SavedVolumesAreReadThroughTheOneConversion) {
    struct Case {
        GameVars::Value sfx;
        double sfxValue;
    };
    const Case cases[] = {
        {GameVars::Value(5.0), 100},
        {GameVars::Value(-1.0), 0},
        {GameVars::Value(std::string("loud")), 40},
        {GameVars::Value(), 40},
        {GameVars::Value(1.0), 50},
    };
    toMenu();
    for (const Case& c : cases) {
        // Set while the menu is showing, because the slider picks up its value when the settings
        // screen is entered.
        GameVars::instance().setVar(Enums::GAME_VAR_SFX_VOLUME, c.sfx);
        tapTo<GameStateSettings>(SETTINGS_X, CORNER_Y);
        EXPECT_EQ(settings()->slider("sfx_sldr")->value(), c.sfxValue);
        tapTo<GameStateMenu>(HOME_X, CORNER_Y);
    }
}

TEST_F(SettingsTest, TheSlidersSetTheVolumesAtOnce) {
    toSettings();
    // A sound that is already playing shows whether a new master volume reaches running channels.
    // Its own volume is 1, so the channel reads as the master volume itself, 0.4 at the start.
    auto loop = music()->playSound("bck_loop", 1, 0, 0);
    ASSERT_TRUE(loop);
    EXPECT_DOUBLE_EQ(loop->volume(), 0.4);

    // Silenced first, so that the check after the drag can only be met by a sound which that drag
    // started.
    sfx()->stopSound("_ui_slider_drag");
    // 500 lies beyond the right end of the track, so the value stops at 100, which is a volume of
    // 2.0.
    drag(settings()->slider("sfx_sldr"), SFX_Y, 500);
    EXPECT_TRUE(sfx()->isSoundPlaying("_ui_slider_drag"));
    EXPECT_EQ(settings()->slider("sfx_sldr")->value(), 100);
    EXPECT_EQ(GameVars::instance().getNumber(Enums::GAME_VAR_SFX_VOLUME), 2.0);
    EXPECT_EQ(sfx()->masterVolume(), 2.0);

    sfx()->stopSound("_ui_slider_drag");
    // The middle of the track: a value of 50 and a volume of 1.0. The drag sound is looked up in
    // the effects manager for this slider too.
    drag(settings()->slider("music_sldr"), MUSIC_Y, 256);
    EXPECT_TRUE(sfx()->isSoundPlaying("_ui_slider_drag"));
    EXPECT_EQ(settings()->slider("music_sldr")->value(), 50);
    EXPECT_EQ(GameVars::instance().getNumber(Enums::GAME_VAR_MUSIC_VOLUME), 1.0);
    EXPECT_DOUBLE_EQ(loop->volume(), 1.0);
    drag(settings()->slider("music_sldr"), MUSIC_Y, 500);
    EXPECT_EQ(music()->masterVolume(), 2.0);
    EXPECT_DOUBLE_EQ(loop->volume(), 2.0);
    // Not saved until the next save of the game variables.
    EXPECT_EQ(gameData().gameVars_obj()["perInstall"][Enums::GAME_VAR_MUSIC_VOLUME], 0.4);
}

TEST_F(SettingsTest, TheLanguageButtonsSwitchTheTexts) {
    toSettings();
    UiButton* eng = settings()->button("langENG_btn");
    UiButton* chn = settings()->button("langCHN_btn");
    ASSERT_TRUE(eng && chn);
    EXPECT_TRUE(eng->isSelected());
    EXPECT_FALSE(chn->isSelected());
    // The reset label's font depends on the language: the bitmap font for English and "_sans"
    // after the switch to Chinese.
    EXPECT_EQ(resetBtn()->labelFont(), "main_font");

    // Tapped twice: the second tap flips the toggle and the group selects it again.
    for (int i = 0; i < 2; ++i) {
        harness->tap(256, CHN_Y);
        EXPECT_TRUE(chn->isSelected());
        EXPECT_FALSE(eng->isSelected());
        EXPECT_EQ(GameVars::instance().getInt(Enums::GAME_VAR_LANGUAGE_TYPE), 1);
        EXPECT_EQ(resetBtn()->label_str(), "重置游戏");
        EXPECT_EQ(resetBtn()->labelFont(), "_sans");
        EXPECT_EQ(resetBtn()->labelFontSize(), 24);
        EXPECT_EQ(LocaleManager::instance().getText("settings_reset"), "重置游戏");
    }
    // The language labels name their own language in the bitmap font.
    EXPECT_EQ(chn->label_str(), "中文");
    EXPECT_EQ(chn->labelFont(), "main_font");
    EXPECT_EQ(chn->labelFontSize(), -0.75);

    // During the count-down the label is the cancel text of the new language.
    harness->tap(RESET_X, RESET_Y);
    EXPECT_EQ(resetBtn()->label_str(), "取消重置");
    // Switching the language neither stops the count-down nor puts the ordinary reset text back on
    // the button.
    harness->tap(256, ENG_Y);
    EXPECT_TRUE(settings()->isResetting());
    EXPECT_EQ(resetBtn()->label_str(), "CANCEL RESET");
    EXPECT_EQ(resetBtn()->labelFont(), "main_font");
    EXPECT_EQ(resetBtn()->labelFontSize(), -1);
    EXPECT_EQ(GameVars::instance().getInt(Enums::GAME_VAR_LANGUAGE_TYPE), 0);
}

// The button and the saved index follow the tap even when there are no texts for the code. The
// texts stay English, while the label font is chosen by the language and so changes to "_sans".
TEST_F(SettingsTest, ALanguageWithoutTextsKeepsTheCurrentOnes) {
    toMenu();
    auto config = Main::instance()->assetManager()->getObject("gameConfig");
    (*config)["settings"]["languages"] = "ENG,XXX";
    tapTo<GameStateSettings>(SETTINGS_X, CORNER_Y);
    // With two languages configured the second one stands at this height, here XXX.
    harness->tap(256, CHN_Y);
    EXPECT_TRUE(settings()->button("langXXX_btn")->isSelected());
    EXPECT_EQ(GameVars::instance().getInt(Enums::GAME_VAR_LANGUAGE_TYPE), 1);
    EXPECT_EQ(LocaleManager::instance().getText("settings_reset"), "RESET GAME");
    EXPECT_EQ(resetBtn()->labelFont(), "_sans");
}

// The upper row takes half of the languages, rounded down, and the lower row the rest, 128 apart
// and centred on x = 256. Five languages give two above at 192 and 320 and three below at 128, 256
// and 384; a single one goes to the lower row.
TEST_F(SettingsTest, LanguageRowsAreCentredInTwoRows) {
    struct Pos {
        double x, y;
    };
    const std::vector<std::vector<Pos>> rows = {
        {{256, 216}},
        {{256, 168}, {256, 216}},
        {{256, 168}, {192, 216}, {320, 216}},
        {{192, 168}, {320, 168}, {192, 216}, {320, 216}},
        {{192, 168}, {320, 168}, {128, 216}, {256, 216}, {384, 216}},
    };
    toMenu();
    auto config = Main::instance()->assetManager()->getObject("gameConfig");
    for (std::size_t n = 1; n <= rows.size(); ++n) {
        SCOPED_TRACE(n);
        std::string codes;
        // Builds "L0", then "L0,L1" and so on; the button names looked up below are made from
        // these codes.
        for (std::size_t i = 0; i < n; ++i) codes += (i ? ",L" : "L") + std::to_string(i);
        (*config)["settings"]["languages"] = codes;
        tapTo<GameStateSettings>(SETTINGS_X, CORNER_Y);
        EXPECT_EQ(settings()->languages().size(), n);
        for (std::size_t i = 0; i < n; ++i) {
            UiButton* btn = settings()->button("langL" + std::to_string(i) + "_btn");
            ASSERT_TRUE(btn);
            EXPECT_EQ(btn->id(), 10 + static_cast<int>(i));
            EXPECT_EQ(btn->x(), rows[n - 1][i].x);
            EXPECT_EQ(btn->y(), rows[n - 1][i].y);
            EXPECT_TRUE(btn->isToggle());
            // The saved language is index 0 throughout, so the first button is selected however
            // many there are.
            EXPECT_EQ(btn->isSelected(), i == 0);
        }
        tapTo<GameStateMenu>(HOME_X, CORNER_Y);
    }
}

TEST_F(SettingsTest, EveryButtonClicks) {
    using Show = std::function<void()>;
    // The pointer argument only carries the screen type for T to be deduced from; it is not
    // dereferenced, which is why null pointers are passed below.
    const auto on = [this]<class T>(T*) -> Show {
        return [this] {
            machine()->setState<T>();
            ASSERT_TRUE(stateAs<T>());
            // Two waits: first until the new screen is on the stage, then until the old one has
            // been let go, so that the tap does not fall into the move between them.
            ASSERT_TRUE(stepUntil([this] { return state()->parent() != nullptr; }, 600));
            ASSERT_TRUE(stepUntil([this] { return machine()->outgoingState() == nullptr; }, 120));
        };
    };
    const Show menu = on(static_cast<GameStateMenu*>(nullptr));
    const Show play = on(static_cast<game_states::GameStatePlay*>(nullptr));
    const Show info = on(static_cast<game_states::GameStateInfo*>(nullptr));
    const Show settingsScreen = on(static_cast<GameStateSettings*>(nullptr));
    const Show admin = on(static_cast<game_states::GameStateSettingsAdmin*>(nullptr));
    struct Case {
        const char* screen;
        // A reference, so the Show objects above have to outlive the cases; a temporary passed
        // here would be left dangling.
        const Show& show;
        const char* button;
    };
    std::vector<Case> cases = {
        {"menu", menu, "play_btn"},
        {"menu", menu, "settings_btn"},
        {"menu", menu, "info_btn"},
        {"play", play, "inventory_btn"},
        {"play", play, "home_btn"},
        {"info", info, "home_btn"},
        {"settings", settingsScreen, "reset_btn"},
        {"settings", settingsScreen, "langCHN_btn"},
        {"settings", settingsScreen, "langENG_btn"},
        {"settings", settingsScreen, "home_btn"},
        {"developer", admin, "delete_btn"},
        {"developer", admin, "settings_btn"},
    };
    if (GameStateSettings::hasAdminButton())
        cases.push_back({"settings", settingsScreen, "admin_btn"});
    for (const char* toggle :
         {"ads1_btn", "ads2_btn", "ads3_btn", "ads4_btn", "ads5_btn", "ads6_btn"}) {
        cases.push_back({"developer", admin, toggle});
    }
    toMenu();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.screen) + " " + c.button);
        // The screen is set up anew for every case, since the click before may have led to another
        // screen.
        c.show();
        auto* screen = dynamic_cast<game_states::GameStateScreen*>(state());
        ASSERT_TRUE(screen);
        UiButton* btn = screen->button(c.button);
        ASSERT_TRUE(btn);
        // The tap goes to the centre of the button's real bounds, so the cases need no coordinates
        // of their own.
        const platform::Rect bounds = btn->getBounds(nullptr);
        // Without this a click still sounding from the previous case would satisfy the check.
        sfx()->stopSound("_ui_button_click");
        harness->tap(bounds.x + bounds.width / 2, bounds.y + bounds.height / 2);
        EXPECT_TRUE(sfx()->isSoundPlaying("_ui_button_click"));
    }
}

TEST_F(SettingsTest, ClicksAfterLeavingAreIgnored) {
    toSettings();
    harness->tap(HOME_X, CORNER_Y);
    // The menu is already the current state when the tap's frame ends, while the settings screen
    // lives on as the outgoing state until its move is over.
    ASSERT_TRUE(stateAs<GameStateMenu>());
    auto* leaving = dynamic_cast<GameStateSettings*>(machine()->outgoingState());
    ASSERT_TRUE(leaving);
    // The old screen still stands under the taps while it slides away.
    UiButton* chn = leaving->button("langCHN_btn");
    // Dispatched straight at the button instead of tapped, so it is the screen's own handler that
    // has to turn the event down.
    platform::Event triggered(platform::event_type::kTriggered, true);
    chn->dispatchEvent(triggered);
    EXPECT_EQ(GameVars::instance().getInt(Enums::GAME_VAR_LANGUAGE_TYPE), 0);
    UiButton* reset = leaving->button("reset_btn");
    platform::Event press(platform::event_type::kTriggered, true);
    reset->dispatchEvent(press);
    EXPECT_FALSE(leaving->isResetting());
    // Lets the move finish, so the test does not end with two screens in transition.
    settle();
}

}  // namespace
