/*
 * Checks the load, poll, time-out, show, set-up and disposal rules of AdsBase with a scripted
 * provider in place of a network. The main test is a table: the steps of a case run at their times
 * inside the display frames while the virtual clock advances, then events, flags and call counts
 * are compared. The remaining tests call the provider directly and move the clock between calls.
 * Events are recorded as "name@milliseconds" for providers that were passed to watch.
 */
#include <functional>
#include <string>
#include <vector>

#include "interfaces/AdsBase.h"
#include "platform/display/Stage.h"
#include "platform/runtime/Event.h"
#include "tests/game/interfaces/AdsTestClock.h"

namespace {

// A network the test drives: whether it holds an ad, whether its set-up fails, what it was
// asked, and its reports.
class ScriptedAds final : public AdsBase {
public:
    // This is merely the answer to the readiness question. Changing it raises no event; a poll
    // tick, a load or a show has to ask.
    bool networkReady = false;
    bool setUpFails = false;
    // The counters count hook calls, so a request that AdsBase settles by itself leaves them
    // unchanged.
    int inits = 0, adds = 0, removes = 0, loads = 0, shows = 0;

    enum class Report { Received, Failed, Displayed, Dismissed, Viewed };
    // Calls the callbacks AdsBase offers its adapters, as a network's listener would, whatever
    // state the provider is in.
    void report(Report r) {
        switch (r) {
            case Report::Received:
                adReceivedCb();
                break;
            case Report::Failed:
                adReceivedFailedCb();
                break;
            case Report::Displayed:
                adDisplayedCb();
                break;
            case Report::Dismissed:
                adDismissedCb();
                break;
            case Report::Viewed:
                adViewedCb();
                break;
        }
    }

protected:
    void apiInit(const nlohmann::json&) override {
        ++inits;
        // Success sets nothing here, so AdsBase has to raise both flags before this hook runs, and
        // a failing hook takes them back.
        if (setUpFails) _isSupported = _isInitialized = false;
    }
    void apiAddEventListeners() override { ++adds; }
    void apiRemoveEventListeners() override { ++removes; }
    bool apiIsInterstitialReady() override { return networkReady; }
    void apiLoadInterstitial() override { ++loads; }
    void apiShowInterstitial() override { ++shows; }
};

// A provider that fills in no hook.
class PlainAds final : public AdsBase {};

using R = ScriptedAds::Report;
using Act = std::function<void(ScriptedAds&)>;

// The time-out is captured by value, because the action runs long after this call has returned.
// Zero means no time-out.
Act load(double timeoutSec = 0) {
    return [timeoutSec](ScriptedAds& a) { a.loadInterstitial(timeoutSec); };
}
Act ready(bool isReady) {
    return [isReady](ScriptedAds& a) { a.networkReady = isReady; };
}
Act reportOf(R r) {
    return [r](ScriptedAds& a) { a.report(r); };
}
Act show() {
    return [](ScriptedAds& a) { a.showInterstitial(); };
}
Act hide() {
    return [](ScriptedAds& a) { a.hideInterstitial(); };
}

// Steps must be listed in ascending time, since play stops at the first one that is not yet due.
struct Step {
    double atMs;  // steps run just after the poll's ticks due at the same time
    Act act;
};
struct Flags {
    bool ready, loading, displayed;
};
struct Case {
    const char* name;
    std::vector<Step> steps;
    double runToMs;
    std::vector<std::string> events;
    Flags flags;
    int loads = -1;  // calls into the network's load, when the case checks them
    int shows = -1;
};

class AdsBaseTest : public ads_test::AdsClockFixture {
protected:
    // The steps act in the display frame of the loop pass at their time, as the game's screens
    // do: after the tasks due by then, the poll's ticks among them.
    void play(ScriptedAds& ads, const std::vector<Step>& steps, double toMs) {
        std::size_t next = 0;
        platform::Stage& stage = host->stage();
        stage.addEventListener(
            platform::event_type::kEnterFrame,
            platform::EventHandler(this, STEPS, [&](platform::Event&) {
                // Steps due in the same frame run in list order, so a case can make the network
                // ready and load at the same time.
                while (next < steps.size() && steps[next].atMs <= clock.nowMs()) {
                    steps[next++].act(ads);
                }
            }));
        runTo(toMs);
        // The handler is matched by its owner and STEPS, so an empty function is enough to remove
        // it. It must go before play returns, as it refers to local variables.
        stage.removeEventListener(platform::event_type::kEnterFrame,
                                  platform::EventHandler(this, STEPS, {}));
        // A run that ends before the last step would otherwise pass without having tested it.
        EXPECT_EQ(next, steps.size());
    }
    static constexpr int STEPS = 1;
};

// The poll ticks once a second from the load that armed it and fails at the first tick whose count
// reaches the time-out: with 2.5 that is tick 3, at 3000. In the first case the load at 10000
// ticks at 11000 and 12000, the ad turns up at 12500 and is found at 13000.
TEST_F(AdsBaseTest, LoadsPollsTimeOutsAndShowsOnTheVirtualClock) {
    // A load during a pending one does not call the network again, so three loads count as one. A
    // second load with a time-out moves the deadline: after loads at 0 and 2000 the failure comes
    // at 9000, not at 5000. An ad that is ready at once ends the load inside the call, without a
    // network load and without setting the ready flag.
    const std::vector<Case> cases = {
        {"a load that never ends, then one with a time-out that finds the ad",
         {{0, load()}, {1000, load()}, {10000, load(5)}, {12500, ready(true)}},
         20000,
         {"ad_received@13000"},
         {true, false, false},
         1},
        {"a load that never ends, then one with a time-out of 5 that fails",
         {{0, load()}, {3000, load()}, {10000, load(5)}},
         20000,
         {"ad_received_failed@15000"},
         {false, false, false},
         1},
        {"a load without a time-out stays loading",
         {{0, load()}},
         60000,
         {},
         {false, true, false},
         1},
        {"ready at once: received from inside the load, the flag still false",
         {{0, ready(true)}, {0, load(5)}},
         10000,
         {"ad_received@0"},
         {false, false, false},
         0},
        {"a success after the time-out",
         {{0, load(5)}, {6000, ready(true)}, {6000, reportOf(R::Received)}},
         10000,
         {"ad_received_failed@5000", "ad_received@6000"},
         {true, false, false}},
        {"two loads with a time-out of 5, two ticks apart",
         {{0, load(5)}, {2000, load(5)}},
         20000,
         {"ad_received_failed@9000"},
         {false, false, false},
         1},
        {"a fractional deadline fails at the first tick that reaches it",
         {{0, load(2.5)}},
         10000,
         {"ad_received_failed@3000"},
         {false, false, false}},
        {"a show while displayed does nothing",
         {{0, ready(true)}, {0, show()}, {100, reportOf(R::Displayed)}, {200, show()}},
         1000,
         {"ad_displayed@100"},
         {false, false, true},
         -1,
         1},
        {"a show without an ad fails at once",
         {{500, show()}},
         1000,
         {"ad_received_failed@500"},
         {false, false, false},
         -1,
         0},
        {"a hide during a display lets the next show reach the network",
         {{0, ready(true)},
          {0, show()},
          {100, reportOf(R::Displayed)},
          {200, hide()},
          {300, show()}},
         1000,
         {"ad_displayed@100"},
         {false, false, false},
         -1,
         2},
        {"a full cycle ends idle and not ready",
         {{0, load()},
          {1500, ready(true)},
          {1500, reportOf(R::Received)},
          {2000, show()},
          {2100, reportOf(R::Displayed)},
          {2100, ready(false)},
          {4000, reportOf(R::Viewed)}},
         5000,
         {"ad_received@1500", "ad_displayed@2100", "ad_viewed@4000"},
         {false, false, false},
         1,
         1},
        {"reports are passed on in any state",
         {{100, reportOf(R::Dismissed)}, {200, reportOf(R::Received)}, {300, reportOf(R::Failed)}},
         1000,
         {"ad_dismissed@100", "ad_received@200", "ad_received_failed@300"},
         {false, false, false}},
        {"a dismissal does not stop the poll",
         {{0, load(3)}, {1500, reportOf(R::Dismissed)}},
         5000,
         {"ad_dismissed@1500", "ad_received_failed@3000"},
         {false, false, false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The fixture is rebuilt by hand so that each case starts with the clock at 0, which its
        // expected times rely on. The last case is torn down by the test framework.
        TearDown();
        SetUp();
        events.clear();
        ScriptedAds ads;
        watch(ads);
        ads.init(nlohmann::json::object());
        play(ads, c.steps, c.runToMs);
        EXPECT_EQ(events, c.events);
        EXPECT_EQ(ads.isInterstitialReady(), c.flags.ready);
        EXPECT_EQ(ads.isInterstitialLoading(), c.flags.loading);
        EXPECT_EQ(ads.isInterstitialDisplayed(), c.flags.displayed);
        if (c.loads >= 0) {
            EXPECT_EQ(ads.loads, c.loads);
        }
        if (c.shows >= 0) {
            EXPECT_EQ(ads.shows, c.shows);
        }
    }
}

TEST_F(AdsBaseTest, EachPollTickIsLoggedWithItsCountAndDeadline) {
    ScriptedAds ads;
    ads.init(nlohmann::json::object());
    ads.loadInterstitial(2.5);
    runTo(5000);
    // Ticks 1, 2 and 3 are logged. The third passes 2.5 and stops the poll, so the seconds up to
    // 5000 add no line.
    EXPECT_EQ(countLines("currentCount = "), 3);
    EXPECT_EQ(log.back(), "currentCount = 3 _timeoutSec = 2.5");
    // A provider whose network is ready at once never starts the poll.
    log.clear();
    ads.networkReady = true;
    ads.loadInterstitial(5);
    runTo(12000);
    EXPECT_EQ(countLines("currentCount = "), 0);
}

TEST_F(AdsBaseTest, ASecondInitRunsOnlyAfterAFailedSetUp) {
    ScriptedAds ads;
    EXPECT_EQ(ads.providerName(), "");
    EXPECT_FALSE(ads.isSupported());
    EXPECT_FALSE(ads.isInitialized());
    ads.init(nlohmann::json::object());
    // The provider is already set up, so this call returns without a log line and without reaching
    // the hook.
    ads.init(nlohmann::json::object());
    EXPECT_EQ(countLines("INIT AdsBase"), 1);
    EXPECT_EQ(ads.inits, 1);
    EXPECT_EQ(ads.providerName(), "adsbase");
    EXPECT_TRUE(ads.isSupported() && ads.isInitialized());

    ScriptedAds failing;
    failing.setUpFails = true;
    watch(failing);
    failing.init(nlohmann::json::object());
    EXPECT_FALSE(failing.isSupported());
    EXPECT_FALSE(failing.isInitialized());
    EXPECT_EQ(failing.adds, 1);  // the adapter's own listeners decide after a failed set-up
    // A load with a time-out arms the first poll; the repeated set-up must stop it.
    failing.loadInterstitial(2);
    // One of the two ticks has passed. If the old poll survived the repeated init, the tick at
    // 2000 would write a line and raise "ad_received_failed".
    runTo(1000);
    log.clear();
    failing.setUpFails = false;
    failing.init(nlohmann::json::object());
    EXPECT_EQ(countLines("INIT AdsBase"), 1);
    EXPECT_EQ(failing.inits, 2);
    EXPECT_EQ(failing.adds, 2);
    EXPECT_TRUE(failing.isSupported() && failing.isInitialized());
    EXPECT_TRUE(failing.isInterstitialLoading());  // the flags are not touched by init
    runTo(10000);
    EXPECT_TRUE(events.empty()) << events.front();
    EXPECT_EQ(countLines("currentCount = "), 0);
}

TEST_F(AdsBaseTest, AProviderWithoutHooksIsAlwaysReady) {
    PlainAds ads;
    watch(ads);
    ads.init(nlohmann::json::object());
    // The default readiness answer is yes, so both loads are received at once and the time-out of
    // the second arms no poll. The show raises nothing, and without a display report the displayed
    // flag stays false.
    ads.loadInterstitial();
    ads.loadInterstitial(5);
    ads.showInterstitial();
    runTo(10000);
    EXPECT_EQ(events, (std::vector<std::string>{"ad_received@0", "ad_received@0"}));
    EXPECT_FALSE(ads.isInterstitialDisplayed());
    EXPECT_FALSE(ads.isBannerReady());
    EXPECT_EQ(countLines("currentCount = "), 0);
}

TEST_F(AdsBaseTest, WithoutASetUpLoadsAndShowsFail) {
    ScriptedAds never;
    watch(never);
    // The network has an ad, so the failures below come from the missing set-up alone. They come
    // at once, without waiting for the time-out.
    never.networkReady = true;
    never.loadInterstitial(5);
    never.showInterstitial();
    EXPECT_EQ(never.loads + never.shows, 0);
    EXPECT_EQ(events, (std::vector<std::string>{"ad_received_failed@0", "ad_received_failed@0"}));

    events.clear();
    ScriptedAds disposed;
    watch(disposed);
    disposed.init(nlohmann::json::object());
    disposed.loadInterstitial(3);
    runTo(1000);
    // Two seconds before the deadline at 3000, so a poll still running would fail during the run
    // to 6000.
    disposed.dispose();
    EXPECT_EQ(disposed.removes, 1);
    EXPECT_TRUE(disposed.isInitialized());  // a disposed provider still counts as set up
    // Because the provider still counts as set up, this init is ignored and does not bring it back
    // to life: the load and the show below fail at once.
    disposed.init(nlohmann::json::object());
    EXPECT_EQ(disposed.inits, 1);
    runTo(6000);
    EXPECT_TRUE(events.empty());  // the disposed poll never ticks again
    disposed.loadInterstitial();
    disposed.showInterstitial();
    EXPECT_EQ(events,
              (std::vector<std::string>{"ad_received_failed@6000", "ad_received_failed@6000"}));
}

TEST(AdsEventTest, BubblesWithoutDataAndClonesItsType) {
    AdsEvent event(AdsEvent::AD_VIEWED);
    EXPECT_TRUE(event.bubbles());
    EXPECT_FALSE(event.data().has_value());
    // The copy has to keep both the type and the bubbling, or listeners further up would miss it
    // when it is dispatched again.
    auto copy = event.clone();
    EXPECT_EQ(copy->type(), "ad_viewed");
    EXPECT_TRUE(copy->bubbles());
}

}  // namespace
