#pragma once

#include <optional>
#include <vector>

#include "platform/display/Touch.h"
#include "platform/runtime/Event.h"

namespace platform {

// "touch", bubbling, with the touches that changed. A touch event with no touch for an object
// that was hovered means the pointer left it.
class TouchEvent : public Event {
public:
    explicit TouchEvent(std::vector<Touch> touches);

    const std::vector<Touch>& touches() const { return touches_; }

    // A touch on target or one of its descendants, in the phase when one is given; null when
    // there is none.
    const Touch* getTouch(const DisplayObject* target,
                          std::optional<TouchPhase> phase = std::nullopt) const;
    // Whether target or a descendant is touched or hovered by a touch that has not ended.
    bool interactsWith(const DisplayObject* target) const;

private:
    std::vector<Touch> touches_;
};

}  // namespace platform
