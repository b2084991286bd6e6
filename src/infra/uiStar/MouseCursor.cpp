#include "infra/uiStar/MouseCursor.h"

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
}

void MouseCursor::resetForTests() {
    current() = AUTO;
}
