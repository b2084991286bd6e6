#pragma once

#include <functional>

#include "platform/display/StageFit.h"
#include "platform/display/Touch.h"

namespace platform {

class TouchProcessor;

// The one pointer of the program, fed by several sources (the mouse, a finger, injected input
// of scripts and tests). The source that presses owns the pointer until it releases; a press of
// another source meanwhile, and moves or releases of a source that does not own it, are
// ignored. Each event is offered to the native overlay first (window pixels); a press it takes
// belongs wholly to it, later phases included. Everything else is converted to stage units
// through the stage fit and queued on the touch processor: began, moved, ended, and hover while
// nothing is pressed.
class PointerRouter {
public:
    enum class Source { None, Mouse, Finger, Injected };

    // fit gives the current stage fit (the window may change size). touches may be null
    // (events are then only offered to the overlay). It is not owned.
    PointerRouter(std::function<StageFit()> fit, TouchProcessor* touches);

    // A pointer event in window pixels. Stationary is ignored.
    void pointer(Source source, TouchPhase phase, double windowX, double windowY);

    // The source whose press is in progress; None while nothing is pressed.
    Source owner() const { return owner_; }
    bool pressed() const { return owner_ != Source::None; }

private:
    std::function<StageFit()> fit_;
    TouchProcessor* touches_;
    Source owner_ = Source::None;
    bool overlayTookPress_ = false;
};

}  // namespace platform
