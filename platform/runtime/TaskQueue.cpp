/*
 * Holds tasks until their time and runs them in order of due time. runDue() moves the due entries
 * out under the lock and calls them unlocked, so a task may post or cancel freely.
 */
#include "platform/runtime/TaskQueue.h"

#include <algorithm>

#include "platform/runtime/ErrorHub.h"

namespace platform {

TaskQueue& TaskQueue::main() {
    return Singleton<TaskQueue>::instance();
}

TaskQueue::TaskId TaskQueue::post(Task task) {
    // A due time of -1 has passed on any clock that starts at zero, and sorts ahead of tasks with
    // a real time.
    return postAt(-1.0, std::move(task));
}

TaskQueue::TaskId TaskQueue::postAt(double dueMs, Task task) {
    std::lock_guard lock(mutex_);
    TaskId id = nextId_++;
    entries_.push_back(Entry{id, dueMs, pass_, std::move(task)});
    return id;
}

void TaskQueue::cancel(TaskId id) {
    std::lock_guard lock(mutex_);
    std::erase_if(entries_, [id](const Entry& e) { return e.id == id; });
    // During a run the task may already be in the batch taken out, so its id is noted for runDue()
    // to skip.
    if (running_) cancelledInRun_.insert(id);
}

int TaskQueue::runDue(double nowMs) {
    std::vector<Entry> due;
    {
        std::lock_guard lock(mutex_);
        // Raising the counter keeps new tasks out of this run: if it was 7, tasks posted from now
        // on carry 8 and wait, so a task that reposts itself cannot loop forever.
        std::uint64_t current = pass_++;
        auto split = std::stable_partition(entries_.begin(), entries_.end(), [&](const Entry& e) {
            return !(e.pass <= current && e.dueMs <= nowMs);
        });
        due.assign(std::make_move_iterator(split), std::make_move_iterator(entries_.end()));
        entries_.erase(split, entries_.end());
        running_ = true;
    }
    // Stable, so tasks with equal times keep their posting order.
    std::stable_sort(due.begin(), due.end(),
                     [](const Entry& a, const Entry& b) { return a.dueMs < b.dueMs; });
    int ran = 0;
    for (auto& entry : due) {
        // A task may cancel a later one of this same batch.
        bool cancelled = false;
        {
            std::lock_guard lock(mutex_);
            cancelled = cancelledInRun_.erase(entry.id) > 0;
        }
        if (cancelled) continue;
        ErrorHub::instance().guard("task", entry.task);
        ++ran;
    }
    std::lock_guard lock(mutex_);
    cancelledInRun_.clear();
    running_ = false;
    return ran;
}

bool TaskQueue::empty() const {
    std::lock_guard lock(mutex_);
    return entries_.empty();
}

double TaskQueue::nextDueMs() const {
    std::lock_guard lock(mutex_);
    double best = -1;
    for (const auto& e : entries_) {
        // Immediate tasks count as 0, which leaves -1 to mean an empty queue.
        double d = e.dueMs < 0 ? 0 : e.dueMs;
        if (best < 0 || d < best) best = d;
    }
    return best;
}

}  // namespace platform
