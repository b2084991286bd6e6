/*
 * Runs the boot screen through its race between the remote configuration and the asset loading,
 * and checks what it leaves behind in variables, save files and sound managers. The race tests
 * script the backend's answer, move the clock to chosen milliseconds and report the assets by
 * hand. The pick tests call the static helpers of the boot state directly, without a running game.
 * The boot tests start a whole game, some of them again for each case with TearDown and
 * startHarness, so saves and backend scripts must be set after that restart and before the boot
 * steps run.
 */
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <nlohmann/json.hpp>
#include <pugixml.hpp>
#include <random>
#include <string>

#include "common/Enums.h"
#include "game_states/GameStateInit.h"
#include "game_states/GameStateMenu.h"
#include "infra/managers/SoundManager.h"
#include "infra/uiStar/UiProgressBar.h"
#include "platform/display/TextField.h"
#include "platform/runtime/Lifecycle.h"
#include "platform/runtime/Singleton.h"
#include "platform/services/BackendService.h"
#include "tests/game/game_states/ScreensFixture.h"

namespace {

using game_states::GameStateInit;
using screens_test::ScreensFixture;

// Lets a test decide when the assets are done, so that the configuration can be made to answer
// before or after them.
class BootRaceTest : public ScreensFixture {
protected:
    // Set in the constructor because GoogleTest runs it before SetUp, so the flag already holds
    // when the fixture prepares the game.
    BootRaceTest() { steppedAssets = true; }
    // Gives -1 while there is no boot screen. No expected bar value is negative, so a missing
    // screen fails the comparison instead of crashing.
    double bar() const { return boot() ? boot()->progressBar()->value() : -1; }
};

// The bar adds up three shares: 10 once the request is out, up to 80 for the assets and 10 for the
// remote answer. Here it goes 10, then 10 + 0.5 * 80 = 50, then 60 with the record, then 100 when
// the assets finish.
TEST_F(BootRaceTest, RecordAtTwoSecondsAssetsAtFive) {
    platform::BackendService::instance().scriptRecord("config", {{"adNetworksType", 8}}, 2000);
    stepToRequest();
    EXPECT_EQ(bar(), 10);
    stepToMs(1000);
    reportAssets(0.5);
    EXPECT_EQ(bar(), 50);
    // 1980 and 2050 stand close on either side of the scripted 2000 ms, so the step from 50 to 60
    // can only come from the record.
    stepToMs(1980);
    EXPECT_EQ(bar(), 50);
    stepToMs(2050);
    EXPECT_EQ(bar(), 60);
    EXPECT_FALSE(boot()->isStarted());
    // The record alone does not start the game, however long it has been there: the assets are
    // still at half.
    stepToMs(5000);
    EXPECT_FALSE(boot()->isStarted());
    finishAssets();
    EXPECT_EQ(bar(), 100);
    EXPECT_TRUE(boot()->isStarted());
    ASSERT_TRUE(boot()->remoteConfig());
    EXPECT_EQ(boot()->remoteConfig()->adNetworksType(), 8);
    EXPECT_EQ(countLines("initCompletedCb"), 1);
}

// Finished assets without an answer give 10 + 80 = 90, and the bar stays there. The time-out falls
// between 9980 and 10050 ms, counts as the missing answer and adds the last 10.
TEST_F(BootRaceTest, AssetsAtThreeSecondsWithNoAnswerWaitForTheTimeOut) {
    platform::BackendService::instance().scriptNeverAnswer("config");
    stepToRequest();
    stepToMs(3000);
    finishAssets();
    EXPECT_EQ(bar(), 90);
    stepToMs(9980);
    EXPECT_EQ(bar(), 90);
    EXPECT_FALSE(boot()->isStarted());
    stepToMs(10050);
    EXPECT_EQ(bar(), 100);
    EXPECT_TRUE(boot()->isStarted());
    EXPECT_EQ(countLines("remoteConfigTimeoutCb"), 1);
    // The time-out and the finished assets together complete the boot a single time.
    EXPECT_EQ(countLines("initCompletedCb"), 1);
}

TEST_F(BootRaceTest, ARecordAfterTheTimeOutIsIgnored) {
    platform::BackendService::instance().scriptRecord(
        "config", {{"adNetworksType", 8}, {"adNetworksFallbackType", 0}}, 12000);
    stepToRequest();
    stepToMs(3000);
    finishAssets();
    // Goes past 12000 ms, when the scripted record is due, so that a late delivery would have
    // shown up in the checks below.
    stepToMs(12500);
    ASSERT_TRUE(boot() && boot()->isStarted());
    EXPECT_FALSE(boot()->remoteConfig());
    EXPECT_EQ(countLines("remoteConfigLoadedCb"), 0);
    // The variable still holds 124, not the 8 of the late record, and no variables file was
    // written for it.
    EXPECT_EQ(GameVars::instance().getInt(Enums::GAME_VAR_AD_NETWORKS_TYPE), 124);
    EXPECT_FALSE(harness->savedFile(GameDataAir::GAME_VARS_FILE));
    EXPECT_EQ(countLines("initCompletedCb"), 1);
}

TEST_F(BootRaceTest, AnEarlyAnswerBeforeAnyAssetProgressShowsTheRemoteShareOnly) {
    // The failure comes after 200 ms. It counts as an answer just like a record: at 300 ms the bar
    // shows 10 + 10 = 20 with nothing yet for the assets.
    platform::BackendService::instance().scriptFailure("config", "down", 500, 200);
    stepToRequest();
    stepToMs(300);
    EXPECT_EQ(bar(), 20);
    finishAssets();
    EXPECT_EQ(bar(), 100);
    EXPECT_TRUE(boot()->isStarted());
}

// A mask is a sum of network bits, and the pick is one of those set. No bits give 0, a single bit
// gives itself, and 256 gives 0 because it is not among the bits picked from.
TEST(BootPicksTest, NetworkPicksAreUniformOverTheSetBits) {
    // The fixed seed repeats the same run for a given standard library. The distribution may be
    // implemented differently elsewhere, which is one more reason for the wide limits below.
    std::mt19937 engine(7);
    // Both ends are included, as uniform_int_distribution does it, so low and high can themselves
    // be drawn.
    GameStateInit::RandomInt seeded = [&engine](double low, double high) {
        return static_cast<double>(std::uniform_int_distribution<int>(int(low), int(high))(engine));
    };
    EXPECT_EQ(GameStateInit::randomAdsType(0, seeded), 0);
    EXPECT_EQ(GameStateInit::randomAdsType(4, seeded), 4);
    EXPECT_EQ(GameStateInit::randomAdsType(256, seeded), 0);
    std::map<int, int> counts;
    for (int i = 0; i < 5000; ++i) ++counts[GameStateInit::randomAdsType(124, seeded)];
    // 124 = 4 + 8 + 16 + 32 + 64, so five different picks are expected. A sixth key would be a
    // value outside the mask, such as 0.
    ASSERT_EQ(counts.size(), 5u);
    for (int bit : {4, 8, 16, 32, 64}) {
        SCOPED_TRACE(bit);
        // 5000 draws over five bits give about 1000 each. The limits leave 150 on either side,
        // more than five standard deviations (about 28).
        EXPECT_GT(counts[bit], 850);
        EXPECT_LT(counts[bit], 1150);
    }
    // A source that answers out of range never picks outside the set bits.
    EXPECT_EQ(GameStateInit::randomAdsType(12, [](double, double) { return 9.0; }), 8);
}

// Versions compare as numbers, and a reset is needed when the saved one is lower: "1.10" reads as
// 1.1, below 1.9, and resets. A newer save, "1.4" against "1.3", is kept, and so is "abc", which
// is no number.
TEST(BootPicksTest, VersionTable) {
    struct Case {
        const char* saved;  // nullptr: no saved object
        const char* app;
        bool reset;
    } cases[] = {
        {nullptr, "1.3", true}, {"1.2", "1.3", true},  {"1.3", "1.3", false},
        {"1.4", "1.3", false},  {"1.10", "1.9", true}, {"abc", "1.3", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.saved ? c.saved : "none") + " / " + c.app);
        // Stays a JSON null when the case has no save, which must read as a first start and ask
        // for the reset.
        nlohmann::json vars;
        if (c.saved) vars = {{"perInstall", {{"game_var_version", c.saved}}}, {"perSession", {}}};
        EXPECT_EQ(GameStateInit::isResetNeeded(vars, c.app), c.reset);
    }
    // Without the "perInstall" part there is no usable save at all, so a reset is needed. This
    // differs from an empty "perInstall", checked next.
    EXPECT_TRUE(GameStateInit::isResetNeeded({{"perSession", nlohmann::json::object()}}, "1.0"));
    // A "perInstall" without a version does not read as a number: the save is kept.
    EXPECT_FALSE(GameStateInit::isResetNeeded({{"perInstall", nlohmann::json::object()}}, "1.0"));
}

