#pragma once

#include <functional>
#include <memory>

#include "platform/display/DisplayObject.h"

namespace game_states {

// The 30-frame moves the screens share: a slide of y (whole units every frame) or a fade of
// alpha with visibility, with the library's default easing. The callback runs once, when the
// tween ends; it is never run for a screen that has gone.
class ScreenTransitions {
public:
    ScreenTransitions() = delete;

    static void slideY(const std::shared_ptr<platform::DisplayObject>& screen, double toY,
                       int frames, std::function<void()> onComplete = {});
    static void fade(const std::shared_ptr<platform::DisplayObject>& screen, double toAlpha,
                     int frames, std::function<void()> onComplete = {});
};

}  // namespace game_states
