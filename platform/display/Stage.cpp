/*
 * Runs the frame event over the display tree and answers hit tests and bounds from the stage's set
 * size, not from what its children span. Listeners are collected before the first one is called,
 * so handlers may change the tree during the frame.
 */
#include "platform/display/Stage.h"

#include "platform/runtime/ErrorHub.h"

namespace platform {

namespace {

// Puts a parent before its children. The shared pointers keep collected objects alive even if a
// handler removes them.
void collectListeners(const std::shared_ptr<DisplayObject>& object,
                      std::vector<std::shared_ptr<DisplayObject>>& out) {
    if (object->hasEventListener(event_type::kEnterFrame)) out.push_back(object);
    if (auto* c = dynamic_cast<DisplayObjectContainer*>(object.get())) {
        for (const auto& child : c->children()) collectListeners(child, out);
    }
}

}  // namespace

Stage::Stage(double stageWidth, double stageHeight)
    : stageWidth_(stageWidth), stageHeight_(stageHeight) {}

void Stage::setStageSize(double w, double h) {
    stageWidth_ = w;
    stageHeight_ = h;
}

void Stage::advanceFrame() {
    std::vector<std::shared_ptr<DisplayObject>> listeners;
    if (hasEventListener(event_type::kEnterFrame)) {
        // The stage comes first, but only if a shared_ptr owns it; otherwise lock() gives null and
        // it gets no event.
        if (auto self = weak_from_this().lock()) listeners.push_back(self);
    }
    for (const auto& child : children()) collectListeners(child, listeners);
    // Objects added by a handler are not in this list and wait for the next frame.
    for (const auto& object : listeners) {
        if (object->stage() != this) continue;  // left the stage during this frame
        ErrorHub::instance().guard("enterFrame",
                                   [&] { object->dispatchEventWith(event_type::kEnterFrame); });
    }
}

DisplayObject* Stage::hitTest(Point local) {
    if (!visible() || !touchable()) return nullptr;
    if (DisplayObject* hit = DisplayObjectContainer::hitTest(local)) return hit;
    // Right and bottom edges are outside: at width 512, x = 511.9 hits and 512 does not.
    bool inside = local.x >= 0 && local.y >= 0 && local.x < stageWidth_ && local.y < stageHeight_;
    return inside ? this : nullptr;
}

Rect Stage::getBounds(const DisplayObject* targetSpace) const {
    return transformedBounds(transformationMatrixTo(targetSpace),
                             {0, 0, stageWidth_, stageHeight_});
}

const PropertyClass& Stage::classProperties() {
    static const PropertyClass props("Stage", &DisplayObjectContainer::classProperties());
    return props;
}

const PropertyClass& Stage::propertyClass() const {
    return classProperties();
}

}  // namespace platform
