/*
 * Merges the pointer events of several sources into one press at a time. A press records its owner
 * and whether the overlay took it; these two fields decide where its moves and release go. What is
 * left for the stage passes through the current fit to the touch queue.
 */
#include "platform/display/PointerRouter.h"

#include "platform/display/NativeOverlay.h"
#include "platform/display/TouchProcessor.h"

namespace platform {

PointerRouter::PointerRouter(std::function<StageFit()> fit, TouchProcessor* touches)
    : fit_(std::move(fit)), touches_(touches) {}

void PointerRouter::pointer(Source source, TouchPhase phase, double windowX, double windowY) {
    if (source == Source::None) return;
    switch (phase) {
        case TouchPhase::Began:
            if (owner_ != Source::None) return;
            owner_ = source;
            overlayTookPress_ = NativeOverlay::instance().pointer(phase, windowX, windowY);
            if (overlayTookPress_) return;
            break;
        case TouchPhase::Moved:
        case TouchPhase::Ended:
            if (owner_ != source) return;
            // Ownership ends before the release is passed on; overlayTookPress_ still holds the
            // answer of the press and routes this last event.
            if (phase == TouchPhase::Ended) owner_ = Source::None;
            // A press belongs wholly to the overlay or wholly to the stage.
            if (overlayTookPress_) {
                NativeOverlay::instance().pointer(phase, windowX, windowY);
                return;
            }
            break;
        case TouchPhase::Hover:
            if (owner_ != Source::None) return;
            break;
        case TouchPhase::Stationary:
            return;
    }
    if (!touches_) return;
    // Without a fit function, window pixels count as stage units.
    Point stage = fit_ ? fit_().toStage({windowX, windowY}) : Point{windowX, windowY};
    touches_->enqueue(phase, stage.x, stage.y);
}

}  // namespace platform
