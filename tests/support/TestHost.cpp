/*
 * Wires a counting backend, a display frame and a loop together, so that each pass of step() can
 * run one frame on the given clock.
 */
#include "tests/support/TestHost.h"

#include "platform/display/DisplayFrame.h"
#include "platform/display/Stage.h"
#include "platform/display/Texture.h"
#include "platform/runtime/Clock.h"
#include "platform/runtime/Loop.h"

namespace test_support {

TestHost::TestHost(platform::VirtualClock& clock)
    : backend_(testing_support::FakeRenderBackend::Counting{}, 1024, 768) {
    if (!platform::RenderContext::backend()) {
        platform::RenderContext::setBackend(&backend_);
        installedBackend_ = true;
    }
    frame_ = std::make_unique<platform::DisplayFrame>(backend_);
    loop_ = std::make_unique<platform::Loop>(
        nullptr, [this] { frame_->run(loop_->frameCount()); }, &clock);
    loop_->followLifecycle();
}

TestHost::~TestHost() {
    // The loop's callback uses the frame, and the frame was built on the backend, so they are torn
    // down in that order.
    loop_.reset();
    frame_.reset();
    // Clears the global only if it still points at this host's backend, leaving one installed by
    // others alone.
    if (installedBackend_ && platform::RenderContext::backend() == &backend_) {
        platform::RenderContext::setBackend(nullptr);
    }
}

void TestHost::step(int passes) {
    for (int i = 0; i < passes; ++i) loop_->runPass();
}

void TestHost::pointer(platform::TouchPhase phase, double x, double y) {
    frame_->pointerAtStage(phase, x, y);
}

platform::Stage& TestHost::stage() {
    return frame_->stage();
}

std::uint64_t TestHost::frameCount() const {
    return loop_->frameCount();
}

}  // namespace test_support
