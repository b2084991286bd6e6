#pragma once

#include <memory>
#include <vector>

#include "platform/display/Touch.h"

namespace platform {

class DisplayObject;
class Stage;

// Turns one pointer stream (stage units) into touch events on the display tree. Input is
// queued with enqueue() and delivered, in order, by advance() at the start of a display frame.
// The object hit at began receives the later phases of that touch wherever the pointer goes.
// Cancelling: when that object is no longer on the stage (or gone) at a later phase, the touch
// is cancelled for it: it gets nothing more, not even an ended phase. A pointer that moves
// with no button down sends hover to the object under it and, when it leaves an object, a
// touch event with no touch for it to that object. Once a pointer has hovered, every advance()
// with nothing pressed does the same when the object under its last position has changed, so
// that a tree changing under a pointer that stands still is hovered as well. Taps within
// kMultiTapTimeMs and kMultiTapDistance of the previous one count up tapCount. Listener errors
// are reported to the ErrorHub and the stream goes on.
class TouchProcessor {
public:
    static constexpr double kMultiTapTimeMs = 300;
    static constexpr double kMultiTapDistance = 40;

    explicit TouchProcessor(Stage& stage);

    // Began, Moved, Ended or Hover; Stationary is ignored.
    void enqueue(TouchPhase phase, double x, double y);
    void advance();
    bool hasPending() const { return !queue_.empty(); }

private:
    struct Input {
        TouchPhase phase;
        Point position;
    };

    void deliver(const Input& input);
    void deliverHover(Point position);
    void dispatchTo(const std::shared_ptr<DisplayObject>& target, std::vector<Touch> touches);
    std::shared_ptr<DisplayObject> hitAt(Point position);
    bool isOnStage(const std::shared_ptr<DisplayObject>& object) const;

    Stage& stage_;
    std::vector<Input> queue_;
    std::vector<Input> delivering_;
    bool down_ = false;
    int touchId_ = 0;
    Point last_;
    std::weak_ptr<DisplayObject> downTarget_;
    bool cancelled_ = false;
    std::weak_ptr<DisplayObject> hoverTarget_;
    bool hovering_ = false;  // a pointer that hovers (a mouse) is over the stage
    int tapCount_ = 0;
    double lastTapMs_ = -1e18;
    Point lastTapPosition_;
};

}  // namespace platform
