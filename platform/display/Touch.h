#pragma once

#include <memory>
#include <string>

#include "platform/runtime/Properties.h"

namespace platform {

class DisplayObject;

enum class TouchPhase { Began, Moved, Stationary, Ended, Hover };

// "began", "moved", "stationary", "ended", "hover".
const char* touchPhaseName(TouchPhase phase);

// One pointer's state as delivered with a touch event. Positions are in stage units. The
// target is the object hit when the touch began (for hover, the object under the pointer); it
// is held weakly and reads null once that object is gone.
class Touch {
public:
    Touch(int id, TouchPhase phase, Point global, Point previousGlobal, int tapCount,
          double timestampMs, const std::shared_ptr<DisplayObject>& target);

    int id() const { return id_; }
    TouchPhase phase() const { return phase_; }
    double globalX() const { return global_.x; }
    double globalY() const { return global_.y; }
    int tapCount() const { return tapCount_; }
    double timestampMs() const { return timestampMs_; }

    // The position in the space of the given object (null: stage).
    Point getLocation(const DisplayObject* space) const;
    Point getPreviousLocation(const DisplayObject* space) const;
    // Whether the target is object or one of its descendants.
    bool isTouching(const DisplayObject* object) const;

private:
    int id_;
    TouchPhase phase_;
    Point global_;
    Point previous_;
    int tapCount_;
    double timestampMs_;
    std::weak_ptr<DisplayObject> target_;
};

}  // namespace platform
