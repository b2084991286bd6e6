/*
 * Routes pointer events to the overlay tree and turns a press and release on one node into a
 * queued click. pointer() records the press, decides whether the overlay owns the gesture and
 * fills the queue; deliverQueued() empties it later. Nodes are remembered by weak pointer, so
 * neither a press nor a queued click keeps one alive.
 */
#include "platform/display/NativeOverlay.h"

#include <memory>

#include "platform/display/Painter.h"
#include "platform/runtime/ErrorHub.h"

namespace platform {

NativeOverlay::NativeOverlay(Singleton<NativeOverlay>::Token)
    : root_(std::make_shared<NativeObject>()) {}

NativeOverlay& NativeOverlay::instance() {
    return Singleton<NativeOverlay>::instance();
}

bool NativeOverlay::pointer(TouchPhase phase, double x, double y) {
    NativeObject* hit = root_->hitTest(root_->fromParent({x, y}));
    switch (phase) {
        case TouchPhase::Began:
            pressTaken_ = hit != nullptr;
            pressed_ = hit ? hit->weak_from_this() : std::weak_ptr<NativeObject>();
            return pressTaken_;
        case TouchPhase::Moved:
        case TouchPhase::Stationary:
            // Depends on where the press began, not on what is under the pointer now, so a gesture
            // stays with one layer until release.
            return pressTaken_;
        case TouchPhase::Ended: {
            if (!pressTaken_) return false;
            pressTaken_ = false;
            auto pressed = pressed_.lock();
            pressed_.reset();
            // A click needs press and release on the same node.
            if (pressed && pressed.get() == hit) clicks_.push_back(pressed);
            return true;
        }
        case TouchPhase::Hover:
            return false;
    }
    return false;
}

void NativeOverlay::deliverQueued() {
    std::vector<std::weak_ptr<NativeObject>> clicks;
    // Swapped out first, so clicks queued by a handler wait for the next call and the loop's
    // vector is not changed.
    clicks.swap(clicks_);
    for (const auto& weak : clicks) {
        auto target = weak.lock();
        if (!target) continue;
        ErrorHub::instance().guard("overlay click",
                                   [&] { target->dispatchEventWith(NativeObject::kClick, true); });
    }
}

void NativeOverlay::render(Painter& painter) {
    if (!root_->visible() || root_->alpha() == 0) return;
    // The root has no parent to push its transform and alpha, so they become the painter's base
    // state.
    painter.begin(Matrix{root_->scaleX(), 0, 0, root_->scaleY(), root_->x(), root_->y()},
                  root_->alpha());
    root_->render(painter);
    painter.flush();
}

}  // namespace platform
