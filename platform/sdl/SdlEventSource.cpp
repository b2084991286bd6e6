/*
 * Translates SDL's queued events into calls on the Lifecycle and the PointerRouter. pump() drains
 * the queue into handle(), which sorts by event type and leaves window events to windowEvent().
 * Pointer events pass filters for synthetic copies, foreign windows and extra fingers before their
 * positions are scaled to drawable pixels. Whether a pointer is down, and which source holds it,
 * is asked of the router; only the id of the tracked finger is kept here. A quit or close request
 * sets a flag that nothing here clears.
 */
#include "platform/sdl/SdlEventSource.h"

#include <SDL2/SDL.h>

#include "platform/runtime/Lifecycle.h"

namespace platform {

// The window is remembered by id and looked up at each use, so no SDL_Window pointer is held here
// that could dangle.
SdlEventSource::SdlEventSource(std::uint32_t windowId, PointerRouter& pointers)
    : windowId_(windowId), pointers_(pointers) {
    // One stream: SDL must not turn touches into mouse events or the mouse into touches. The
    // filters in handle() drop such copies all the same, should a platform make them anyway.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
}

SdlEventSource::~SdlEventSource() = default;

void SdlEventSource::pump() {
    SDL_Event event;
    while (SDL_PollEvent(&event)) handle(event);
}

void SdlEventSource::handle(const SDL_Event& event) {
    switch (event.type) {
        case SDL_QUIT:
            quitRequested_ = true;
            Lifecycle::instance().closeRequested();
            break;
        case SDL_WINDOWEVENT:
            windowEvent(event);
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            const SDL_MouseButtonEvent& b = event.button;
            // Only the left button counts as a press; the others are dropped on both down and up.
            if (b.which == SDL_TOUCH_MOUSEID || b.button != SDL_BUTTON_LEFT) break;
            // A window id of 0 means SDL tied the event to no window; such events are accepted,
            // and only those naming a different window are dropped.
            if (b.windowID != 0 && b.windowID != windowId_) break;
            pointers_.pointer(
                Source::Mouse,
                event.type == SDL_MOUSEBUTTONDOWN ? TouchPhase::Began : TouchPhase::Ended,
                b.x * pixelScaleX(), b.y * pixelScaleY());
            break;
        }
        case SDL_MOUSEMOTION: {
            const SDL_MouseMotionEvent& m = event.motion;
            if (m.which == SDL_TOUCH_MOUSEID) break;
            if (m.windowID != 0 && m.windowID != windowId_) break;
            // The router's owner decides the phase: motion is a drag only while the mouse itself
            // holds the press, otherwise it is a hover.
            pointers_.pointer(
                Source::Mouse,
                pointers_.owner() == Source::Mouse ? TouchPhase::Moved : TouchPhase::Hover,
                m.x * pixelScaleX(), m.y * pixelScaleY());
            break;
        }
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            const SDL_TouchFingerEvent& f = event.tfinger;
            if (f.touchId == SDL_MOUSE_TOUCHID) break;
            if (f.windowID != 0 && f.windowID != windowId_) break;
            if (event.type == SDL_FINGERDOWN) {
                if (pointers_.pressed()) break;  // single touch: later fingers are ignored
                // The id is kept so that later motion and release can be matched to this finger;
                // those of other fingers fail the test below.
                fingerId_ = f.fingerId;
            } else if (pointers_.owner() != Source::Finger || f.fingerId != fingerId_) {
                break;
            }
            // SDL gives finger positions as fractions of the window, so they are multiplied by the
            // pixel size directly and not by pixelScaleX(): 0.5 across a window 1600 pixels wide
            // gives 800.
            int w = 0, h = 0;
            if (SDL_Window* window = SDL_GetWindowFromID(windowId_)) {
                SDL_GetWindowSizeInPixels(window, &w, &h);
            }
            TouchPhase phase = event.type == SDL_FINGERDOWN ? TouchPhase::Began
                               : event.type == SDL_FINGERUP ? TouchPhase::Ended
                                                            : TouchPhase::Moved;
            pointers_.pointer(Source::Finger, phase, f.x * w, f.y * h);
            break;
        }
        default:
            break;
    }
}

void SdlEventSource::windowEvent(const SDL_Event& event) {
    if (event.window.windowID != windowId_) return;
    Lifecycle& life = Lifecycle::instance();
    switch (event.window.event) {
        case SDL_WINDOWEVENT_FOCUS_GAINED:
            life.focusGained();
            break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
            life.focusLost();
            break;
        case SDL_WINDOWEVENT_MINIMIZED:
            life.minimised();
            break;
        case SDL_WINDOWEVENT_RESTORED:
            // The Lifecycle hears of the restore before the redraw handler runs. The handler is
            // optional, hence the test.
            life.restored();
            if (onExposed_) onExposed_();
            break;
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_SIZE_CHANGED:
            if (onExposed_) onExposed_();
            break;
        case SDL_WINDOWEVENT_CLOSE:
            quitRequested_ = true;
            life.closeRequested();
            break;
        default:
            break;
    }
}

// Ratio of drawable pixels to window units, asked anew for each event so that a resize or a move
// to another screen is followed. A window 800 units wide with 1600 pixels gives 2, so a mouse x of
// 100 becomes 200. A missing window or zero width gives 1.
double SdlEventSource::pixelScaleX() const {
    SDL_Window* window = SDL_GetWindowFromID(windowId_);
    if (!window) return 1;
    int w = 0, h = 0, pw = 0, ph = 0;
    SDL_GetWindowSize(window, &w, &h);
    SDL_GetWindowSizeInPixels(window, &pw, &ph);
    return w > 0 ? static_cast<double>(pw) / w : 1;
}

double SdlEventSource::pixelScaleY() const {
    SDL_Window* window = SDL_GetWindowFromID(windowId_);
    if (!window) return 1;
    int w = 0, h = 0, pw = 0, ph = 0;
    SDL_GetWindowSize(window, &w, &h);
    SDL_GetWindowSizeInPixels(window, &pw, &ph);
    return h > 0 ? static_cast<double>(ph) / h : 1;
}

}  // namespace platform
