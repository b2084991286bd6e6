#pragma once

#include <cstdint>
#include <memory>

#include "platform/display/Touch.h"
#include "tests/support/FakeRenderBackend.h"

namespace platform {
class DisplayFrame;
class Loop;
class Stage;
class TouchProcessor;
class VirtualClock;
}  // namespace platform

namespace test_support {

// The display frame headless, with no window: loop passes as the program runs them (events,
// due tasks, then the display frame while the application is active), on a virtual clock, drawn
// by a counting fake render backend, with pointer input injected in stage units. The window is
// 1024 x 768 pixels: the stage at scale 2. The backend is the one textures upload to for the
// host's life, unless another one was installed first. Tests and benchmarks step the game on it.
class TestHost {
public:
    // The clock must be the installed monotonic clock; each pass moves it one frame, after the
    // frame. It is not owned.
    explicit TestHost(platform::VirtualClock& clock);
    ~TestHost();
    TestHost(const TestHost&) = delete;
    TestHost& operator=(const TestHost&) = delete;

    // Loop passes.
    void step(int passes = 1);
    // A pointer event at stage units, delivered in the next display frame.
    void pointer(platform::TouchPhase phase, double x, double y);

    platform::Stage& stage();
    platform::DisplayFrame& frame() { return *frame_; }
    platform::Loop& loop() { return *loop_; }
    testing_support::FakeRenderBackend& backend() { return backend_; }
    // Display frames run so far.
    std::uint64_t frameCount() const;

private:
    testing_support::FakeRenderBackend backend_;
    bool installedBackend_ = false;
    std::unique_ptr<platform::DisplayFrame> frame_;
    std::unique_ptr<platform::Loop> loop_;
};

}  // namespace test_support
