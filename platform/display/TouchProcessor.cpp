#include "platform/display/TouchProcessor.h"

#include <cmath>

#include "platform/display/Stage.h"
#include "platform/display/TouchEvent.h"
#include "platform/runtime/Clock.h"
#include "platform/runtime/ErrorHub.h"

namespace platform {

TouchProcessor::TouchProcessor(Stage& stage) : stage_(stage) {}

void TouchProcessor::enqueue(TouchPhase phase, double x, double y) {
    if (phase == TouchPhase::Stationary) return;
    // A NaN or infinite position would spoil last_ and the distance test for repeated taps.
    if (!std::isfinite(x) || !std::isfinite(y)) return;
    queue_.push_back({phase, {x, y}});
}

void TouchProcessor::advance() {
    // Input that arrives while listeners run waits for the next frame.
    delivering_.swap(queue_);
    for (const Input& input : delivering_) {
        ErrorHub::instance().guard("touch", [&] { deliver(input); });
    }
    delivering_.clear();
    // The tree under a pointer that stands still may have changed since the last frame (a
    // screen came, a control appeared or moved): the object now under it is hovered as if the
    // pointer had moved there.
    if (hovering_ && !down_) {
        ErrorHub::instance().guard("touch", [&] {
            if (hitAt(last_) != hoverTarget_.lock()) deliverHover(last_);
        });
    }
}

std::shared_ptr<DisplayObject> TouchProcessor::hitAt(Point position) {
    Matrix m = stage_.transformationMatrix();
    if (!m.isFinite()) return nullptr;
    // The inverse takes the position from the space outside the stage's own transformation into
    // the one hitTest() is given.
    DisplayObject* hit = stage_.hitTest(m.inverted().apply(position));
    return hit ? hit->weak_from_this().lock() : nullptr;
}

bool TouchProcessor::isOnStage(const std::shared_ptr<DisplayObject>& object) const {
    // False for null too, so a target that passes this test can be dispatched to without another
    // check.
    return object && !object->isDisposed() && object->stage() == &stage_;
}

void TouchProcessor::dispatchTo(const std::shared_ptr<DisplayObject>& target,
                                std::vector<Touch> touches) {
    TouchEvent event(std::move(touches));
    target->dispatchEvent(event);
}

void TouchProcessor::deliver(const Input& input) {
    double now = Clocks::monotonic().nowMs();
    Point pos = input.position;
    TouchPhase phase = input.phase;
    // One pointer: a second press is a move, a hover while pressed is a move too.
    if (phase == TouchPhase::Began && down_) phase = TouchPhase::Moved;
    if (phase == TouchPhase::Hover && down_) phase = TouchPhase::Moved;
    if (phase == TouchPhase::Moved && !down_) phase = TouchPhase::Hover;

    switch (phase) {
        case TouchPhase::Began: {
            auto hit = hitAt(pos);
            auto hovered = hoverTarget_.lock();
            // A press can land on a new object with no hover before it, as with a finger. The
            // object hovered until now then gets an event whose touch targets something else,
            // which tells it that the pointer left. The id is touchId_ + 1 because the counter
            // goes up only further down, so both events carry the same id.
            if (hovered && hovered != hit && isOnStage(hovered)) {
                dispatchTo(hovered,
                           {Touch(touchId_ + 1, TouchPhase::Began, pos, last_, 0, now, hit)});
            }
            hoverTarget_ = hit;
            double dx = pos.x - lastTapPosition_.x, dy = pos.y - lastTapPosition_.y;
            bool repeat =
                now - lastTapMs_ <= kMultiTapTimeMs && std::hypot(dx, dy) <= kMultiTapDistance;
            // Each press is compared with the one before it, not with the first, so three quick
            // presses in one place count 1, 2, 3. A press too late or too far away starts again at
            // 1.
            tapCount_ = repeat ? tapCount_ + 1 : 1;
            lastTapMs_ = now;
            lastTapPosition_ = pos;
            down_ = true;
            ++touchId_;
            downTarget_ = hit;
            // A press on nothing is cancelled from the start, so its moves and its end reach no
            // object, even if the pointer crosses one.
            cancelled_ = !hit;
            last_ = pos;
            if (hit)
                dispatchTo(hit,
                           {Touch(touchId_, TouchPhase::Began, pos, pos, tapCount_, now, hit)});
            break;
        }
        case TouchPhase::Moved:
        case TouchPhase::Ended: {
            if (!down_) break;  // an ended with no press
            Point previous = last_;
            last_ = pos;
            if (phase == TouchPhase::Ended) down_ = false;
            auto target = downTarget_.lock();
            // Once the target is gone or off the stage, the rest of this press is silent, even if
            // the object is put back. Only a new press or cancelAll() clears the flag.
            if (!cancelled_ && !isOnStage(target)) cancelled_ = true;
            if (!cancelled_)
                dispatchTo(target, {Touch(touchId_, phase, pos, previous, tapCount_, now, target)});
            if (phase == TouchPhase::Ended) downTarget_.reset();
            break;
        }
        case TouchPhase::Hover:
            deliverHover(pos);
            break;
        case TouchPhase::Stationary:
            break;
    }
}

void TouchProcessor::deliverHover(Point position) {
    hovering_ = true;
    double now = Clocks::monotonic().nowMs();
    auto hit = hitAt(position);
    Point previous = last_;
    last_ = position;
    Touch touch(touchId_, TouchPhase::Hover, position, previous, 0, now, hit);
    auto old = hoverTarget_.lock();
    hoverTarget_ = hit;
    // The object left gets the hover touch that is no longer its own: no touch for it.
    if (old && old != hit && isOnStage(old)) dispatchTo(old, {touch});
    if (hit) dispatchTo(hit, {touch});
}

}  // namespace platform
