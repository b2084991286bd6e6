#pragma once

#include <cstdint>
#include <functional>

#include "platform/runtime/Clock.h"
#include "platform/runtime/EventSource.h"

namespace platform {

// The program's one loop pass, in a fixed order: pump outside events, run what is due on the
// main task queue, then, if the display runs, one display frame (if it is stopped, at most a
// repaint of the last picture). Each stage is guarded, so an
// error ends the stage and goes to the error hub while the loop goes on. The loop knows nothing
// of windows: the event source and the frame are injected.
//
// Time: tasks run against Clocks::monotonic(). With a virtual clock (which must also be the
// installed monotonic clock) every pass moves it one frame, 1000/60 ms, after the frame, so
// that N passes are exactly N * 1000/60 ms; with none, run() paces passes at 60 a second.
class Loop {
public:
    using FrameRunner = std::function<void()>;
    static constexpr double kFrameMs = 1000.0 / 60.0;

    // source and virtualClock may be null (no outside events; real time). Neither is owned.
    Loop(EventSource* source, FrameRunner frame, VirtualClock* virtualClock = nullptr);
    ~Loop();
    Loop(const Loop&) = delete;
    Loop& operator=(const Loop&) = delete;

    // The display stops while the application is inactive; tasks keep running.
    void setDisplayRunning(bool running) { displayRunning_ = running; }
    // From now on the display runs while the Lifecycle says the application is active.
    void followLifecycle();
    bool displayRunning() const { return displayRunning_; }
    // What shows the last picture again without advancing anything, for a window whose picture
    // was damaged (uncovered, restored) while the display is stopped. Asked for with
    // requestRepaint(); a pass with the display stopped then runs it once. A running display
    // draws its own frames and drops the request.
    void setRepaint(FrameRunner repaint) { repaint_ = std::move(repaint); }
    void requestRepaint() { repaintRequested_ = true; }

    void runPass();
    // Runs passes until stop() answers true (asked before every pass).
    void run(const std::function<bool()>& stop);

    // Display frames run so far, and loop passes so far (with or without a frame).
    std::uint64_t frameCount() const { return frames_; }
    std::uint64_t passCount() const { return passes_; }

private:
    void advanceVirtualClock();

    EventSource* source_;
    FrameRunner frame_;
    FrameRunner repaint_;
    bool repaintRequested_ = false;
    VirtualClock* virtualClock_;
    bool displayRunning_ = true;
    bool followsLifecycle_ = false;
    std::uint64_t frames_ = 0;
    std::uint64_t passes_ = 0;
    // Virtual time is origin + steps * kFrameMs, computed rather than summed so that it does
    // not drift; when someone else moves the clock, the origin follows.
    double virtualOrigin_ = 0;
    std::uint64_t virtualSteps_ = 0;
};

}  // namespace platform
