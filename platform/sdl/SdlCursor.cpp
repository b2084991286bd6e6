/*
 * Creates each system cursor on first use, keeps it, and sets it whenever PointerCursor reports a
 * shape.
 */
#include "platform/sdl/SdlCursor.h"

#include <SDL2/SDL.h>

namespace platform {

SdlCursor::SdlCursor() {
    PointerCursor::setListener([this](PointerCursor::Shape shape) { show(shape); });
}

SdlCursor::~SdlCursor() {
    // The listener captures this, so it goes before the cursors do.
    PointerCursor::setListener({});
    // The hand may be showing, so the arrow replaces it before it is freed.
    if (arrow_ && hand_) SDL_SetCursor(arrow_);
    if (hand_) SDL_FreeCursor(hand_);
    if (arrow_) SDL_FreeCursor(arrow_);
}

SDL_Cursor* SdlCursor::cursorFor(PointerCursor::Shape shape) {
    SDL_Cursor*& cursor = shape == PointerCursor::Shape::Hand ? hand_ : arrow_;
    // A failed creation stays null and is tried again next time.
    if (!cursor) {
        cursor = SDL_CreateSystemCursor(
            shape == PointerCursor::Shape::Hand ? SDL_SYSTEM_CURSOR_HAND : SDL_SYSTEM_CURSOR_ARROW);
    }
    return cursor;
}

void SdlCursor::show(PointerCursor::Shape shape) {
    if (SDL_Cursor* cursor = cursorFor(shape)) SDL_SetCursor(cursor);
}

}  // namespace platform
