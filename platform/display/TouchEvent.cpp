/*
 * Searches an event's touches in their stored order, leaving the ancestor test to
 * Touch::isTouching(), so a null target matches nothing.
 */
#include "platform/display/TouchEvent.h"

namespace platform {

TouchEvent::TouchEvent(std::vector<Touch> touches)
    : Event(event_type::kTouch, true), touches_(std::move(touches)) {}

const Touch* TouchEvent::getTouch(const DisplayObject* target,
                                  std::optional<TouchPhase> phase) const {
    for (const Touch& t : touches_) {
        // The first match wins; the pointer refers into touches_ and is valid only while the event
        // lives.
        if ((!phase || t.phase() == *phase) && t.isTouching(target)) return &t;
    }
    return nullptr;
}

bool TouchEvent::interactsWith(const DisplayObject* target) const {
    for (const Touch& t : touches_) {
        if (t.phase() != TouchPhase::Ended && t.isTouching(target)) return true;
    }
    return false;
}

}  // namespace platform
