/*
 * Drives the ad network extensions on a virtual clock and checks which events they raise and when.
 * A load or show call returns before its events are raised; they arrive once pass() runs the main
 * task queue. Extensions, queue and installed clock are shared process state, so the fixture
 * resets them around each test to keep one test's pending work out of the next.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/runtime/Clock.h"
#include "platform/runtime/TaskQueue.h"
#include "platform/services/AdNetworkExtension.h"

namespace platform {
namespace {

class AdNetworkExtensionTest : public ::testing::Test {
protected:
    void SetUp() override {
        AdNetworkExtension::resetForTests();
        TaskQueue::resetForTests();
        Clocks::install(&clock, &clock);
    }
    void TearDown() override {
        AdNetworkExtension::resetForTests();
        TaskQueue::resetForTests();
        // The installed clock is a member of this fixture, so it is uninstalled before the fixture
        // is destroyed.
        Clocks::install(nullptr, nullptr);
    }
    // Runs due tasks first and advances afterwards, so an event carries the time from before the
    // step: two passes of 100 ms from 0 run the queue at t=0 and t=100 and leave the clock at 200.
    void pass(double ms = 1000.0 / 60.0) {
        TaskQueue::main().runDue(clock.nowMs());
        clock.advance(ms);
    }
    // Records every event of the extension as "<type>@<ms>" (with the payload text, if any).
    void watch(AdNetworkExtension& ext) {
        for (const char* type : {ad_event::kLoaded, ad_event::kFailed, ad_event::kShown,
                                 ad_event::kDismissed, ad_event::kCompleted}) {
            ext.addEventListener(type, EventHandler(this, 0, [this](Event& e) {
                                     // The cast drops the fraction of a millisecond, which keeps
                                     // the expected strings exact.
                                     std::string text =
                                         e.type() + "@" + std::to_string(int(clock.nowMs()));
                                     if (!e.dataText().empty()) text += " " + e.dataText();
                                     events.push_back(text);
                                 }));
        }
    }
    VirtualClock clock;
    std::vector<std::string> events;
};

TEST_F(AdNetworkExtensionTest, EveryNetworkIsUnsupportedByDefault) {
    for (const char* name : {"admob", "vungle", "adcolony", "chartboost"}) {
        SCOPED_TRACE(name);
        events.clear();
        AdNetworkExtension* ext = AdNetworkExtension::byName(name);
        ASSERT_NE(ext, nullptr);
        EXPECT_EQ(ext->name(), name);
        watch(*ext);
        EXPECT_FALSE(ext->isSupported());
        EXPECT_FALSE(ext->init({"id-1", "id-2"}));
        EXPECT_FALSE(ext->isInitialized());
        ext->load();
        EXPECT_FALSE(ext->show());
        // Sixty default passes cover about one second, so a delayed event would be caught too.
        for (int i = 0; i < 60; ++i) pass();
        EXPECT_FALSE(ext->isReady());
        EXPECT_TRUE(events.empty());
        // Requests are counted even on an unsupported network, where they have no other effect.
        EXPECT_EQ(ext->loadRequests(), 1);
        EXPECT_EQ(ext->showRequests(), 1);
    }
    EXPECT_EQ(AdNetworkExtension::byName("revmob"), nullptr);
    EXPECT_EQ(&AdNetworkExtension::instance(AdNetwork::Chartboost),
              AdNetworkExtension::byName("chartboost"));
}

TEST_F(AdNetworkExtensionTest, ScriptedNetworkLoadsShowsAndEnds) {
    struct Case {
        const char* name;
        AdNetworkExtension::Script script;
        std::vector<std::string> expected;
    };
    const std::vector<Case> cases = {
        {"watched to the end",
         {true, 100, 300, true},
         {"ad_loaded@100", "ad_shown@200", "ad_completed@500", "ad_dismissed@500"}},
        {"closed early", {true, 0, 50, false}, {"ad_loaded@0", "ad_shown@200", "ad_dismissed@250"}},
        {"load fails", {false, 100, 0, true}, {"ad_failed@100 no fill"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Gives each case fresh extensions and an empty queue. SetUp leaves the recorded events
        // and the clock's time alone, so both are set back separately below.
        TearDown();
        SetUp();
        events.clear();
        clock.set(0);
        auto& ext = AdNetworkExtension::instance(AdNetwork::Vungle);
        watch(ext);
        ext.scriptForTests(c.script);
        ASSERT_TRUE(ext.init({"id"}));
        ext.load();
        ext.load();                   // one load at a time
        EXPECT_TRUE(events.empty());  // never inside the call
        pass(100);                    // t=0
        pass(100);                    // t=100
        EXPECT_EQ(ext.isReady(), c.script.loadSucceeds);
        EXPECT_EQ(ext.show(), c.script.loadSucceeds);  // at t=200
        EXPECT_FALSE(ext.isReady());
        EXPECT_FALSE(ext.show());  // nothing left to show
        // These passes run at 200, 250 and so on up to 550. With a 300 ms show the end falls at
        // 500, completion before dismissal; with 50 ms it falls at 250.
        for (int i = 0; i < 8; ++i) pass(50);
        EXPECT_EQ(events, c.expected);
        EXPECT_FALSE(ext.isShowing());
    }
}

TEST_F(AdNetworkExtensionTest, ResetDropsPendingEvents) {
    auto& ext = AdNetworkExtension::instance(AdNetwork::AdMob);
    watch(ext);
    ext.scriptForTests({true, 100, 0, true});
    ext.init({});
    ext.load();
    AdNetworkExtension::resetForTests();
    // The queue runs at t=0 and then at t=200, past the 100 ms load delay, so a load task that
    // survived the reset would fire here.
    pass(200);
    pass();
    EXPECT_TRUE(events.empty());
    EXPECT_TRUE(TaskQueue::main().empty());
}

}  // namespace
}  // namespace platform
