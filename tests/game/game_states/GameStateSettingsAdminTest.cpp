#include <nlohmann/json.hpp>
#include <string>

#include "common/Enums.h"
#include "game_states/GameStateInfo.h"
#include "game_states/GameStateMenu.h"
#include "game_states/GameStateSettings.h"
#include "game_states/GameStateSettingsAdmin.h"
#include "infra/data/GameVars.h"
#include "infra/uiStar/UiButton.h"
#include "interfaces/AdsAdMob.h"
#include "interfaces/AdsFake.h"
#include "interfaces/InterfaceFactory.h"
#include "platform/display/TextField.h"
#include "tests/game/game_states/SettingsScreensFixture.h"

namespace {

using game_states::GameStateInfo;
using game_states::GameStateMenu;
using game_states::GameStateSettings;
using game_states::GameStateSettingsAdmin;

// The toggles' outer edges, where the dividers lie over them.
constexpr double TOGGLE_LEFT_X = 192.5, TOGGLE_RIGHT_X = 319.5, REVMOB_Y = 312;
constexpr double DELETE_X = 384, DELETE_Y = 120;

const char* const TOGGLES[] = {"ads1_btn", "ads2_btn", "ads3_btn",
                               "ads4_btn", "ads5_btn", "ads6_btn"};

TEST(GameStateSettingsAdminDumpTest, PrintsEachHalfSortedDescending) {
    // The names are chosen for the shortening and the order: the prefix game_var_ is cut off, a
    // bare game_var has no trailing underscore and stays whole, and the sort runs on the shortened
    // names. That is why game_var lands between hint and ad_networks_type; sorted by full names it
    // would come last.
    const nlohmann::json half = {
        {"game_var_sfx_volume", 0.8},
        {"game_var_ad_networks_type", 124},
        {"game_var_hint", nullptr},
        {"game_var_lang", "ENG"},
        {"game_var", 1},
        {"x", 2},
        {"game_var_play_time_ms", 0.1 + 0.2},
    };
    EXPECT_EQ(GameStateSettingsAdmin::printVarsSorted(half),
              "\nx = 2\nsfx_volume = 0.8\nplay_time_ms = 0.30000000000000004\nlang = ENG"
              "\nhint = null\ngame_var = 1\nad_networks_type = 124");
    // An entry brings its own leading newline, so an empty object and a null both give an empty
    // string.
    EXPECT_EQ(GameStateSettingsAdmin::printVarsSorted(nlohmann::json::object()), "");
    EXPECT_EQ(GameStateSettingsAdmin::printVarsSorted(nullptr), "");
}

class AdminTest : public screens_test::SettingsScreensFixture {
protected:
    void toSettings() {
        toMenu();
        tapTo<GameStateSettings>(SETTINGS_X, CORNER_Y);
    }
    // Through the settings screen's button in a developer build, else by asking the machine.
    void toAdmin() {
        if (GameStateSettings::hasAdminButton()) {
            tapTo<GameStateSettingsAdmin>(ADMIN_X, CORNER_Y);
        } else {
            machine()->setState<GameStateSettingsAdmin>();
            ASSERT_TRUE(admin());
            settle();
        }
    }
    GameStateSettingsAdmin* admin() const { return stateAs<GameStateSettingsAdmin>(); }
    // Joins the names of the selected toggles in table order, so comparing with one name also
    // proves that no other toggle is selected, and an empty result means none is.
    std::string selectedToggles() const {
        std::string selected;
        for (const char* name : TOGGLES) {
            if (admin()->button(name)->isSelected()) selected += name;
        }
        return selected;
    }
};

TEST_F(AdminTest, TheAdminButtonIsOnlyInADeveloperBuild) {
    toSettings();
    UiButton* btn = stateAs<GameStateSettings>()->button("admin_btn");
    EXPECT_EQ(btn != nullptr, GameStateSettings::hasAdminButton());
    // Without the button there is nothing left to measure.
    if (!btn) return;
    EXPECT_EQ(btn->id(), 2);
    EXPECT_EQ(btn->x(), 512 - 72);
    EXPECT_EQ(btn->y(), CORNER_Y);
}

TEST_F(AdminTest, TheSavedNetworksToggleIsSelectedOnEntry) {
    struct Case {
        int adsType;
        const char* selected;
    };
    // From the second toggle on, toggle n stands for 1 << n: the second for 4, the sixth for 64.
    // The first stands for 1. The values 0, 2 and 128 belong to no toggle and must leave all six
    // unselected.
    const Case cases[] = {
        {1, "ads1_btn"},  {4, "ads2_btn"}, {8, "ads3_btn"}, {16, "ads4_btn"}, {32, "ads5_btn"},
        {64, "ads6_btn"}, {0, ""},         {2, ""},         {128, ""},
    };
    toSettings();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.adsType);
        // Stored before the screen opens, because the toggle is picked on entry. Reading it back
        // below shows that entering does not rewrite the value, even one without a toggle such as
        // 2.
        GameVars::instance().setVar(Enums::GAME_VAR_ADS_TYPE, c.adsType);
        toAdmin();
        EXPECT_EQ(selectedToggles(), c.selected);
        EXPECT_EQ(GameVars::instance().getInt(Enums::GAME_VAR_ADS_TYPE), c.adsType);
        EXPECT_FALSE(admin()->button("delete_btn")->isSelected());
        EXPECT_FALSE(admin()->button("settings_btn")->isSelected());
        // Back to settings, where the next pass's toAdmin() expects to start.
        tapTo<GameStateSettings>(HOME_X, CORNER_Y);
    }
}