// A volume is held within 0 to 2: 3.0 becomes 2 and -1.0 becomes 0. A text or an unset value is
// not clamped but replaced by the shipped 0.8.
TEST(BootPicksTest, VolumesAndLanguageIndex) {
    // The variables are a singleton shared by the tests of this process. They are reset before
    // use, and again after the loop so that the last volume does not reach another test.
    platform::Singletons::resetForTests();
    GameVars& vars = GameVars::instance();
    const nlohmann::json shipped = {{"perInstall", {{"game_var_sfx_volume", 0.8}}}};
    struct Case {
        GameVars::Value value;
        double expected;
    } cases[] = {
        {0.5, 0.5}, {3.0, 2}, {-1.0, 0}, {std::string("loud"), 0.8}, {GameVars::Value{}, 0.8}};
    for (const Case& c : cases) {
        vars.setVar(Enums::GAME_VAR_SFX_VOLUME, c.value);
        EXPECT_EQ(GameStateInit::readVolume(vars, Enums::GAME_VAR_SFX_VOLUME, &shipped),
                  c.expected);
    }
    platform::Singletons::resetForTests();
    // The second argument is the number of languages, so 0 and 1 are valid here. Anything outside
    // that range, and NaN too, falls back to 0.
    EXPECT_EQ(GameStateInit::languageIndex(1, 2), 1);
    EXPECT_EQ(GameStateInit::languageIndex(2, 2), 0);
    EXPECT_EQ(GameStateInit::languageIndex(-1, 2), 0);
    EXPECT_EQ(GameStateInit::languageIndex(std::nan(""), 2), 0);
}

