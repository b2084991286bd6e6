/*
 * Boots the game with scripted or shipped ad settings and checks which ad adapters are set up,
 * what they load and what they show. A scripted "config" record has to be in place before
 * bootToPrompt, because the boot turns it into the two ad type variables. The tests then step the
 * harness frame by frame and read the adapter singletons, the captured log lines and the screen
 * pixels. The last test uses the shipped settings and also checks that their identifiers appear in
 * no log.
 */
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "common/Enums.h"
#include "game_states/GameStateMenu.h"
#include "game_states/GameStatePlay.h"
#include "interfaces/AdsAdMob.h"
#include "interfaces/AdsFake.h"
#include "interfaces/AdsFakeAPI.h"
#include "interfaces/AdsFakeFallback.h"
#include "platform/display/NativeObject.h"
#include "platform/display/NativeOverlay.h"
#include "platform/services/AdMob.h"
#include "platform/services/BackendService.h"
#include "tests/game/game_states/ScreensFixture.h"

namespace {

using screens_test::ScreensFixture;

class BootAdsTest : public ScreensFixture {
protected:
    // A panel counts only when it hangs directly under the native overlay's root, so one that was
    // created but not attached gives false. An adapter without an API object also gives false.
    bool hasPanel(AdsFakeBase& ads) const {
        auto* api = ads.adsFakeAPI();
        return api && api->panel() &&
               api->panel()->parent() == platform::NativeOverlay::instance().root().get();
    }
    // Every identifier of the shipped "ads" object.
    std::vector<std::string> shippedIds() const {
        std::vector<std::string> ids;
        auto config = Main::instance()->assetManager()->getObject("gameConfig");
        for (const auto& [network, keys] : (*config)["ads"].items()) {
            for (const auto& [key, value] : keys.items()) {
                // Takes strings of nine characters or more. Shorter values and other types are
                // left out, since a short string could turn up in a log line by chance.
                if (value.is_string() && value.get<std::string>().size() > 8) {
                    ids.push_back(value.get<std::string>());
                }
            }
        }
        return ids;
    }
};

TEST_F(BootAdsTest, MasksOfTheTestNetworksSetBothUpAndLoadThem) {
    // Type 2 picks AdsFakeFallback and type 1 picks AdsFake. Here the adapter with "Fallback" in
    // its name is therefore the primary one, and AdsFake is the fallback.
    platform::BackendService::instance().scriptRecord(
        "config", {{"adNetworksType", 2}, {"adNetworksFallbackType", 1}}, 100);
    bootToPrompt();
    EXPECT_EQ(GameVars::instance().getInt(Enums::GAME_VAR_ADS_TYPE), 2);
    EXPECT_EQ(GameVars::instance().getInt(Enums::GAME_VAR_ADS_FALLBACK_TYPE), 1);
    AdsFakeFallback& primary = AdsFakeFallback::instance();
    AdsFake& fallback = AdsFake::instance();
    for (AdsFakeBase* ads :
         {static_cast<AdsFakeBase*>(&primary), static_cast<AdsFakeBase*>(&fallback)}) {
        EXPECT_TRUE(ads->isInitialized());
        EXPECT_TRUE(ads->isInterstitialLoading());
        EXPECT_TRUE(hasPanel(*ads));
    }
    EXPECT_EQ(countLines("INIT AdsFakeAPI"), 2);
    // Three seconds later the first interstitials have come in, or failed.
    for (int i = 0; i < 3 * 60 + 2; ++i) harness->step(1);
    EXPECT_TRUE(primary.isInterstitialReady());
    EXPECT_FALSE(primary.isInterstitialLoading());
    // Neither ready nor loading means that this adapter's request ended without an ad, while the
    // primary's request succeeded.
    EXPECT_FALSE(fallback.isInterstitialReady());
    EXPECT_FALSE(fallback.isInterstitialLoading());
}

TEST_F(BootAdsTest, TheTestPanelShowsOverThePlayScreen) {
    platform::BackendService::instance().scriptRecord(
        "config", {{"adNetworksType", 2}, {"adNetworksFallbackType", 0}}, 100);
    bootToPrompt();
    harness->tap(256, 100);
    ASSERT_TRUE(stateAs<game_states::GameStateMenu>());
    harness->step(31);
    harness->tap(256, 192);  // the menu's play button
    ASSERT_TRUE(stateAs<game_states::GameStatePlay>());
    harness->step(120);
    AdsFakeFallback& ads = AdsFakeFallback::instance();
    ASSERT_TRUE(stepUntil([&] { return ads.isInterstitialReady(); }, 400));
    // Read before the ad opens, as the reference for the later check that this spot outside the
    // panel is unchanged.
    const auto margin = harness->pixel(60, 300);
    ads.showInterstitial();
    harness->step(31);
    EXPECT_EQ(ads.adsFakeAPI()->panel()->y(), 0);
    const auto border = harness->pixel(129, 300);
    EXPECT_GT(border[0], 240);
    EXPECT_LT(border[1], 16);
    EXPECT_EQ(harness->pixel(60, 300), margin);  // the game still shows around the frame
    // The screenshot is written only when the variable is set; otherwise the pixel checks above
    // stand alone.
    if (const char* dir = std::getenv("ADVENTURE_SCREENSHOT_DIR")) {
        EXPECT_TRUE(harness->screenshot(std::string(dir) + "/ads_panel_over_play.png"));
    }
}

TEST_F(BootAdsTest, TheShippedMasksSetUpAdMobAndKeepTheIdsOutOfEveryLog) {
    // Pins the random draw to 0.0, so that the pick from the shipped masks is the same on each
    // run.
    game_states::GameStateInit::setRandomIntForTests([](double, double) { return 0.0; });
    bootToPrompt();
    EXPECT_EQ(GameVars::instance().getInt(Enums::GAME_VAR_ADS_TYPE), 4);
    EXPECT_EQ(GameVars::instance().getInt(Enums::GAME_VAR_ADS_FALLBACK_TYPE), 4);
    AdsAdMob& admob = AdsAdMob::instance();
    EXPECT_TRUE(admob.isInitialized());
    EXPECT_FALSE(admob.isSupported());  // the extension is not there
    // Both picks give the one adapter: set up once, asked twice.
    EXPECT_EQ(countLines("INIT AdsBase"), 1);
    const auto& calls = platform::AdMob::instance().calls();
    int loads = 0;
    // The comparison adds 1 for a matching call and 0 for others.
    for (const auto& call : calls) loads += call.name == "loadInterstitial";
    EXPECT_EQ(loads, 1);  // the second load finds the first pending
    EXPECT_TRUE(admob.isInterstitialLoading());

    // A missing backend log is read as empty text, so the search below then finds nothing in it.
    auto backendLog = harness->savedFile("backend_log.jsonl").value_or("");
    for (const std::string& id : shippedIds()) {
        SCOPED_TRACE(id);
        for (const auto& line : log) EXPECT_EQ(line.find(id), std::string::npos) << line;
        EXPECT_EQ(backendLog.find(id), std::string::npos);
    }
    // With no identifiers the loop above would check nothing and still pass, so the list must not
    // be empty.
    EXPECT_FALSE(shippedIds().empty());
}

}  // namespace
