#pragma once

#include <functional>

namespace platform {

// The look of the pointer that the window shows: the arrow, or the hand over something that
// can be pressed. Controls ask for a shape; the window layer shows it (on a touch screen, or
// headless, nothing does). One process-wide value, main thread only.
class PointerCursor {
public:
    enum class Shape { Arrow, Hand };

    PointerCursor() = delete;

    static Shape shape();
    static void setShape(Shape shape);
    // The window layer's listener: told the current shape at once and every change after;
    // an empty function removes it.
    static void setListener(std::function<void(Shape)> listener);
};

}  // namespace platform
