#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/runtime/Properties.h"
#include "platform/tween/Easing.h"

namespace platform {

class TweenRunner;

// Animates numeric properties of one target over a number of display frames. Configure it, then
// hand it to a TweenRunner. It begins after its delay (at once when there is none): it then reads
// its start values and the tween runner stops every other running tween of the same target that
// animates one of the same properties (their completions never run). A tween of N frames lands on
// its end values in the N-th frame after it began and completes once, in that frame; a duration
// below 1 counts as 1 frame. The target is held weakly: when it is gone, the tween ends without
// completing. Properties that the target lacks or that are not numbers are skipped.
class Tween : public std::enable_shared_from_this<Tween> {
public:
    using Callback = std::function<void()>;

    // target: must be owned by a shared_ptr. easing: a "Class.member" name (see Easing).
    static std::shared_ptr<Tween> create(const std::shared_ptr<PropertyHolder>& target, int frames,
                                         std::string_view easing = "");

    Tween(const std::shared_ptr<PropertyHolder>& target, int frames, std::string_view easing);
    Tween(const Tween&) = delete;
    Tween& operator=(const Tween&) = delete;

    // Animates the named property to endValue. Animating a name twice keeps the last value.
    Tween& animate(std::string property, double endValue);
    Tween& moveTo(double x, double y) { return animate("x", x).animate("y", y); }
    Tween& fadeTo(double alpha) { return animate("alpha", alpha); }
    Tween& scaleTo(double scale) { return animate("scaleX", scale).animate("scaleY", scale); }

    // Frames to wait before the tween begins; counted from the first frame after it is added.
    Tween& setDelay(int frames);
    // Sets x and y to whole units on every frame.
    Tween& setRoundToInt(bool round);
    // Keeps the target's "visible" property true exactly while the alpha it sets is above 0.
    Tween& setFadeWithVisibility(bool fade);
    // Total number of runs; 0 repeats forever. Default 1.
    Tween& setRepeatCount(int count);
    // Every second run goes back from the end values to the start values.
    Tween& setReverse(bool reverse);

    Tween& onStart(Callback fn);
    Tween& onUpdate(Callback fn);
    Tween& onComplete(Callback fn);

    // The target's address (for identity only), or nullptr once it is gone.
    const PropertyHolder* target() const;
    bool animates(std::string_view property) const;
    int delay() const { return delay_; }
    // Frames advanced in the current run (0 at its start).
    int currentFrame() const { return frame_; }
    bool isBegun() const { return state_ == State::Running || state_ == State::Done; }
    bool isComplete() const { return completed_; }

private:
    friend class TweenRunner;
    enum class State { Idle, Waiting, Running, Done };
    struct Property {
        std::string name;
        double start = 0;
        double end = 0;
        bool valid = false;  // the target had a numeric value when the tween began
    };

    // Steps called by the tween runner. begin() reads the start values.
    void begin(PropertyHolder& target);
    // Advances one frame and calls onUpdate; returns true when the last run has ended (the
    // tween runner then detaches the tween and calls onComplete).
    bool step(PropertyHolder& target);
    void apply(PropertyHolder& target, double progress);
    void setValue(PropertyHolder& target, const std::string& name, double value);
    void run(const Callback& fn, std::string_view what);

    std::weak_ptr<PropertyHolder> target_;
    const PropertyHolder* targetAddress_;
    std::vector<Property> properties_;
    Easing::Fn easing_;
    int frames_;
    int delay_ = 0;
    int delayLeft_ = 0;
    int frame_ = 0;
    int repeatCount_ = 1;
    int runsDone_ = 0;
    bool roundToInt_ = false;
    bool fadeWithVisibility_ = false;
    bool reverse_ = false;
    bool completed_ = false;
    State state_ = State::Idle;
    TweenRunner* tweenRunner_ = nullptr;
    std::uint64_t addedInFrame_ = 0;  // the tween runner's frame number when it was added
    Callback onStart_;
    Callback onUpdate_;
    Callback onComplete_;
};

}  // namespace platform
