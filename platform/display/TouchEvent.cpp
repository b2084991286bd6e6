#include "platform/display/TouchEvent.h"

namespace platform {

TouchEvent::TouchEvent(std::vector<Touch> touches)
    : Event(event_type::kTouch, true), touches_(std::move(touches)) {}

const Touch* TouchEvent::getTouch(const DisplayObject* target,
                                  std::optional<TouchPhase> phase) const {
    for (const Touch& t : touches_) {
        if ((!phase || t.phase() == *phase) && t.isTouching(target)) return &t;
    }
    return nullptr;
}

std::vector<const Touch*> TouchEvent::getTouches(const DisplayObject* target,
                                                 std::optional<TouchPhase> phase) const {
    std::vector<const Touch*> out;
    for (const Touch& t : touches_) {
        if ((!phase || t.phase() == *phase) && t.isTouching(target)) out.push_back(&t);
    }
    return out;
}

bool TouchEvent::interactsWith(const DisplayObject* target) const {
    for (const Touch& t : touches_) {
        if (t.phase() != TouchPhase::Ended && t.isTouching(target)) return true;
    }
    return false;
}

}  // namespace platform
