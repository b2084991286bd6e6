/*
 * Runs the main task queue by hand at chosen times and checks which tasks run in a pass, in what
 * order, and what becomes of cancelled or throwing ones. Tasks append to the shared list ran,
 * while runDue() takes the current time as its argument, so these tests need no clock. Its result
 * is compared with the number of tasks that ran.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "platform/runtime/ErrorHub.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/Singleton.h"
#include "platform/runtime/TaskQueue.h"

namespace platform {
namespace {

class TaskQueueTest : public ::testing::Test {
protected:
    void SetUp() override {
        platform::Singletons::resetForTests();
        setLogSink([](std::string_view) {});
    }
    void TearDown() override {
        // Tasks capture this fixture, so none may stay queued after it is gone.
        platform::Singletons::resetForTests();
        setLogSink({});
    }
    TaskQueue& queue() { return TaskQueue::main(); }
    std::vector<std::string> ran;
};

TEST_F(TaskQueueTest, TaskPostedWhileRunningWaitsForNextPass) {
    queue().post([&] {
        ran.push_back("first");
        queue().post([&] { ran.push_back("posted inside"); });
        // Time 0 is already due in the current pass, yet this task waits too; otherwise a task
        // that reposts itself could keep a pass from ending.
        queue().postAt(0, [&] { ran.push_back("posted inside, due"); });
    });
    EXPECT_EQ(queue().runDue(0), 1);
    EXPECT_EQ(ran, std::vector<std::string>{"first"});
    EXPECT_EQ(queue().runDue(0), 2);
    EXPECT_EQ(ran, (std::vector<std::string>{"first", "posted inside", "posted inside, due"}));
    EXPECT_TRUE(queue().empty());
}

TEST_F(TaskQueueTest, PostAtRunsAtFirstPassAtOrAfterDueTimeInDueOrder) {
    queue().postAt(100, [&] { ran.push_back("100"); });
    queue().postAt(50, [&] { ran.push_back("50"); });
    queue().post([&] { ran.push_back("next pass"); });
    queue().postAt(50, [&] { ran.push_back("50 second"); });
    // The plain post is due at once, which puts the earliest due time at 0, ahead of 50 and 100.
    EXPECT_DOUBLE_EQ(queue().nextDueMs(), 0);

    EXPECT_EQ(queue().runDue(49.9), 1);
    EXPECT_EQ(ran, std::vector<std::string>{"next pass"});
    EXPECT_DOUBLE_EQ(queue().nextDueMs(), 50);
    // Both tasks due at 50 run, in the order they were posted, while 99.99 is still short of 100.
    EXPECT_EQ(queue().runDue(99.99), 2);
    EXPECT_EQ(queue().runDue(100), 1);
    EXPECT_EQ(ran, (std::vector<std::string>{"next pass", "50", "50 second", "100"}));
    // A negative time means that nothing is queued.
    EXPECT_LT(queue().nextDueMs(), 0);
}

TEST_F(TaskQueueTest, CancelDropsQueuedTaskAndLaterTaskOfSameBatch) {
    auto dropped = queue().post([&] { ran.push_back("dropped"); });
    // Captured by reference, because the id is known only after the task that cancels it has been
    // posted.
    TaskQueue::TaskId later = 0;
    queue().post([&] {
        ran.push_back("canceller");
        queue().cancel(later);
    });
    later = queue().post([&] { ran.push_back("later"); });
    queue().post([&] { ran.push_back("last"); });
    queue().cancel(dropped);
    queue().cancel(9999);  // unknown ids are ignored

    // Of four tasks, one was cancelled before the pass and one during it; neither runs or is
    // counted.
    EXPECT_EQ(queue().runDue(0), 2);
    EXPECT_EQ(ran, (std::vector<std::string>{"canceller", "last"}));
    EXPECT_EQ(queue().runDue(0), 0);
}

TEST_F(TaskQueueTest, ThrowingTaskGoesToHubAndTheRestRun) {
    std::vector<std::string> reported;
    ErrorHub::instance().subscribe([&](const std::string& m) { reported.push_back(m); });
    queue().post([] { throw std::runtime_error("broken task"); });
    // An int carries no message, so the hub reports the fixed text "unknown error".
    queue().post([] { throw 42; });
    queue().post([&] { ran.push_back("after"); });

    queue().runDue(0);
    EXPECT_EQ(reported, (std::vector<std::string>{"broken task", "unknown error"}));
    EXPECT_EQ(ran, std::vector<std::string>{"after"});
}
}  // namespace
}  // namespace platform
