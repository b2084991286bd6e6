/*
 * Pins down what one pass of the main loop does and in which order: pump input, run due tasks,
 * draw a frame or a requested repaint, then move the virtual clock on by a sixtieth of a second.
 * The tests step the loop by hand and read the outcome from a journal, from counters and from the
 * clock, so nothing waits in real time. Stopping the display holds back frames but not tasks,
 * timers or the clock. An exception in one stage goes to the error hub, and the pass carries on.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "platform/runtime/ErrorHub.h"
#include "platform/runtime/EventSource.h"
#include "platform/runtime/Lifecycle.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/Loop.h"
#include "platform/runtime/Singleton.h"
#include "platform/runtime/TaskQueue.h"
#include "platform/runtime/Timer.h"

namespace platform {
namespace {

// Stands in for the input source. It notes the pump before calling the hook, so a hook that throws
// still leaves its entry. The journal is held by reference and must outlive the source.
class FakeSource : public EventSource {
public:
    explicit FakeSource(std::vector<std::string>& journal) : journal_(journal) {}
    void pump() override {
        journal_.push_back("pump");
        if (onPump) onPump();
    }
    std::function<void()> onPump;

private:
    std::vector<std::string>& journal_;
};

class LoopTest : public ::testing::Test {
protected:
    // The singletons are reset first, so the subscription below goes to a fresh hub. The fixture's
    // clock fills both slots, which gives timers and the loop the same time.
    void SetUp() override {
        platform::Singletons::resetForTests();
        Clocks::install(&clock, &clock);
        setLogSink([](std::string_view) {});
        ErrorHub::instance().subscribe([this](const std::string& m) { reported.push_back(m); });
    }
    // The singletons go while the clock is still installed; then the clock is taken out, because
    // it is a member and dies with the fixture.
    void TearDown() override {
        platform::Singletons::resetForTests();
        Clocks::install(nullptr, nullptr);
        setLogSink({});
    }
    VirtualClock clock;
    std::vector<std::string> journal;
    std::vector<std::string> reported;
};

TEST_F(LoopTest, PassRunsPumpThenTasksThenFrameThenAdvancesClock) {
    FakeSource source(journal);
    // Input pumped in a pass posts work that the same pass runs; the frame sees the clock
    // before it moves on.
    source.onPump = [&] { TaskQueue::main().post([&] { journal.push_back("task"); }); };
    Loop loop(
        &source, [&] { journal.push_back("frame@" + std::to_string(int(clock.nowMs()))); }, &clock);
    loop.runPass();
    loop.runPass();
    // The second frame runs at 1000 / 60 = 16.67 ms, which the cast to int cuts to 16.
    EXPECT_EQ(journal,
              (std::vector<std::string>{"pump", "task", "frame@0", "pump", "task", "frame@16"}));
    EXPECT_EQ(loop.frameCount(), 2u);
}

TEST_F(LoopTest, VirtualTimeIsExactFramesAndFollowsOutsideMoves) {
    Loop loop(nullptr, {}, &clock);
    loop.run([&] { return loop.passCount() == 600; });
    // Compared for equality on purpose: adding 16.67 ms 600 times over could gather rounding
    // error.
    EXPECT_EQ(clock.nowMs(), 10000.0);  // 600 frames are 10 seconds, to the bit

    clock.advance(500);  // a test skips ahead
    for (int i = 0; i < 60; ++i) loop.runPass();
    // 10000 + 500 from the skip + 1000 for 60 frames: the loop goes on from the moved clock
    // instead of going back to its own count.
    EXPECT_EQ(clock.nowMs(), 11500.0);
}

TEST_F(LoopTest, TasksAndTimersRunWhileDisplayIsStopped) {
    int frames = 0;
    Loop loop(
        nullptr, [&] { ++frames; }, &clock);
    auto timer = std::make_shared<Timer>(100, 1);
    bool fired = false;
    timer->addEventListener(event_type::kTimerComplete,
                            EventHandler(this, 1, [&](Event&) { fired = true; }));
    timer->start();
    loop.setDisplayRunning(false);
    // The clock moves at the end of a pass, so the seventh pass is the first to see 6 * 16.67 =
    // 100 ms, when the timer is due.
    for (int i = 0; i < 7; ++i) loop.runPass();
    EXPECT_TRUE(fired);
    EXPECT_EQ(frames, 0);
    EXPECT_EQ(loop.frameCount(), 0u);
    EXPECT_EQ(loop.passCount(), 7u);
    loop.setDisplayRunning(true);
    loop.runPass();
    EXPECT_EQ(frames, 1);
}

TEST_F(LoopTest, ARepaintRunsOnceInAPassWithTheDisplayStoppedAndNeverInPlaceOfAFrame) {
    int frames = 0, repaints = 0;
    Loop loop(
        nullptr, [&] { ++frames; }, &clock);
    loop.setRepaint([&] { ++repaints; });
    loop.setDisplayRunning(false);
    loop.runPass();
    EXPECT_EQ(repaints, 0);  // not asked for
    // Two requests before a pass make one repaint, and the second pass has nothing left to draw.
    loop.requestRepaint();
    loop.requestRepaint();
    loop.runPass();
    loop.runPass();
    EXPECT_EQ(repaints, 1);
    EXPECT_EQ(frames, 0);
    EXPECT_EQ(loop.frameCount(), 0u);
    // A running display draws the frame itself, and the request is dropped with it.
    loop.requestRepaint();
    loop.setDisplayRunning(true);
    loop.runPass();
    loop.setDisplayRunning(false);
    loop.runPass();
    EXPECT_EQ(frames, 1);
    EXPECT_EQ(repaints, 1);
}

TEST_F(LoopTest, DisplayFollowsTheLifecycleOnceAskedTo) {
    // Starts from a fresh lifecycle, so no state or listener of another test counts here.
    platform::Singleton<Lifecycle>::reset();
    int frames = 0;
    {
        Lifecycle::instance().minimised();  // inactive before the loop starts following
        Loop loop(
            nullptr, [&] { ++frames; }, &clock);
        loop.followLifecycle();
        loop.runPass();
        EXPECT_EQ(frames, 0);
        Lifecycle::instance().restored();
        loop.runPass();
        Lifecycle::instance().focusLost();
        loop.runPass();
        Lifecycle::instance().focusGained();
        loop.runPass();
        // Of the four passes, those after restored() and focusGained() draw; the ones while
        // minimised or without focus do not.
        EXPECT_EQ(frames, 2);
        EXPECT_EQ(loop.passCount(), 4u);
    }
    // A loop that is gone no longer listens.
    Lifecycle::instance().focusLost();
    Lifecycle::instance().focusGained();
    EXPECT_FALSE(Lifecycle::instance().hasEventListener(event_type::kActivate));
    platform::Singleton<Lifecycle>::reset();
}

TEST_F(LoopTest, ErrorsInAnyStageGoToHubAndLoopGoesOn) {
    FakeSource source(journal);
    int pumpCalls = 0;
    source.onPump = [&] {
        // Counts before it throws, so the failed call is included in the total of 3.
        if (++pumpCalls == 1) throw std::runtime_error("pump failed");
    };
    int frames = 0;
    Loop loop(
        &source,
        [&] {
            if (++frames == 2) throw std::runtime_error("frame failed");
        },
        &clock);
    TaskQueue::main().post([] { throw std::runtime_error("task failed"); });
    for (int i = 0; i < 3; ++i) loop.runPass();
    // The first pass reports the pump and then still runs the task and its frame; the second
    // reports the frame; the third is quiet.
    EXPECT_EQ(reported, (std::vector<std::string>{"pump failed", "task failed", "frame failed"}));
    EXPECT_EQ(frames, 3);
    EXPECT_EQ(pumpCalls, 3);
}
}  // namespace
}  // namespace platform
