#pragma once

#include <cstdint>

#include "platform/display/PointerRouter.h"
#include "platform/display/Touch.h"
#include "platform/runtime/EventSource.h"

union SDL_Event;

namespace platform {

// Pumps SDL's events once a pass: window focus, minimise, restore and close go to the
// Lifecycle; mouse and finger input become one single-pointer stream. SDL's synthetic copies
// (mouse events made from touches, touches made from the mouse) are dropped, and a second
// finger or a mouse press during a finger touch is ignored. Pointer events go to the pointer
// router in window pixels (which offers them to the native overlay first): began on press,
// moved while pressed, hover while not pressed, ended on release.
class SdlEventSource final : public EventSource {
public:
    // pointers is not owned.
    SdlEventSource(std::uint32_t windowId, PointerRouter& pointers);
    ~SdlEventSource() override;
    SdlEventSource(const SdlEventSource&) = delete;
    SdlEventSource& operator=(const SdlEventSource&) = delete;

    // Handles every queued SDL event.
    void pump() override;
    void handle(const SDL_Event& event);

    // Called when the window's picture must be drawn whole again (exposed, restored, resized).
    void setExposedHandler(std::function<void()> handler) { onExposed_ = std::move(handler); }

    // Set when the window was closed or the program was asked to quit.
    bool quitRequested() const { return quitRequested_; }
    bool pressed() const { return pointers_.pressed(); }

private:
    using Source = PointerRouter::Source;

    void windowEvent(const SDL_Event& event);
    // Window coordinates of SDL events to drawable pixels (they differ on high-density screens).
    double pixelScaleX() const;
    double pixelScaleY() const;

    std::uint32_t windowId_;
    PointerRouter& pointers_;
    std::int64_t fingerId_ = 0;
    bool quitRequested_ = false;
    std::function<void()> onExposed_;
};

}  // namespace platform
