/*
 * Both moves build a tween for the screen, attach the callback and hand the tween to the main
 * runner, so the call returns before the motion has taken place.
 */
#include "game_states/ScreenTransitions.h"

#include "platform/tween/Tween.h"
#include "platform/tween/TweenRunner.h"

namespace game_states {

void ScreenTransitions::slideY(const std::shared_ptr<platform::DisplayObject>& screen, double toY,
                               int frames, std::function<void()> onComplete) {
    auto tween = platform::Tween::create(screen, frames);
    tween->animate("y", toY).setRoundToInt(true);
    // An empty function is not attached, since calling an empty std::function throws.
    if (onComplete) tween->onComplete(std::move(onComplete));
    platform::TweenRunner::main().add(tween);
}

void ScreenTransitions::fade(const std::shared_ptr<platform::DisplayObject>& screen, double toAlpha,
                             int frames, std::function<void()> onComplete) {
    auto tween = platform::Tween::create(screen, frames);
    tween->fadeTo(toAlpha).setFadeWithVisibility(true);
    if (onComplete) tween->onComplete(std::move(onComplete));
    platform::TweenRunner::main().add(tween);
}

}  // namespace game_states
