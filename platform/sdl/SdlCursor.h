#pragma once

#include "platform/display/PointerCursor.h"

struct SDL_Cursor;

namespace platform {

// Shows the shape that PointerCursor holds as SDL's system arrow or hand, from the moment it
// is made until it is destroyed (the arrow is then put back). Where the video driver has no
// system cursors (offscreen), nothing is shown.
class SdlCursor {
public:
    SdlCursor();
    ~SdlCursor();
    SdlCursor(const SdlCursor&) = delete;
    SdlCursor& operator=(const SdlCursor&) = delete;

    // The system cursor shown for a shape, or null when the driver has none.
    SDL_Cursor* cursorFor(PointerCursor::Shape shape);

private:
    void show(PointerCursor::Shape shape);

    SDL_Cursor* arrow_ = nullptr;
    SDL_Cursor* hand_ = nullptr;
};

}  // namespace platform
