#pragma once

#include <string>

// The form of the mouse pointer that the controls ask for ("auto" or "button"), handed to the
// platform's pointer cursor, which the window shows as the arrow or the hand. One process-wide
// value.
class MouseCursor {
public:
    static constexpr const char* AUTO = "auto";
    static constexpr const char* BUTTON = "button";

    MouseCursor() = delete;

    static const std::string& cursor();
    static void setCursor(const std::string& cursor_str);
};
