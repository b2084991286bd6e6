/*
 * Checks the order in which a single worker thread takes its work, and that a pool without threads
 * refuses work. The fixture blocks the thread, the test queues named records behind it, and
 * release lets them run. One mutex and one condition variable guard all the state shared between
 * the test and the worker.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "platform/assets/AssetWorkers.h"

namespace platform {
namespace {

// One thread held busy by a first piece of work until released, so that what is posted meanwhile
// waits in the queue.
class AssetWorkersTest : public ::testing::Test {
protected:
    // The thread is let go before the pool joins it, whatever the test did.
    void TearDown() override { release(); }

    void holdTheThread() {
        ASSERT_TRUE(workers_.post([this] {
            std::unique_lock lock(mutex_);
            held_ = true;
            changed_.notify_all();
            changed_.wait(lock, [this] { return released_; });
        }));
        // Returning only after the blocker has started matters: were it still queued, work given
        // to postFirst would overtake it.
        std::unique_lock lock(mutex_);
        ASSERT_TRUE(changed_.wait_for(lock, std::chrono::seconds(30), [this] { return held_; }));
    }
    void release() {
        std::lock_guard lock(mutex_);
        released_ = true;
        changed_.notify_all();
    }
    // The name is copied into the closure, which runs later on the worker.
    std::function<void()> record(std::string name) {
        return [this, name] {
            std::lock_guard lock(mutex_);
            order_.push_back(name);
            changed_.notify_all();
        };
    }
    // On a timeout this returns what has arrived, so the caller's comparison fails instead of
    // hanging.
    std::vector<std::string> waitForRecords(std::size_t count) {
        std::unique_lock lock(mutex_);
        changed_.wait_for(lock, std::chrono::seconds(30), [&] { return order_.size() >= count; });
        return order_;
    }

    std::mutex mutex_;
    std::condition_variable changed_;
    bool held_ = false;
    bool released_ = false;
    std::vector<std::string> order_;
    // Declared last and so destroyed first, while the mutex, condition and records its work uses
    // still exist.
    AssetWorkers workers_{1};
};

TEST_F(AssetWorkersTest, WorkPostedFirstRunsAheadOfTheWorkWaiting) {
    holdTheThread();
    ASSERT_TRUE(workers_.post(record("decode a")));
    ASSERT_TRUE(workers_.post(record("decode b")));
    ASSERT_TRUE(workers_.postFirst(record("free")));
    release();
    EXPECT_EQ(waitForRecords(3), (std::vector<std::string>{"free", "decode a", "decode b"}));
}

TEST(AssetWorkersWithoutThreadsTest, KeepsNoWork) {
    AssetWorkers none(0);
    bool ran = false;
    EXPECT_FALSE(none.post([&ran] { ran = true; }));
    EXPECT_FALSE(none.postFirst([&ran] { ran = true; }));
    EXPECT_FALSE(ran);
}

}  // namespace
}  // namespace platform
