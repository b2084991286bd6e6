#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "infra/uiStar/MouseCursor.h"
#include "platform/display/DisplayFrame.h"
#include "platform/display/Stage.h"
#include "platform/display/TextureAtlas.h"
#include "platform/display/TouchProcessor.h"
#include "platform/runtime/Clock.h"
#include "platform/runtime/ErrorHub.h"
#include "platform/runtime/Loop.h"
#include "platform/runtime/Singleton.h"
#include "platform/runtime/TaskQueue.h"
#include "platform/tween/TweenRunner.h"
#include "tests/support/TestHost.h"

// The test host's stage on a virtual clock, with a small skin atlas at texture scale 2:
// "btn" a 32 x 128 strip (four 32 x 32 frames, or six of 32 x 21.3), "icon" 32 x 32,
// "empty" 8 x 8, "track_e" and "track_f" 256 x 32 tracks. Input goes in as the device's does
// and is delivered in the next display frame.
class UiFixture : public ::testing::Test {
protected:
    UiFixture() {
        platform::Clocks::install(&clock, &clock);
        host = std::make_unique<test_support::TestHost>(clock);
        auto texture =
            platform::Texture::fromPixels(1024, 512, std::vector<std::uint8_t>(1024 * 512 * 4), 2);
        atlas = std::make_shared<platform::TextureAtlas>(texture);
        atlas->addRegion("btn", {0, 0, 64, 256});
        atlas->addRegion("icon", {64, 0, 64, 64});
        atlas->addRegion("empty", {128, 0, 16, 16});
        atlas->addRegion("track_e", {0, 256, 512, 64});
        atlas->addRegion("track_f", {0, 320, 512, 64});
        stage = host->frame().stagePtr();
        touches = &host->frame().touches();
    }
    ~UiFixture() override {
        touches = nullptr;
        stage.reset();
        host.reset();
        platform::Singletons::resetForTests();
        platform::Clocks::install(nullptr, nullptr);
    }

    // One pointer event, delivered in the display frame it steps.
    void input(platform::TouchPhase phase, double x, double y) {
        host->pointer(phase, x, y);
        host->step();
    }
    void press(double x, double y) { input(platform::TouchPhase::Began, x, y); }
    void move(double x, double y) { input(platform::TouchPhase::Moved, x, y); }
    void release(double x, double y) { input(platform::TouchPhase::Ended, x, y); }
    // A press and a release delivered in one display frame.
    void tap(double x, double y) {
        host->pointer(platform::TouchPhase::Began, x, y);
        input(platform::TouchPhase::Ended, x, y);
    }

    // Loop passes for at least ms of virtual time (whole frames), running what comes due.
    void advanceMs(double ms) {
        host->step(static_cast<int>(std::ceil(ms / platform::Loop::kFrameMs)));
    }

    platform::VirtualClock clock;
    std::unique_ptr<test_support::TestHost> host;
    std::shared_ptr<platform::TextureAtlas> atlas;
    std::shared_ptr<platform::Stage> stage;
    platform::TouchProcessor* touches = nullptr;  // the host's
};
