#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/runtime/Properties.h"
#include "platform/tween/Tween.h"

namespace platform {

// Runs tweens and delayed calls, one step per display frame.
//
// One advanceFrame() works in three phases: (1) every running tween advances one frame, and those
// that end complete; (2) the delays of waiting tweens count down, and those that reach 0 begin
// (and take over their properties from tweens still running after phase 1); (3) delayed calls
// count down and run. Tweens and calls added during advanceFrame (from any callback) are not
// touched in that frame: a tween with no delay begins when it is added and takes its first step
// in the next frame; a delayed one counts its first frame in the next one. Removal takes effect
// at once. Every callback is guarded by the error hub, and a tween's target is held alive while
// the tween runner calls into it.
class TweenRunner {
public:
    using CallId = std::uint64_t;

    // The runner of the display frame.
    static TweenRunner& main();

    TweenRunner() = default;
    TweenRunner(const TweenRunner&) = delete;
    TweenRunner& operator=(const TweenRunner&) = delete;
    ~TweenRunner();

    // A tween already in a tween runner, or whose target is gone, is ignored.
    void add(std::shared_ptr<Tween> tween);
    // Stops the tween; its completion does not run.
    void remove(const std::shared_ptr<Tween>& tween);
    // Stops every tween of the target, waiting ones too; no completion runs.
    void removeTweensOf(const PropertyHolder* target);
    // True while a tween of the target runs or waits.
    bool containsTweens(const PropertyHolder* target) const;
    bool empty() const { return tweens_.empty() && calls_.empty(); }

    // Runs fn in the frames-th advanceFrame from now (frames below 1: in the next one).
    CallId delayCall(std::function<void()> fn, int frames);
    void cancelDelayedCall(CallId id);

    // Drops every tween and delayed call; nothing completes.
    void purge();
    void advanceFrame();

private:
    struct DelayedCall {
        CallId id;
        int framesLeft;
        std::uint64_t addedInFrame;
        std::function<void()> fn;
    };

    void begin(const std::shared_ptr<Tween>& tween, PropertyHolder& target);
    void detach(Tween& tween);
    void eraseDetached();
    // The target of a tween of this runner in the given state that was not added in this frame;
    // null otherwise. A tween whose target is gone is detached.
    std::shared_ptr<PropertyHolder> liveTarget(Tween& tween, Tween::State state,
                                               std::uint64_t frame);

    std::vector<std::shared_ptr<Tween>> tweens_;
    std::vector<std::shared_ptr<DelayedCall>> calls_;
    std::uint64_t frame_ = 0;
    CallId nextCallId_ = 1;
};

}  // namespace platform
