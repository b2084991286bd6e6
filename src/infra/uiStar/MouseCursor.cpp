#include "infra/uiStar/MouseCursor.h"

#include "platform/display/PointerCursor.h"

namespace {
std::string& current() {
    static std::string cursor = MouseCursor::AUTO;
    return cursor;
}
}  // namespace

const std::string& MouseCursor::cursor() {
    return current();
}

void MouseCursor::setCursor(const std::string& cursor_str) {
    current() = cursor_str;
    // The window shows the hand for "button" and the arrow for anything else.
    platform::PointerCursor::setShape(cursor_str == BUTTON ? platform::PointerCursor::Shape::Hand
                                                           : platform::PointerCursor::Shape::Arrow);
}

void MouseCursor::resetForTests() {
    current() = AUTO;
    platform::PointerCursor::setShape(platform::PointerCursor::Shape::Arrow);
}
