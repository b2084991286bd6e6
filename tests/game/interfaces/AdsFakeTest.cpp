#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "Main.h"
#include "interfaces/AdsEvent.h"
#include "interfaces/AdsFake.h"
#include "interfaces/AdsFakeAPI.h"
#include "interfaces/AdsFakeFallback.h"
#include "interfaces/InterfaceFactory.h"
#include "platform/display/NativeObject.h"
#include "platform/display/NativeOverlay.h"
#include "platform/display/NativeTextBox.h"
#include "platform/display/Stage.h"
#include "platform/display/TouchEvent.h"
#include "platform/runtime/Clock.h"
#include "platform/runtime/Log.h"
#include "tests/support/GameStart.h"
#include "tests/support/Harness.h"

namespace {

constexpr double FRAME_MS = 1000.0 / 60.0;

// The game headless with the two test providers at hand; events are recorded with the
// milliseconds since the test's mark.
class AdsFakeTest : public ::testing::Test {
protected:
    void SetUp() override { start(1024, 600); }
    void TearDown() override {
        Main::Instance::reset();
        harness.reset();
        platform::setLogSink({});
    }
    void start(int width, int height) {
        test_support::Harness::Options options;
        options.width = width;
        options.height = height;
        options.start = [this](platform::SdlApp& app) {
            platform::setLogSink([this](std::string_view line) { log.emplace_back(line); });
            test_support::GameStart::start(app);
        };
        harness = std::make_unique<test_support::Harness>(options);
        ASSERT_TRUE(harness->ok());
        harness->step(2);  // the application object and its root exist
    }

    double nowMs() const { return platform::Clocks::monotonic().nowMs(); }
    void mark() { markMs = nowMs(); }
    double sinceMarkMs() const { return nowMs() - markMs; }
    // Steps until ms have passed since the mark.
    void stepToMs(double ms) {
        while (sinceMarkMs() < ms - FRAME_MS / 2) harness->step(1);
    }

    void watch(IAds& ads, const std::string& who) {
        for (const char* type :
             {AdsEvent::AD_RECEIVED, AdsEvent::AD_RECEIVED_FAILED, AdsEvent::AD_DISPLAYED,
              AdsEvent::AD_DISMISSED, AdsEvent::AD_VIEWED}) {
            ads.addEventListener(type,
                                 platform::EventHandler(this, 0, [this, who](platform::Event& e) {
                                     events.push_back({who + e.type(), sinceMarkMs()});
                                 }));
        }
    }
    // The events recorded, each with its time rounded to the nearest 100 ms.
    std::vector<std::string> timeline() const {
        std::vector<std::string> out;
        for (const auto& [what, ms] : events) {
            out.push_back(what + "@" + std::to_string(int(std::lround(ms / 100) * 100)));
        }
        return out;
    }

    // A load through its 3 s delay, then a show: the events and the mark start anew at the show.
    void loadThenShow(IAds& ads) {
        ads.loadInterstitial();
        mark();
        stepToMs(3100);
        events.clear();
        mark();
        ads.showInterstitial();
    }

    AdsFakeFallback& fallback() {
        auto& ads = AdsFakeFallback::instance();
        if (!ads.isInitialized()) ads.init(nlohmann::json::object());
        return ads;
    }
    platform::NativeObject& panelOf(AdsFakeBase& ads) { return *ads.adsFakeAPI()->panel(); }
    platform::NativeTextBox& textOf(AdsFakeBase& ads) { return *ads.adsFakeAPI()->textBox(); }

    // A tap at window pixels: the stage point that the window maps there.
    void tapWindow(double x, double y) { harness->tap(x / 2, (y + 84) / 2); }

