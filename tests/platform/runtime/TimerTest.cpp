/*
 * Steps Timers through simulated frames, 60 to the second, and checks when they fire, complete,
 * stop and die. A started timer waits as a task in the main queue, and pass() runs the due tasks
 * before it moves the clock, so timers fire only inside a pass. Listeners added by watch() write
 * each event with its clock time into the shared list events. Stopping or destroying a timer takes
 * its task out of the queue.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/runtime/Clock.h"
#include "platform/runtime/ErrorHub.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/Singleton.h"
#include "platform/runtime/Timer.h"

namespace platform {
namespace {

class TimerTest : public ::testing::Test {
protected:
    void SetUp() override {
        platform::Singletons::resetForTests();
        Clocks::install(&clock, &clock);
        setLogSink([](std::string_view) {});
    }
    void TearDown() override {
        platform::Singletons::resetForTests();
        Clocks::install(nullptr, nullptr);
        setLogSink({});
    }
    // One loop pass at the current time, then the clock moves on to the next frame (computed
    // from the frame number so that 60 frames are exactly one second).
    void pass() {
        // Tasks run before the clock moves, so a listener that reads the clock sees the time of
        // the frame that fired it.
        TaskQueue::main().runDue(clock.nowMs());
        ++frame;
        // Frame 6 gives 1000 + 6000 / 60 = 1100 exactly; a sum of rounded steps could fall just
        // short and make a timer fire one frame late.
        clock.set(1000 + frame * 1000.0 / 60.0);
    }
    void passes(int n) {
        for (int i = 0; i < n; ++i) pass();
    }
    // Records "timer@<ms>" and "complete@<ms>" for every event of the timer.
    void watch(Timer& timer) {
        // The numbers 1 and 2 keep these handlers apart; a test that adds another to a watched
        // timer uses 3.
        timer.addEventListener(event_type::kTimer, EventHandler(this, 1, [this](Event&) {
                                   events.push_back("timer@" + std::to_string(int(clock.nowMs())));
                               }));
        timer.addEventListener(
            event_type::kTimerComplete, EventHandler(this, 2, [this](Event&) {
                events.push_back("complete@" + std::to_string(int(clock.nowMs())));
            }));
    }

    // The start value must match the 1000 in pass(), or the first pass would make the clock jump.
    VirtualClock clock{1000};
    int frame = 0;
    std::vector<std::string> events;
};

TEST_F(TimerTest, RepeatsOnSchedulePhaseThenCompletesOnce) {
    auto timer = std::make_shared<Timer>(100, 3);
    watch(*timer);
    timer->start();
    EXPECT_TRUE(timer->running());
    // The last of these passes runs at 1983 ms, late enough for more periods, so the list below
    // also shows that nothing follows completion.
    passes(60);
    // Frames land at 1000 + k * 16.67 ms; each period fires at the first frame at or after
    // 1100, 1200, 1300.
    EXPECT_EQ(events, (std::vector<std::string>{"timer@1100", "timer@1200", "timer@1300",
                                                "complete@1300"}));
    EXPECT_EQ(timer->currentCount(), 3);
    EXPECT_FALSE(timer->running());
    timer->start();  // a completed timer needs a reset first
    EXPECT_FALSE(timer->running());
}

TEST_F(TimerTest, ZeroRepeatCountNeverCompletes) {
    auto timer = std::make_shared<Timer>(50);
    watch(*timer);
    timer->start();
    // The last pass runs at 1000 + 120 * 1000 / 60 = 3000 ms, when the 40th period of 50 ms is
    // due.
    passes(121);  // two seconds
    EXPECT_EQ(timer->currentCount(), 40);
    EXPECT_TRUE(timer->running());
    EXPECT_EQ(std::count(events.begin(), events.end(), "complete@3000"), 0);
}

TEST_F(TimerTest, StopKeepsCountResetZeroesIt) {
    auto timer = std::make_shared<Timer>(100, 5);
    timer->start();
    // The 13th pass runs at 1200 ms, so the second period is still counted.
    passes(13);  // past 1200: two periods
    EXPECT_EQ(timer->currentCount(), 2);
    timer->stop();
    passes(60);
    EXPECT_EQ(timer->currentCount(), 2);

    timer->start();  // a full period from now, count kept
    // The clock stands at 2216.67, so the next period ends at 2316.67. These five passes stop at
    // 2283.33, and the three after them go past it.
    passes(5);
    EXPECT_EQ(timer->currentCount(), 2);
    passes(3);
    EXPECT_EQ(timer->currentCount(), 3);
    timer->reset();
    EXPECT_FALSE(timer->running());
    EXPECT_EQ(timer->currentCount(), 0);
    passes(60);
    EXPECT_EQ(timer->currentCount(), 0);
}

TEST_F(TimerTest, SetDelayWhileRunningStartsNewPeriod) {
    auto timer = std::make_shared<Timer>(1000, 1);
    watch(*timer);
    timer->start();
    passes(30);  // 500 ms in
    // The clock stands at 1500, so the new period ends at 1700; the 500 ms already waited do not
    // count.
    timer->setDelay(200);
    passes(60);
    EXPECT_EQ(events, (std::vector<std::string>{"timer@1700", "complete@1700"}));
    EXPECT_DOUBLE_EQ(timer->delay(), 200);
}

TEST_F(TimerTest, DestroyedTimerNeverFires) {
    int fired = 0;
    {
        auto timer = std::make_shared<Timer>(10);
        timer->addEventListener(event_type::kTimer,
                                EventHandler(this, 1, [&](Event&) { ++fired; }));
        timer->start();
    }
    // Checked before any pass: the destructor itself takes the task back, instead of leaving one
    // that later finds no timer.
    EXPECT_TRUE(TaskQueue::main().empty());
    passes(10);
    EXPECT_EQ(fired, 0);

    // start() must therefore work without a shared_ptr owner.
    Timer plain(10);  // not owned by a shared_ptr
    plain.start();
    plain.stop();
    EXPECT_TRUE(TaskQueue::main().empty());
}

TEST_F(TimerTest, ListenerMayDropLastOwner) {
    auto timer = std::make_shared<Timer>(10, 2);
    std::weak_ptr<Timer> weak = timer;
    int fired = 0;
    timer->addEventListener(event_type::kTimer, EventHandler(this, 1, [&](Event&) {
                                ++fired;
                                // This resets the shared_ptr, not the Timer, and drops the last
                                // owner during dispatch. The timer must survive until the call is
                                // over, and then end without queueing its second period.
                                timer.reset();
                            }));
    timer->start();
    passes(10);
    EXPECT_EQ(fired, 1);
    EXPECT_TRUE(weak.expired());
    EXPECT_TRUE(TaskQueue::main().empty());
}

TEST_F(TimerTest, ThrowingListenerIsReportedAndTimerGoesOn) {
    std::vector<std::string> reported;
    ErrorHub::instance().subscribe([&](const std::string& m) { reported.push_back(m); });
    auto timer = std::make_shared<Timer>(100, 2);
    watch(*timer);
    timer->addEventListener(event_type::kTimer, EventHandler(this, 3, [](Event&) {
                                throw std::runtime_error("tick failed");
                            }));
    timer->start();
    passes(30);
    EXPECT_EQ(reported, (std::vector<std::string>{"tick failed", "tick failed"}));
    // The throw keeps neither the recording listener nor the second period and the completion from
    // happening.
    EXPECT_EQ(events, (std::vector<std::string>{"timer@1100", "timer@1200", "complete@1200"}));
}

TEST_F(TimerTest, InvalidDelayReadsAsZeroAndFiresOncePerPass) {
    auto timer = std::make_shared<Timer>(std::nan(""), 3);
    EXPECT_EQ(timer->delay(), 0);
    timer->start();
    // A delay of 0 is due at once, but the next period is queued during the pass and so waits for
    // the following one.
    pass();
    EXPECT_EQ(timer->currentCount(), 1);
    pass();
    EXPECT_EQ(timer->currentCount(), 2);
}
}  // namespace
}  // namespace platform