class BootTest : public ScreensFixture {
protected:
    // With the focus gone, the start prompt and its sound wait until the focus is back.
    void expectThePromptHeldUntilActive() {
        // Loading must complete even without the focus: just the prompt is held back, not the work
        // before it.
        ASSERT_TRUE(stepUntil([this] { return countLines("initCompletedCb") == 1; }));
        // Sixty more frames show that the prompt is really held, not merely a few frames late.
        harness->step(60);
        ASSERT_TRUE(boot());
        EXPECT_FALSE(boot()->isStarted());
        EXPECT_EQ(countLines("playing sound witch_laugh_R2C"), 0);
        platform::Lifecycle::instance().focusGained();
        // One frame after the focus returns is enough for the prompt, and its sound is heard a
        // single time.
        harness->step(1);
        EXPECT_TRUE(boot()->isStarted());
        EXPECT_EQ(countLines("playing sound witch_laugh_R2C"), 1);
        // Gives the prompt the frames it needs to fade in to full alpha.
        harness->step(30);
        EXPECT_EQ(boot()->info_txt()->alpha(), 1);
    }
};

TEST_F(BootTest, TheProgressBarStandsCentredUnderTheMiddleOfTheStage) {
    ASSERT_TRUE(stepUntil([this] { return boot() != nullptr; }));
    const platform::Rect r = boot()->progressBar()->getBounds(nullptr);
    // 192 + 128 / 2 = 256, the middle of the 512 units wide stage.
    EXPECT_NEAR(r.x, 192, 1e-9);
    EXPECT_NEAR(r.y, 312, 1e-9);
    EXPECT_NEAR(r.width, 128, 1e-9);
    EXPECT_NEAR(r.height, 16, 1e-9);
}