    std::unique_ptr<test_support::Harness> harness;
    std::vector<std::string> log;
    std::vector<std::pair<std::string, double>> events;
    double markMs = 0;
};

TEST_F(AdsFakeTest, TheFailingNetworkFailsAfterThreeSecondsAndShowsNothing) {
    AdsFake& ads = AdsFake::instance();
    watch(ads, "");
    ads.init(nlohmann::json::object());
    EXPECT_EQ(ads.providerName(), "adsbase");
    EXPECT_EQ(log.back(), "INIT AdsFakeAPI");
    mark();
    ads.loadInterstitial();
    stepToMs(2900);
    EXPECT_TRUE(events.empty());
    stepToMs(3100);
    ads.showInterstitial();
    stepToMs(3500);
    EXPECT_EQ(timeline(),
              (std::vector<std::string>{"ad_received_failed@3000", "ad_received_failed@3100"}));
    EXPECT_EQ(panelOf(ads).y(), 600);
}

TEST_F(AdsFakeTest, TheSucceedingNetworkLoadsShowsCountsDownAndEndsViewed) {
    AdsFakeFallback& ads = fallback();
    watch(ads, "");
    platform::NativeObject& panel = panelOf(ads);
    EXPECT_EQ(panel.y(), 600);
    EXPECT_EQ(panel.parent(), platform::NativeOverlay::instance().root().get());
    mark();
    ads.loadInterstitial();
    stepToMs(3050);
    ASSERT_EQ(timeline(), (std::vector<std::string>{"ad_received@3000"}));
    EXPECT_TRUE(ads.isInterstitialReady());

    events.clear();
    mark();
    ads.showInterstitial();
    EXPECT_EQ(timeline(), (std::vector<std::string>{"ad_displayed@0"}));
    EXPECT_TRUE(ads.isInterstitialDisplayed());
    // The slide: 30 frames up to y 0.
    harness->step(29);
    EXPECT_GT(panel.y(), 0);
    EXPECT_LT(panel.y(), 600);
    harness->step(1);
    EXPECT_EQ(panel.y(), 0);
    // The count-down, one step a second.
    for (int n = 5; n >= 1; --n) {
        SCOPED_TRACE(n);
        stepToMs((5 - n) * 1000 + 500);
        EXPECT_EQ(textOf(ads).text(), AdsFakeAPI::adTimeText(n));
    }
    EXPECT_EQ(AdsFakeAPI::adTimeText(3),
              "Advertisement will close in 3 sec\nClick anywhere to dismiss");
    stepToMs(5050);
    EXPECT_EQ(textOf(ads).text(), AdsFakeAPI::adTimeText(0));
    EXPECT_EQ(timeline(), (std::vector<std::string>{"ad_displayed@0", "ad_viewed@5000"}));
    EXPECT_FALSE(ads.isInterstitialReady());
    EXPECT_FALSE(ads.isInterstitialDisplayed());
    stepToMs(5000 + 31 * FRAME_MS);
    EXPECT_EQ(panel.y(), 600);
}

TEST_F(AdsFakeTest, AClickDismissesAndOnlyThePanelsFrameTakesThePointer) {
    AdsFakeFallback& ads = fallback();
    watch(ads, "");
    int stageTouches = 0;
    harness->stage().addEventListener(platform::event_type::kTouch,
                                      platform::EventHandler(this, 1, [&](platform::Event& e) {
                                          auto* touch = dynamic_cast<platform::TouchEvent*>(&e);
                                          if (touch) ++stageTouches;
                                      }));
    loadThenShow(ads);
    stepToMs(1500);
    // The 128-pixel margin belongs to the game.
    const int before = stageTouches;
    tapWindow(64, 64);
    EXPECT_GT(stageTouches, before);
    EXPECT_EQ(timeline().size(), 1u);
    // Inside the frame, on the text: the panel takes it, the game never sees it.
    const int inside = stageTouches;
    tapWindow(512, 300);
    EXPECT_EQ(stageTouches, inside);
    stepToMs(7000);
    EXPECT_EQ(timeline(), (std::vector<std::string>{"ad_displayed@0", "ad_dismissed@1500"}));
    EXPECT_EQ(panelOf(ads).y(), 600);
    // Once it is away the whole window is the game's again.
    tapWindow(512, 300);
    EXPECT_GT(stageTouches, inside);
}

TEST_F(AdsFakeTest, AClickDuringTheSlideOutDismissesAgain) {
    AdsFakeFallback& ads = fallback();
    watch(ads, "");
    loadThenShow(ads);
    stepToMs(5050);  // viewed; the panel starts to slide out
    harness->step(2);
    // Still partly on screen: the frame's top edge is above the tap.
    ASSERT_GT(panelOf(ads).y(), 0);
    ASSERT_LT(panelOf(ads).y() + 128, 440);
    tapWindow(512, 450);
    EXPECT_EQ(timeline().back().rfind("ad_dismissed@", 0), 0u);
    EXPECT_EQ(timeline().size(), 3u);  // displayed, viewed, dismissed
    harness->step(31);
    EXPECT_EQ(panelOf(ads).y(), 600);
}

TEST_F(AdsFakeTest, LoadsWhileLoadingOrShowingAndShortTimeOuts) {
    AdsFakeFallback& ads = fallback();
    watch(ads, "");
    AdsFakeAPI& api = *ads.adsFakeAPI();
    // The network itself: a second load during the delay does not restart it.
    mark();
    api.setAdReceivedFailed(false);
    api.loadInterstitial();
    stepToMs(1000);
    api.loadInterstitial();
    stepToMs(5000);
    EXPECT_EQ(timeline(), (std::vector<std::string>{"ad_received@3000"}));

    // A load while the panel is on screen: the network is still ready, so at once.
    events.clear();
    mark();
    ads.showInterstitial();
    stepToMs(1000);
    ads.loadInterstitial();
    EXPECT_EQ(timeline(), (std::vector<std::string>{"ad_displayed@0", "ad_received@1000"}));

    // A load of the network cut off by a click is delivered as a failure, so its provider
    // does not wait for it for ever.
    events.clear();
    api.loadInterstitial();
    EXPECT_TRUE(api.isLoading());
    tapWindow(512, 300);
    EXPECT_FALSE(api.isLoading());
    stepToMs(8000);
    EXPECT_EQ(timeline(),
              (std::vector<std::string>{"ad_received_failed@1000", "ad_dismissed@1000"}));

    // A time-out shorter than the delay: the failure at the deadline, the ad when it arrives.
    events.clear();
    mark();
    ads.loadInterstitial(2);
    EXPECT_TRUE(ads.isInterstitialLoading());
    stepToMs(4000);
    EXPECT_EQ(timeline(),
              (std::vector<std::string>{"ad_received_failed@2000", "ad_received@3000"}));
    EXPECT_TRUE(ads.isInterstitialReady());
}

TEST_F(AdsFakeTest, BothProvidersHaveTheirOwnPanelTimersAndLook) {
    AdsFake& failing = AdsFake::instance();
    AdsFakeFallback& succeeding = fallback();
    failing.init(nlohmann::json::object());
    watch(failing, "1:");
    watch(succeeding, "2:");
    EXPECT_NE(&panelOf(failing), &panelOf(succeeding));
    EXPECT_EQ(textOf(failing).color(), 0x000000u);
    EXPECT_EQ(textOf(succeeding).color(), 0xFFFFFFu);
    EXPECT_EQ(textOf(failing).size(), 32);
    EXPECT_TRUE(textOf(failing).centered());
    EXPECT_EQ(textOf(succeeding).width(), 1024 - 256);
    EXPECT_EQ(textOf(succeeding).y(), (600 - 256) / 2);
    mark();
    failing.loadInterstitial();
    stepToMs(1000);
    succeeding.loadInterstitial();
    stepToMs(4100);
    EXPECT_EQ(timeline(),
              (std::vector<std::string>{"1:ad_received_failed@3000", "2:ad_received@4000"}));
    EXPECT_EQ(failing.providerName(), "adsbase");
    EXPECT_EQ(succeeding.providerName(), "adsbase");
}

TEST_F(AdsFakeTest, TheFramePaintsOverTheGameWithTheMarginLeftVisible) {
    AdsFakeFallback& ads = fallback();
    ads.loadInterstitial();
    mark();
    stepToMs(3100);
    const auto gameCorner = harness->pixel(20, 20);
    ads.showInterstitial();
    harness->step(31);
    auto isColour = [](std::array<std::uint8_t, 4> p, int r, int g, int b) {
        return std::abs(p[0] - r) < 8 && std::abs(p[1] - g) < 8 && std::abs(p[2] - b) < 8;
    };
    EXPECT_TRUE(isColour(harness->pixel(130, 300), 255, 0, 0));  // the red border
    EXPECT_TRUE(isColour(harness->pixel(200, 140), 0, 0, 0));    // black inside (type 2)
    const auto corner = harness->pixel(20, 20);
    EXPECT_TRUE(isColour(corner, gameCorner[0], gameCorner[1], gameCorner[2]));
    if (const char* dir = std::getenv("ADVENTURE_SCREENSHOT_DIR")) {
        EXPECT_TRUE(harness->screenshot(std::string(dir) + "/ads_test_panel.png"));
    }
}

class AdsFakeSmallScreenTest : public AdsFakeTest {
protected:
    void SetUp() override { start(240, 200); }
};

TEST_F(AdsFakeSmallScreenTest, SizesStopAtZeroAndTakeNoPointer) {
    AdsFakeFallback& ads = fallback();
    watch(ads, "");
    EXPECT_EQ(textOf(ads).width(), 0);
    loadThenShow(ads);
    harness->step(31);
    EXPECT_EQ(panelOf(ads).y(), 0);
    for (double x : {0.0, 64.0, 120.0, 239.0}) {
        EXPECT_FALSE(
            platform::NativeOverlay::instance().pointer(platform::TouchPhase::Began, x, 100));
        platform::NativeOverlay::instance().pointer(platform::TouchPhase::Ended, x, 100);
    }
    stepToMs(5100);
    EXPECT_EQ(timeline(), (std::vector<std::string>{"ad_displayed@0", "ad_viewed@5000"}));
}
}  // namespace
