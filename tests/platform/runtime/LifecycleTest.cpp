/*
 * Feeds window events to the Lifecycle singleton and checks which activate, deactivate and exiting
 * events come out. The program counts as active while it is not minimised and has either the focus
 * or the keep-running setting, and an event is sent only when that result changes. Closing is
 * final: it deactivates if needed, sends exiting, and later input has no effect. The fixture
 * records the event types in order, and each table row starts from a newly reset singleton.
 */
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/runtime/ErrorHub.h"
#include "platform/runtime/Lifecycle.h"
#include "platform/runtime/Singleton.h"

namespace platform {
namespace {

class LifecycleTest : public ::testing::Test {
protected:
    void SetUp() override {
        platform::Singletons::resetForTests();
        // One owner and tag serve all three types, because listeners are kept apart by event type.
        for (const char* type :
             {event_type::kActivate, event_type::kDeactivate, event_type::kExiting}) {
            life().addEventListener(
                type, EventHandler(this, 0, [this](Event& e) { sent.push_back(e.type()); }));
        }
    }
    void TearDown() override { platform::Singletons::resetForTests(); }
    // Looked up on each call, so the steps reach the current object after a reset instead of
    // holding on to an old one.
    static Lifecycle& life() { return Lifecycle::instance(); }
    std::vector<std::string> sent;
};

TEST_F(LifecycleTest, TransitionTable) {
    using Step = std::function<void()>;
    Step gain = [] { life().focusGained(); };
    Step lose = [] { life().focusLost(); };
    Step mini = [] { life().minimised(); };
    Step rest = [] { life().restored(); };
    Step close = [] { life().closeRequested(); };
    Step keep = [] { life().setKeepRunningUnfocused(true); };
    struct Case {
        const char* name;
        std::vector<Step> steps;
        std::vector<std::string> expected;
        bool activeAfter;
    };
    // In the third row, losing focus sends deactivate, minimising changes nothing, restoring
    // leaves the window unfocused and so still inactive, and gaining focus sends activate. In
    // "close while inactive" the deactivate comes from the minimise, and closing adds only
    // exiting.
    const std::vector<Case> cases = {
        {"starts active, focus gained again sends nothing", {gain}, {}, true},
        {"focus lost then gained", {lose, gain}, {"deactivate", "activate"}, true},
        {"focus lost and minimised together give one deactivate",
         {lose, mini, rest, gain},
         {"deactivate", "activate"},
         true},
        {"restored while still unfocused stays inactive",
         {mini, lose, rest},
         {"deactivate"},
         false},
        {"repeated focus lost counts once",
         {lose, lose, gain, gain},
         {"deactivate", "activate"},
         true},
        {"close while active", {close}, {"deactivate", "exiting"}, false},
        {"close while inactive", {mini, close}, {"deactivate", "exiting"}, false},
        {"nothing after exiting", {close, gain, rest, close}, {"deactivate", "exiting"}, false},
        {"keep running ignores focus", {keep, lose, gain, lose}, {}, true},
        {"keep running still counts minimise",
         {keep, lose, mini, rest},
         {"deactivate", "activate"},
         true},
        {"switching keep-running on while unfocused activates",
         {lose, keep},
         {"deactivate", "activate"},
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The fixture is rebuilt by hand for each row, since gtest does so only once per test;
        // otherwise a row that exits would silence those after it.
        TearDown();
        sent.clear();
        SetUp();
        for (const auto& step : c.steps) step();
        EXPECT_EQ(sent, c.expected);
        EXPECT_EQ(life().isActive(), c.activeAfter);
    }
}

TEST_F(LifecycleTest, ExitIsReportedOnceAndListenerErrorsGoToHub) {
    int reported = 0;
    ErrorHub::instance().subscribe([&](const std::string&) { ++reported; });
    // Throws on the way out, after the fixture's own listener has recorded the event. The error
    // must reach the hub once and must not keep the exiting event from being sent.
    life().addEventListener(event_type::kDeactivate, EventHandler(this, 1, [](Event&) {
                                throw std::runtime_error("save failed");
                            }));
    life().closeRequested();
    EXPECT_EQ(reported, 1);
    EXPECT_TRUE(life().hasExited());
    EXPECT_EQ(sent, (std::vector<std::string>{"deactivate", "exiting"}));
}
}  // namespace
}  // namespace platform
