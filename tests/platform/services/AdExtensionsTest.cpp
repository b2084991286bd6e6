/*
 * Drives four ad networks on a virtual clock and checks what they report and when. A test scripts
 * a network's outcome and delays, makes its calls, then has runTo advance the clock and run the
 * main task queue, since reports arrive from there and not inside the calls. Listeners set up by
 * watch gather events in one list as "type@milliseconds", while Chartboost reports through named
 * delegates. The networks are shared by the whole process, so the fixture resets them before and
 * after a test.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "platform/runtime/Clock.h"
#include "platform/runtime/Singleton.h"
#include "platform/runtime/TaskQueue.h"
#include "platform/services/AdColony.h"
#include "platform/services/AdMob.h"
#include "platform/services/Chartboost.h"
#include "platform/services/Vungle.h"

namespace platform {
namespace {

using Events = std::vector<std::string>;

class AdExtensionsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // What an earlier test left goes first. The virtual clock is then in place before the test
        // makes its networks.
        resetAll();
        Clocks::install(&clock, &clock);
    }
    void TearDown() override {
        // The listeners and the clock belong to this fixture, so the singletons are dropped while
        // it still exists.
        resetAll();
        Clocks::install(nullptr, nullptr);
    }
    static void resetAll() { platform::Singletons::resetForTests(); }
    void runTo(double ms) {
        // The steps of 100 ms set the resolution of the recorded times: a task due at 250 would
        // show up at 300. The queue runs once a step, so a report that follows from another can
        // come one step later.
        while (clock.nowMs() < ms) {
            clock.advance(100);
            TaskQueue::main().runDue(clock.nowMs());
        }
    }
    void watch(EventDispatcher& source, std::initializer_list<const char*> types) {
        for (const char* type : types) {
            source.addEventListener(type, EventHandler(this, 0, [this](Event& e) { record(e); }));
        }
    }
    void record(Event& e) {
        std::string text = e.type();
        // AdColony carries its news in a level and a code, not in the event type, which gives
        // entries such as "AdColony:AdStarted@600".
        if (auto* status = dynamic_cast<AdColonyStatusEvent*>(&e)) {
            text = status->level() + ":" + status->code();
        }
        events.push_back(text + "@" + std::to_string(int(clock.nowMs())));
    }
    // The error that fn raises, or "" when it raises none.
    template <class Fn>
    static std::string errorOf(Fn fn) {
        try {
            fn();
        } catch (const std::exception& e) {
            return e.what();
        }
        return "";
    }

    VirtualClock clock;
    Events events;
};

TEST_F(AdExtensionsTest, EveryNetworkIsUnsupportedByDefaultAndRecordsItsCalls) {
    AdMob& admob = AdMob::instance();
    watch(admob, {AdMob::RECEIVED_AD, AdMob::FAILED_TO_RECEIVE_AD});
    // AdMob takes its set-up without raising even when unsupported, unlike the other three
    // networks below.
    EXPECT_EQ(errorOf([&] { admob.init("pub-a", "pub-i"); }), "");
    EXPECT_FALSE(admob.isSupported());
    admob.loadInterstitial("unit-a", false, "unit-i");
    admob.showPendingInterstitial();
    EXPECT_FALSE(admob.isInterstitialReady());
    EXPECT_EQ(admob.calls().front(), (AdExtension::Call{"init", {"pub-a", "pub-i"}}));
    // One entry lies between init and this load; isSupported() is the one call made between them.
    EXPECT_EQ(admob.calls()[2],
              (AdExtension::Call{"loadInterstitial", {"unit-a", "false", "unit-i"}}));

    const std::string vungleError = errorOf([] { Vungle::create({"vungle-i", "vungle-a"}); });
    EXPECT_NE(vungleError, "");
    // The failed create leaves no Vungle object behind, yet the device has the call on record with
    // its arguments.
    EXPECT_EQ(Vungle::vungle(), nullptr);
    EXPECT_EQ(Vungle::device().calls().front(),
              (AdExtension::Call{"create", {"vungle-i", "vungle-a"}}));

    auto adcolony = AdColony::create();
    ASSERT_TRUE(adcolony);
    const std::string adcolonyError =
        errorOf([&] { adcolony->configure("1.0", "colony-app", "colony-zone"); });
    EXPECT_NE(adcolonyError, "");
    EXPECT_FALSE(adcolony->isSupported());
    EXPECT_FALSE(adcolony->isVideoAvailable("colony-zone"));

    Chartboost& cb = Chartboost::getInstance();
    const std::string chartboostError = errorOf([&] { cb.startWith("cb-app", "cb-signature"); });
    EXPECT_NE(chartboostError, "");
    cb.cacheRewardedVideo("map");
    // Ten virtual seconds give a queued report time to arrive. AdMob is the one network being
    // watched, so for Chartboost the sign is that no video turns up.
    runTo(10000);
    EXPECT_FALSE(cb.hasRewardedVideo("map"));
    EXPECT_TRUE(events.empty());
    // The errors name no identifier.
    for (const std::string& error : {vungleError, adcolonyError, chartboostError}) {
        // "vungle" catches both Vungle identifiers. The search heeds case, so a message may still
        // say "Vungle".
        for (const char* id : {"vungle", "colony-app", "colony-zone", "cb-app", "cb-signature"}) {
            EXPECT_EQ(error.find(id), std::string::npos) << error;
        }
    }
}

TEST_F(AdExtensionsTest, AScriptedAdMobLoadsOneAtATimeAndHoldsItsInterstitial) {
    AdMob& admob = AdMob::instance();
    watch(admob, {AdMob::RECEIVED_AD, AdMob::FAILED_TO_RECEIVE_AD, AdMob::SCREEN_PRESENTED,
                  AdMob::SCREEN_DISMISSED});
    // As the tests use it, a script says whether loads succeed, how long they take, how long an ad
    // plays and whether it is watched to the end.
    admob.script({true, 300, 1000, true});
    admob.init("a", "i");
    admob.loadInterstitial("u", false, "v");
    admob.loadInterstitial("u", false, "v");  // one load at a time
    EXPECT_TRUE(events.empty());              // never inside the call
    runTo(2000);
    // Loaded at 300, the ad is held until asked for at 2000. Showing it ends its readiness at
    // once; the screen is reported a step later, at 2100, and dismissed 1000 after that.
    EXPECT_TRUE(admob.isInterstitialReady());
    admob.showPendingInterstitial();
    EXPECT_FALSE(admob.isInterstitialReady());
    runTo(4000);
    EXPECT_EQ(events,
              (Events{"RECEIVED_AD@300", "SCREEN_PRESENTED@2100", "SCREEN_DISMISSED@3100"}));

    // Shown at once when asked to, and a failed load.
    events.clear();
    // With true, no separate show call is needed: the ad loads at 4000 + 300, appears a step later
    // and closes after another 1000.
    admob.loadInterstitial("u", true, "v");
    runTo(6000);
    EXPECT_EQ(events,
              (Events{"RECEIVED_AD@4300", "SCREEN_PRESENTED@4400", "SCREEN_DISMISSED@5400"}));
    events.clear();
    // The new script governs the load that follows it, which fails at 6000 + 100.
    admob.script({false, 100, 0, true});
    admob.loadInterstitial("u", false, "v");
    runTo(7000);
    EXPECT_EQ(events, Events{"FAILED_TO_RECEIVE_AD@6100"});
}

TEST_F(AdExtensionsTest, AScriptedVungleCachesOnItsOwnAndReportsAPlay) {
    // Scripted ahead of create, which raises for a network without a script and also starts the
    // caching.
    Vungle::device().script({true, 500, 1000, true});
    Vungle::create({"i", "a"});
    Vungle* vungle = Vungle::vungle();
    ASSERT_NE(vungle, nullptr);
    watch(*vungle, {Vungle::AD_STARTED, Vungle::AD_FINISHED, Vungle::AD_VIEWED});
    EXPECT_FALSE(vungle->isAdAvailable());
    runTo(600);
    EXPECT_TRUE(vungle->isAdAvailable());
    vungle->displayAd(false, 17);
    runTo(2000);
    // Asked for at 600, the ad starts a step later and plays for 1000. The view is reported before
    // the finish, although both carry the same time.
    EXPECT_EQ(events, (Events{"AD_STARTED@700", "AD_VIEWED@1700", "AD_FINISHED@1700"}));
    EXPECT_EQ(Vungle::device().calls().back(), (AdExtension::Call{"displayAd", {"false", "17"}}));
    // Cached again after the play; one closed early is not viewed.
    EXPECT_FALSE(vungle->isAdAvailable());
    // The next ad takes 500 from the finish at 1700, so it is missing at 2000 and there by 2300.
    runTo(2300);
    EXPECT_TRUE(vungle->isAdAvailable());
    events.clear();
    Vungle::device().script({true, 500, 100, false});
    vungle->displayAd(false, 17);
    runTo(3000);
    // The script's last value is false, so the play of 100 ends without AD_VIEWED.
    EXPECT_EQ(events, (Events{"AD_STARTED@2400", "AD_FINISHED@2500"}));
}

TEST_F(AdExtensionsTest, AScriptedAdColonyReportsAvailabilityAndPlaysOfItsZone) {
    auto adcolony = AdColony::create();
    adcolony->script({true, 400, 1000, false});
    watch(adcolony->adcContext(), {AdColonyStatusEvent::STATUS});
    adcolony->configure("1.0", "app", "zone");
    EXPECT_TRUE(adcolony->isSupported());
    runTo(500);
    EXPECT_TRUE(adcolony->isVideoAvailable("zone"));
    EXPECT_FALSE(adcolony->isVideoAvailable("another zone"));
    // A zone that was not configured is passed over: the list below has a single start.
    adcolony->showVideoAd("another zone");
    adcolony->showVideoAd("zone");
    runTo(2000);
    // Asked for at 500, the video starts at 600 and finishes at 1600 with the script's false in
    // its code. The zone is announced again 400 after that.
    EXPECT_EQ(events, (Events{"AdColony:AdAvailabilityChange|true|ready@400",
                              "AdColony:AdStarted@600", "AdColony:AdFinished|false@1600",
                              "AdColony:AdAvailabilityChange|true|ready@2000"}));
    EXPECT_EQ(AdColony::create(), adcolony);  // one object per process
}

TEST_F(AdExtensionsTest, AScriptedChartboostAsksBeforeItDisplays) {
    Chartboost& cb = Chartboost::getInstance();
    cb.script({false, 200, 0, true});
    cb.startWith("app", "signature");
    std::vector<std::string> calls;
    bool shouldDisplay = false;
    for (const char* name :
         {"didCacheRewardedVideo", "didFailToLoadRewardedVideo", "shouldDisplayRewardedVideo",
          "didDisplayRewardedVideo", "didCloseRewardedVideo", "didCompleteRewardedVideo"}) {
        // shouldDisplay is captured by reference, so the test can change the delegate's answer
        // later without adding the handlers again.
        cb.addDelegateEvent(name, [&calls, &shouldDisplay, name](const ChartboostDelegateArgs& a) {
            calls.push_back(std::string(name) + "(" + a.location + "," +
                            std::to_string(int(a.error)) + "," + std::to_string(a.reward) + ")");
            return shouldDisplay;
        });
    }
    cb.cacheRewardedVideo("map");
    runTo(500);
    // A failed load reports error 1 and no reward, and it does not stand in the way of the next
    // attempt.
    EXPECT_EQ(calls, std::vector<std::string>{"didFailToLoadRewardedVideo(map,1,0)"});
    cb.script({true, 200, 300, true});
    cb.cacheRewardedVideo("map");
    runTo(1000);
    EXPECT_TRUE(cb.hasRewardedVideo("map"));
    EXPECT_FALSE(cb.hasRewardedVideo("menu"));
    // Refused by its delegate: the video stays cached.
    cb.showRewardedVideo("map");
    runTo(1500);
    // A refusal uses nothing up, so the later show needs no new load.
    EXPECT_TRUE(cb.hasRewardedVideo("map"));
    shouldDisplay = true;
    calls.clear();
    cb.showRewardedVideo("map");
    runTo(2500);
    // The delegate is asked before anything is displayed. Completion comes ahead of the close and
    // is the one call that carries the reward, 10.
    EXPECT_EQ(calls, (std::vector<std::string>{
                         "shouldDisplayRewardedVideo(map,0,0)", "didDisplayRewardedVideo(map,0,0)",
                         "didCompleteRewardedVideo(map,0,10)", "didCloseRewardedVideo(map,0,0)"}));
    // No handler was added under this name, so there is no answer at all, which is different from
    // false.
    EXPECT_EQ(cb.delegateForTests("didClickRewardedVideo", {"map"}), std::nullopt);
}

TEST_F(AdExtensionsTest, AFailingSetUpRaisesAndAResetDropsPendingReports) {
    Vungle::device().script({});
    Vungle::device().failSetUp();
    // The set-up raises although a script is in place.
    EXPECT_THROW(Vungle::create({"i", "a"}), std::runtime_error);
    AdMob::instance().script({});
    AdMob::instance().failSetUp();
    EXPECT_THROW(AdMob::instance().init("a", "i"), std::runtime_error);

    // The new instance does not inherit the failure. References to the old one end with it, so the
    // instance is fetched again.
    platform::Singleton<AdMob>::reset();
    AdMob& admob = AdMob::instance();
    admob.script({true, 100, 0, true});
    admob.init("a", "i");
    admob.loadInterstitial("u", false, "v");
    // Destroys the instance while its load is still due at 100. The report must not reach the
    // destroyed object, and the queue has to be empty by 1000.
    platform::Singleton<AdMob>::reset();
    runTo(1000);
    EXPECT_TRUE(TaskQueue::main().empty());
}

}  // namespace
}  // namespace platform
