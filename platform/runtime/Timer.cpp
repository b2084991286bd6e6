#include "platform/runtime/Timer.h"

#include "platform/runtime/Clock.h"
#include "platform/runtime/ErrorHub.h"

namespace platform {

namespace {
double validDelay(double delayMs) {
    return delayMs >= 0 ? delayMs : 0;
}  // NaN fails >=
}  // namespace

Timer::Timer(double delayMs, int repeatCount)
    : delayMs_(validDelay(delayMs)), repeatCount_(repeatCount < 0 ? 0 : repeatCount) {}

Timer::~Timer() {
    if (task_) TaskQueue::main().cancel(task_);
}

void Timer::start() {
    if (running_) return;
    if (repeatCount_ > 0 && currentCount_ >= repeatCount_) return;
    running_ = true;
    schedule(Clocks::monotonic().nowMs() + delayMs_);
}

void Timer::stop() {
    running_ = false;
    if (task_) TaskQueue::main().cancel(task_);
    task_ = 0;
}

void Timer::reset() {
    stop();
    currentCount_ = 0;
}

void Timer::setRepeatCount(int repeatCount) {
    repeatCount_ = repeatCount < 0 ? 0 : repeatCount;
}

void Timer::setDelay(double delayMs) {
    delayMs_ = validDelay(delayMs);
    if (running_) {
        stop();
        start();
    }
}

void Timer::schedule(double dueMs) {
    dueMs_ = dueMs;
    // The task only runs while the timer exists: the destructor and stop() cancel it.
    task_ = TaskQueue::main().postAt(dueMs, [this] { fire(); });
}

void Timer::fire() {
    task_ = 0;
    if (!running_) return;
    auto self = weak_from_this().lock();  // a listener may drop the last owner
    ++currentCount_;
    bool complete = repeatCount_ > 0 && currentCount_ >= repeatCount_;
    if (complete) {
        running_ = false;
    } else {
        // Periods keep their phase; after a stall longer than a period the count does not
        // burst to catch up but starts a fresh period.
        double now = Clocks::monotonic().nowMs();
        double next = dueMs_ + delayMs_;
        schedule(next > now ? next : now + delayMs_);
    }
    ErrorHub::instance().guard("timer", [this] { dispatchEventWith(event_type::kTimer); });
    if (complete) {
        ErrorHub::instance().guard("timer",
                                   [this] { dispatchEventWith(event_type::kTimerComplete); });
    }
}

}  // namespace platform
