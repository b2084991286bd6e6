/*
 * Describes one pointer at one moment: positions stay in stage units and are converted on request,
 * and the target is looked up through a weak reference, so a Touch does not keep it alive.
 */
#include "platform/display/Touch.h"

#include "platform/display/DisplayObjectContainer.h"

namespace platform {

const char* touchPhaseName(TouchPhase phase) {
    switch (phase) {
        case TouchPhase::Began:
            return "began";
        case TouchPhase::Moved:
            return "moved";
        case TouchPhase::Stationary:
            return "stationary";
        case TouchPhase::Ended:
            return "ended";
        case TouchPhase::Hover:
            return "hover";
    }
    return "";
}

Touch::Touch(int id, TouchPhase phase, Point global, Point previousGlobal, int tapCount,
             double timestampMs, const std::shared_ptr<DisplayObject>& target)
    : id_(id),
      phase_(phase),
      global_(global),
      previous_(previousGlobal),
      tapCount_(tapCount),
      timestampMs_(timestampMs),
      target_(target) {}

Point Touch::getLocation(const DisplayObject* space) const {
    return space ? space->globalToLocal(global_) : global_;
}

// Uses the same conversion as getLocation(), made at call time, so subtracting the two compares
// points in one space.
Point Touch::getPreviousLocation(const DisplayObject* space) const {
    return space ? space->globalToLocal(previous_) : previous_;
}

bool Touch::isTouching(const DisplayObject* object) const {
    if (!object) return false;
    // The locked pointer keeps the target alive during the walk up its parents; an expired one
    // skips the loop and gives false.
    auto target = target_.lock();
    for (const DisplayObject* o = target.get(); o; o = o->parent()) {
        if (o == object) return true;
    }
    return false;
}

}  // namespace platform
