#pragma once

#include <memory>

#include "platform/runtime/EventDispatcher.h"
#include "platform/runtime/TaskQueue.h"

namespace platform {

// A one-shot or repeating timer on the main task queue and the monotonic clock. It dispatches
// event_type::kTimer once per period and event_type::kTimerComplete after the last repeat.
// A stopped or destroyed timer never fires. When owned by a shared_ptr, the timer stays alive
// while its own events are dispatched, so a listener may drop the last reference.
class Timer : public EventDispatcher, public std::enable_shared_from_this<Timer> {
public:
    // delayMs: the period in milliseconds (negative or NaN reads as 0); repeatCount: the number
    // of periods before the timer completes, 0 for no end.
    explicit Timer(double delayMs, int repeatCount = 0);
    ~Timer() override;

    // Starts counting a full period from now; does nothing while running or once complete
    // (reset() first to run a completed timer again).
    void start();
    // Stops without touching currentCount; start() resumes the count.
    void stop();
    // Stops and sets currentCount back to 0.
    void reset();

    bool running() const { return running_; }
    int currentCount() const { return currentCount_; }
    int repeatCount() const { return repeatCount_; }
    void setRepeatCount(int repeatCount);
    double delay() const { return delayMs_; }
    // A running timer starts a full new period with the new delay.
    void setDelay(double delayMs);

protected:
    std::shared_ptr<void> keepAlive() override { return weak_from_this().lock(); }

private:
    void schedule(double dueMs);
    void fire();

    double delayMs_;
    int repeatCount_;
    int currentCount_ = 0;
    bool running_ = false;
    double dueMs_ = 0;
    TaskQueue::TaskId task_ = 0;
};

}  // namespace platform