TEST_F(AdminTest, ANetworkToggleStoresItsBitAndSetsItsProviderUp) {
    toSettings();
    // The boot has picked and set up its networks by now; none of them is a test network.
    GameVars::instance().setVar(Enums::GAME_VAR_ADS_TYPE, 4);
    // The boot logs its own pick the same way.
    const int before = countLines("setAdsType 64");
    const int before4 = countLines("setAdsType 4");
    toAdmin();
    EXPECT_EQ(countLines("setAdsType 4"), before4 + 1);
    EXPECT_EQ(selectedToggles(), "ads2_btn");

    // RevMob is served by the AdMob provider; a second tap keeps it selected.
    for (int i = 1; i <= 2; ++i) {
        harness->tap(TOGGLE_RIGHT_X, REVMOB_Y);
        EXPECT_EQ(GameVars::instance().getInt(Enums::GAME_VAR_ADS_TYPE), 64);
        EXPECT_EQ(selectedToggles(), "ads6_btn");
        EXPECT_EQ(countLines("setAdsType 64"), before + i);
    }
    EXPECT_TRUE(AdsAdMob::instance().isInitialized());

    // Entering set nothing up; the tap on the test network's toggle does, and asks for an ad.
    ASSERT_FALSE(AdsFake::instance().isInitialized());
    harness->tap(TOGGLE_LEFT_X, 72);
    EXPECT_EQ(GameVars::instance().getInt(Enums::GAME_VAR_ADS_TYPE), 1);
    EXPECT_EQ(selectedToggles(), "ads1_btn");
    EXPECT_TRUE(AdsFake::instance().isInitialized());
    EXPECT_TRUE(AdsFake::instance().isInterstitialLoading());
    // Nothing here shows an advertisement.
    EXPECT_FALSE(AdsFake::instance().isInterstitialDisplayed());
}

