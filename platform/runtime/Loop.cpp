/*
 * Drives the program pass by pass on real or virtual time. run() repeats runPass() and sleeps
 * between passes when no virtual clock is set; with one, the pass itself ends by stepping that
 * clock. The display stage reads displayRunning_, which the Lifecycle listeners flip, so a change
 * made while events are pumped or tasks run already decides that same pass.
 */
#include "platform/runtime/Loop.h"

#include <chrono>
#include <thread>

#include "platform/runtime/ErrorHub.h"
#include "platform/runtime/Event.h"
#include "platform/runtime/EventSource.h"
#include "platform/runtime/Lifecycle.h"
#include "platform/runtime/TaskQueue.h"

namespace platform {

Loop::Loop(EventSource* source, FrameRunner frame, VirtualClock* virtualClock)
    : source_(source), frame_(std::move(frame)), virtualClock_(virtualClock) {
    if (virtualClock_) virtualOrigin_ = virtualClock_->nowMs();
}

namespace {
// The destructor names its listeners by owner and tag, with an empty function, so adding and
// removing must use the same tags.
constexpr int kActivateTag = 1;
constexpr int kDeactivateTag = 2;
}  // namespace

// The listeners capture this, so they have to go before the loop does. A loop that did not follow
// the life cycle leaves the singleton alone.
Loop::~Loop() {
    if (!followsLifecycle_) return;
    Lifecycle& life = Lifecycle::instance();
    life.removeEventListener(event_type::kActivate, EventHandler(this, kActivateTag, {}));
    life.removeEventListener(event_type::kDeactivate, EventHandler(this, kDeactivateTag, {}));
}

void Loop::followLifecycle() {
    Lifecycle& life = Lifecycle::instance();
    if (!followsLifecycle_) {
        followsLifecycle_ = true;
        life.addEventListener(
            event_type::kActivate,
            EventHandler(this, kActivateTag, [this](Event&) { displayRunning_ = true; }));
        life.addEventListener(
            event_type::kDeactivate,
            EventHandler(this, kDeactivateTag, [this](Event&) { displayRunning_ = false; }));
    }
    // The listeners hear about later transitions, so the present state is read here, on repeated
    // calls too.
    displayRunning_ = life.isActive();
}

void Loop::runPass() {
    if (source_) ErrorHub::instance().guard("events", [this] { source_->pump(); });
    ErrorHub::instance().guard("task",
                               [] { TaskQueue::main().runDue(Clocks::monotonic().nowMs()); });
    if (displayRunning_) {
        repaintRequested_ = false;
        ++frames_;
        if (frame_) ErrorHub::instance().guard("frame", frame_);
    } else if (repaintRequested_) {
        // Cleared before the repaint runs, so a request made during it survives for the next pass.
        repaintRequested_ = false;
        if (repaint_) ErrorHub::instance().guard("frame", repaint_);
    }
    ++passes_;
    if (virtualClock_) advanceVirtualClock();
}

void Loop::advanceVirtualClock() {
    double expected = virtualOrigin_ + static_cast<double>(virtualSteps_) * kFrameMs;
    // A difference means that someone else set the clock. With origin 0 and 3 steps, 50 is
    // expected; if the clock says 200, the origin becomes 200 and this pass ends at about 216.67.
    if (virtualClock_->nowMs() != expected) {
        virtualOrigin_ = virtualClock_->nowMs();
        virtualSteps_ = 0;
    }
    ++virtualSteps_;
    virtualClock_->set(virtualOrigin_ + static_cast<double>(virtualSteps_) * kFrameMs);
}

void Loop::run(const std::function<bool()>& stop) {
    using clock = std::chrono::steady_clock;
    const auto frame = std::chrono::duration_cast<clock::duration>(
        std::chrono::duration<double, std::milli>(kFrameMs));
    auto start = clock::now();
    std::uint64_t paced = 0;
    while (!stop()) {
        runPass();
        if (virtualClock_) continue;  // virtual time runs as fast as the machine allows
        ++paced;
        // Deadlines count from start, not from the last wake-up, so oversleeping does not add up.
        // A pass up to four frames late (about 67 ms) skips its sleep and catches up.
        auto next = start + frame * static_cast<clock::rep>(paced);
        auto now = clock::now();
        if (now - next > frame * 4) {
            // Far behind (a stall, a debugger): start a fresh schedule instead of rushing.
            start = now;
            paced = 0;
        } else if (next > now) {
            std::this_thread::sleep_until(next);
        }
    }
}

}  // namespace platform