TEST_F(BootTest, ThePromptWaitsUntilTheApplicationIsActiveAgain) {
    ASSERT_TRUE(stepUntil([this] { return boot() != nullptr; }));
    // The boot screen already exists here, so it has to react to the loss of focus itself. In the
    // next test the focus is gone before the screen is created.
    platform::Lifecycle::instance().focusLost();
    expectThePromptHeldUntilActive();
}

TEST_F(BootTest, AWindowInactiveBeforeTheFirstPassHoldsThePromptUntilItIsActive) {
    // The focus goes before the first loop pass, while the boot screen does not exist yet.
    platform::Lifecycle::instance().focusLost();
    expectThePromptHeldUntilActive();
}

TEST_F(BootTest, OnlyA404FailureGoesToTheBackendLog) {
    for (int status : {404, 500}) {
        SCOPED_TRACE(status);
        // Ends the running game by hand, so that the next status gets a new boot and an error log
        // of its own. The game of the last pass is left to GoogleTest's own TearDown.
        TearDown();
        startHarness({});
        platform::BackendService::instance().scriptFailure("config", "no such record", status);
        bootToPrompt();
        const auto& errors = platform::BackendService::instance().loggedErrors();
        const bool logged =
            std::find(errors.begin(), errors.end(), "no such record") != errors.end();
        EXPECT_EQ(logged, status == 404);
        // The failure is handled for both statuses. They differ only in whether the message is
        // sent on to the backend log.
        EXPECT_EQ(countLines("remoteConfigFailedCb"), 1);
    }
}

TEST_F(BootTest, LoadedSoundsGoToTheManagers) {
    bootToPrompt();
    IMainBase* main = Main::instance();
    auto names = main->assetManager()->getSoundNames();
    // Keeps the loop below from passing on an empty or nearly empty list.
    ASSERT_GT(names.size(), 5u);
    for (const auto& name : names) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(main->sfxManager()->getSound(name));
        // The sound effects manager gets the whole list, the music manager just "bck_loop".
        EXPECT_EQ(static_cast<bool>(main->musicManager()->getSound(name)), name == "bck_loop");
    }
    // Asked for by name as well, since the loop would not notice if "bck_loop" were missing from
    // the list.
    EXPECT_TRUE(main->musicManager()->getSound("bck_loop"));
    EXPECT_EQ(boot()->progressBar()->value(), 100);
}

// The mask 8 has a single bit, so the random pick for the ads type can only be 8. The fallback
// mask 0 must be taken as a value, not as a missing field: it is stored, saved as 0, and gives the
// pick 0.
TEST_F(BootTest, AFirstStartResetsAndARecordsMasksAreSaved) {
    platform::BackendService::instance().scriptRecord(
        "config", {{"adNetworksType", 8}, {"adNetworksFallbackType", 0}}, 100);
    bootToPrompt();
    GameVars& vars = GameVars::instance();
    EXPECT_EQ(vars.getInt(Enums::GAME_VAR_ADS_TYPE), 8);
    EXPECT_EQ(vars.getInt(Enums::GAME_VAR_ADS_FALLBACK_TYPE), 0);
    EXPECT_EQ(vars.getText(Enums::GAME_VAR_VERSION), "1");
    auto saved = harness->savedFile(GameDataAir::GAME_VARS_FILE);
    ASSERT_TRUE(saved);
    auto json = nlohmann::json::parse(*saved);
    EXPECT_EQ(json["perInstall"]["game_var_ad_networks_type"], 8);
    EXPECT_EQ(json["perInstall"]["game_var_ad_networks_fallback_type"], 0);
    EXPECT_GT(json["perInstall"]["game_var_last_server_call_time_ms"].get<double>(), 0);
    EXPECT_TRUE(InterfaceFactory::instance().getGameData().gameState_xml().child("gameState"));
}

