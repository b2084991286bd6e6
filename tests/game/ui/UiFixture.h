#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "infra/uiStar/MouseCursor.h"
#include "platform/display/Stage.h"
#include "platform/display/TextureAtlas.h"
#include "platform/display/TouchProcessor.h"
#include "platform/runtime/Clock.h"
#include "platform/runtime/ErrorHub.h"
#include "platform/runtime/TaskQueue.h"
#include "platform/tween/TweenRunner.h"

// A stage with touch input on a virtual clock and a small skin atlas at texture scale 2:
// "btn" a 32 x 128 strip (four 32 x 32 frames, or six of 32 x 21.3), "icon" 32 x 32,
// "empty" 8 x 8, "track_e" and "track_f" 256 x 32 tracks.
class UiFixture : public ::testing::Test {
protected:
    UiFixture() {
        platform::Clocks::install(&clock, &clock);
        auto texture =
            platform::Texture::fromPixels(1024, 512, std::vector<std::uint8_t>(1024 * 512 * 4), 2);
        atlas = std::make_shared<platform::TextureAtlas>(texture);
        atlas->addRegion("btn", {0, 0, 64, 256});
        atlas->addRegion("icon", {64, 0, 64, 64});
        atlas->addRegion("empty", {128, 0, 16, 16});
        atlas->addRegion("track_e", {0, 256, 512, 64});
        atlas->addRegion("track_f", {0, 320, 512, 64});
        stage = std::make_shared<platform::Stage>();
        touches = std::make_unique<platform::TouchProcessor>(*stage);
    }
    ~UiFixture() override {
        touches.reset();
        stage->dispose();
        platform::TweenRunner::resetForTests();
        platform::TaskQueue::resetForTests();
        platform::ErrorHub::resetForTests();
        MouseCursor::resetForTests();
        platform::Clocks::install(nullptr, nullptr);
    }

    void input(platform::TouchPhase phase, double x, double y) {
        touches->enqueue(phase, x, y);
        touches->advance();
    }
    void press(double x, double y) { input(platform::TouchPhase::Began, x, y); }
    void move(double x, double y) { input(platform::TouchPhase::Moved, x, y); }
    void release(double x, double y) { input(platform::TouchPhase::Ended, x, y); }
    void tap(double x, double y) {
        press(x, y);
        release(x, y);
    }

    // Advances the virtual clock in 100 ms steps, running the timers that come due.
    void advanceMs(double ms) {
        for (double t = 0; t < ms; t += 100) {
            clock.advance(100);
            platform::TaskQueue::main().runDue(clock.nowMs());
        }
    }

    platform::VirtualClock clock;
    std::shared_ptr<platform::TextureAtlas> atlas;
    std::shared_ptr<platform::Stage> stage;
    std::unique_ptr<platform::TouchProcessor> touches;
};