TEST_F(AdminTest, TheDumpShowsNameTimeAndBothHalves) {
    toSettings();
    nlohmann::json& vars = gameData().gameVars_obj();
    // vars refers to the live tree, so this replaces both halves, and the edit further down
    // reaches the screen too. setVar() does not write here: the play time set next shows up in the
    // header and not in the halves.
    vars = {{"perInstall", {{"game_var_sfx_volume", 0.8}, {"game_var_ad_networks_type", 124}}},
            {"perSession", {{"game_var_hint", nullptr}, {"short", "x"}}}};
    GameVars::instance().setVar(Enums::GAME_VAR_PLAY_TIME_MS, 3600.0 * 1000);
    toAdmin();
    // One hour is 3600000 ms and prints as 01:00:00. The seconds may have moved on by the time the
    // dump is made, so the head stops before them and the tail is read two characters later.
    const std::string head =
        gameData().gameName_str() + " V" + gameData().gameVersion_str() + "\nGame time: 01:00:";
    const std::string text = admin()->info_txt()->text();
    ASSERT_EQ(text.substr(0, head.size()), head);
    // The halves are sorted separately, perInstall first: short follows ad_networks_type, although
    // in one common list it would come ahead of it.
    const std::string tail =
        "\n\nsfx_volume = 0.8\nad_networks_type = 124\n\nshort = x\nhint = null";
    EXPECT_EQ(text.substr(head.size() + 2), tail);
    EXPECT_EQ(admin()->info_txt()->fontName(), "Verdana");
    EXPECT_EQ(admin()->info_txt()->fontSize(), 10);
    EXPECT_TRUE(admin()->info_txt()->bold());

    // "Delete Data" deletes nothing and prints the dump afresh.
    deleteSaves();
    // The text on screen still says x, so finding y after the tap proves a new dump.
    vars["perSession"]["short"] = "y";
    harness->tap(DELETE_X, DELETE_Y);
    EXPECT_NE(admin()->info_txt()->text().find("short = y"), std::string::npos);
    EXPECT_FALSE(anySaveWritten());
    EXPECT_EQ(vars["perInstall"]["game_var_sfx_volume"], 0.8);
}

TEST_F(AdminTest, ScreensMoveTogether) {
    // Each move has taken its first frame when the tap's frame ends: a screen that slides in
    // from below is just under 384, one from above just over -384.
    struct Step {
        const char* what;
        double x, y;  // the tap
        double inY;   // the side the incoming screen comes from
        double outY;  // where the outgoing screen goes
        bool viaMachine;
    } steps[] = {
        {"menu to settings", SETTINGS_X, CORNER_Y, 384, -384, false},
        {"settings to developer", ADMIN_X, CORNER_Y, 384, -384, true},
        {"developer to settings", HOME_X, CORNER_Y, -384, 384, false},
        {"settings to menu", HOME_X, CORNER_Y, -384, 384, false},
        {"menu to info", INFO_X, CORNER_Y, -384, 384, false},
        {"info to menu", HOME_X, CORNER_Y, 384, -384, false},
    };
    toMenu();
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        std::weak_ptr<platform::DisplayObject> before = state()->shared_from_this();
        if (s.viaMachine && !GameStateSettings::hasAdminButton()) {
            machine()->setState<GameStateSettingsAdmin>();
            harness->step(1);
        } else {
            harness->tap(s.x, s.y);
        }
        ASSERT_NE(state(), before.lock().get());
        EXPECT_GT(state()->y() * s.inY, 300 * 384);
        harness->step(15);
        ASSERT_EQ(machine()->outgoingState(), before.lock().get());
        EXPECT_GT(before.lock()->y() * s.outY, 0);
        EXPECT_EQ(before.lock()->alpha(), 1);
        // The 29th frame: the old screen's move has not ended yet.
        harness->step(13);
        ASSERT_TRUE(before.lock());
        ASSERT_EQ(machine()->outgoingState(), before.lock().get());
        // The move's 30th frame.
        harness->step(1);
        EXPECT_EQ(state()->y(), 0);
        // The move out's end told the machine, which let the old screen go.
        EXPECT_EQ(machine()->outgoingState(), nullptr);
        EXPECT_EQ(before.lock(), nullptr);
    }
    EXPECT_TRUE(stateAs<GameStateMenu>());
}

}  // namespace