// The saved 0.5 is below the application's version 1, so progress goes: the picked-up map returns
// to 0 and the scene "x/y" is replaced. The music volume 1.5 and language 1 survive, while the
// effects volume, absent from the save, gets the shipped 0.8.
TEST_F(BootTest, AnOlderSaveIsResetKeepingVolumesAndLanguage) {
    writeSave(GameDataAir::GAME_VARS_FILE,
              R"({"perInstall":{"game_var_version":"0.5","game_var_music_volume":1.5,)"
              R"("game_var_language_type":1},"perSession":{"game_var_is_map_picked_up":1}})");
    writeSave(GameDataAir::GAME_STATE_FILE,
              "<gameState><scenes currentScene=\"x/y\"/></gameState>");
    bootToPrompt();
    GameVars& vars = GameVars::instance();
    EXPECT_EQ(vars.getText(Enums::GAME_VAR_VERSION), "1");
    EXPECT_EQ(vars.getNumber(Enums::GAME_VAR_IS_MAP_PICKED_UP), 0);
    EXPECT_EQ(vars.getNumber(Enums::GAME_VAR_LANGUAGE_TYPE), 1);
    EXPECT_EQ(Main::instance()->musicManager()->masterVolume(), 1.5);
    EXPECT_EQ(Main::instance()->sfxManager()->masterVolume(), 0.8);
    auto& tree = InterfaceFactory::instance().getGameData().gameState_xml();
    EXPECT_STRNE(tree.child("gameState").child("scenes").attribute("currentScene").value(), "x/y");
}

// "1.0" equals the application's "1" as a number, so no version reset happens. That the text still
// reads "1.0" afterwards proves the saved settings were kept and not rewritten from the shipped
// ones.
TEST_F(BootTest, ACurrentSaveIsKeptAndAMissingTreeRestartsTheProgressKeepingTheSettings) {
    writeSave(GameDataAir::GAME_VARS_FILE,
              R"({"perInstall":{"game_var_version":"1.0","game_var_sfx_volume":"loud",)"
              R"("game_var_music_volume":1.5},"perSession":{"game_var_is_map_picked_up":1}})");
    // No state file is written before this boot, which is what makes the progress start again.
    bootToPrompt();
    // Without its tree the progress of the variables would disagree with the shipped tree.
    EXPECT_EQ(GameVars::instance().getNumber(Enums::GAME_VAR_IS_MAP_PICKED_UP), 0);
    EXPECT_EQ(GameVars::instance().getText(Enums::GAME_VAR_VERSION), "1.0");
    EXPECT_EQ(Main::instance()->musicManager()->masterVolume(), 1.5);
    // Not a number: the shipped default.
    EXPECT_EQ(Main::instance()->sfxManager()->masterVolume(), 0.8);
    auto& tree = InterfaceFactory::instance().getGameData().gameState_xml();
    EXPECT_TRUE(tree.child("gameState").child("scenes"));
}

// The index 5 lies outside the two languages and falls back to 0, so its row repeats the texts and
// font of the first.
TEST_F(BootTest, LanguageOfTheSaveSetsTableAndFont) {
    struct Case {
        int saved;
        const char* prompt;
        const char* font;
        double size;
    } cases[] = {{0, "Tap anywhere to start", "main_font", -0.75},
                 {1, "点击任意处开始", "_sans", 18},
                 {5, "Tap anywhere to start", "main_font", -0.75}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.saved);
        TearDown();
        startHarness({});
        // Has to come after startHarness and before the boot, which reads the saved language on
        // its way to the prompt.
        writeSave(GameDataAir::GAME_VARS_FILE,
                  R"({"perInstall":{"game_var_version":"1.0","game_var_language_type":)" +
                      std::to_string(c.saved) + R"(},"perSession":{}})");
        bootToPrompt();
        EXPECT_EQ(boot()->info_txt()->text(), c.prompt);
        EXPECT_EQ(boot()->info_txt()->fontName(), c.font);
        EXPECT_EQ(boot()->info_txt()->fontSize(), c.size);
    }
}

