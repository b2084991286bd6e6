#pragma once

#include <cstdint>
#include <functional>
#include <mutex>
#include <unordered_set>
#include <vector>

#include "platform/runtime/Singleton.h"

namespace platform {

// The main thread's queue of work: timers, load completions, backend answers, sound notices.
// The loop runs what is due once per pass, also while the display is stopped. A task posted
// while the queue runs waits for the next pass, so a completion never arrives inside the call
// that asked for it. Posting is thread-safe (the audio thread posts notices); running is not.
class TaskQueue {
public:
    using TaskId = std::uint64_t;
    using Task = std::function<void()>;

    explicit TaskQueue(Singleton<TaskQueue>::Token) {}
    static TaskQueue& main();

    // Runs on the next pass.
    TaskId post(Task task);
    // Runs on the first pass at which the monotonic clock reads at least dueMs.
    TaskId postAt(double dueMs, Task task);
    // A task that has not run yet is dropped. Unknown or finished ids are ignored.
    void cancel(TaskId id);

    // Runs every task that was queued before this call and is due at nowMs, in order of due
    // time, then of posting. Each task is guarded: what it throws goes to the error hub.
    // Returns the number of tasks run.
    int runDue(double nowMs);

    bool empty() const;
    // The earliest due time of a queued task, or a negative number when there is none.
    double nextDueMs() const;

private:
    struct Entry {
        TaskId id;
        double dueMs;        // negative: next pass
        std::uint64_t pass;  // passes posted during a run wait for the next one
        Task task;
    };
    mutable std::mutex mutex_;
    std::vector<Entry> entries_;
    std::unordered_set<TaskId> cancelledInRun_;
    bool running_ = false;
    TaskId nextId_ = 1;
    std::uint64_t pass_ = 0;
};

}  // namespace platform
