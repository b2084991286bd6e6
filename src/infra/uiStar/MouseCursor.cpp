#include "infra/uiStar/MouseCursor.h"

#include "platform/display/PointerCursor.h"
#include "platform/runtime/Singleton.h"

namespace {
struct Cursor {
    std::string form = MouseCursor::AUTO;
    // A reset puts the window's pointer back to the arrow with the form.
    void beforeReset() { platform::PointerCursor::setShape(platform::PointerCursor::Shape::Arrow); }
};

std::string& current() {
    return platform::Singleton<Cursor>::instance().form;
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