TEST_F(BootTest, OnlyTheEndedPhaseOfATapStarts) {
    bootToPrompt();
    // Lets the prompt finish its fade before the screen is touched.
    harness->step(30);
    EXPECT_EQ(boot()->info_txt()->alpha(), 1);
    EXPECT_FALSE(boot()->progressBar()->visible());
    // Neither the press nor the move leaves the boot screen. The release does, although it comes
    // at another point than the press.
    harness->press(256, 192);
    harness->move(250, 190);
    EXPECT_NE(boot(), nullptr);
    harness->release(250, 190);
    EXPECT_TRUE(stateAs<game_states::GameStateMenu>());
}

// Each pass damages one file in a copy of the shipped data and boots from that copy, so that the
// real folder stays untouched and the other files are valid.
TEST_F(BootTest, AMissingConfigurationFileStopsTheBoot) {
    for (const char* file : {"gameConfig.json", "gameVars.json", "gameState.xml"}) {
        SCOPED_TRACE(file);
        TearDown();
        // A folder of this process: runs side by side must not share it.
        const auto dir = std::filesystem::temp_directory_path() /
                         ("screens-boot-data-" + std::to_string(getpid()));
        // Clears what an earlier run may have left. The copy below has no overwrite option and
        // would throw on files that already exist.
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        std::filesystem::copy(std::string(ADVENTURE_SOURCE_DATA) + "/game_data", dir / "game_data",
                              std::filesystem::copy_options::recursive);
        // A file that does not parse counts as missing.
        platform::FileStore::writeFileAtomic((dir / "game_data" / file).string(), "{<");
        startHarness(dir.string());
        // A fixed number of frames, because the prompt that other tests wait for does not come in
        // a failed boot.
        harness->step(200);
        ASSERT_TRUE(boot());
        EXPECT_TRUE(boot()->isFailed());
        EXPECT_FALSE(boot()->isStarted());
        EXPECT_EQ(boot()->info_txt()->text(), GameStateInit::CONFIG_ERROR_TEXT);
        const auto& errors = platform::BackendService::instance().loggedErrors();
        // Must stop the test when the list is empty, as back() on an empty vector is undefined.
        ASSERT_FALSE(errors.empty());
        // The file, and the folder it was looked for in.
        EXPECT_NE(errors.back().find(std::string("game_data/") + file + " of the data folder \"" +
                                     dir.string() + "\""),
                  std::string::npos)
            << errors.back();
        EXPECT_EQ(countLines("initCompletedCb"), 0);
        std::filesystem::remove_all(dir);
    }
}

TEST_F(BootTest, AMissingDataFolderIsNamedAndTheWindowLayerIsTold) {
    TearDown();
    const auto dir = std::filesystem::temp_directory_path() /
                     ("screens-boot-no-data-" + std::to_string(getpid()));
    // The folder must not exist when the game starts, so a leftover is removed and nothing is
    // created in its place.
    std::filesystem::remove_all(dir);
    startHarness(dir.string());
    harness->step(200);
    ASSERT_TRUE(boot());
    EXPECT_TRUE(boot()->isFailed());
    EXPECT_EQ(boot()->info_txt()->text(), GameStateInit::CONFIG_ERROR_TEXT);
    // The line names the file, the folder searched and the reason. Counting the whole text once
    // also shows that the failure is not reported again in later frames.
    EXPECT_EQ(countLines("boot stopped: game_data/gameConfig.json of the data folder \"" +
                         dir.string() + "\" is missing or malformed (the folder does not exist)"),
              1);
    EXPECT_EQ(filesDamaged, 1);
}
}  // namespace
