#pragma once

#include <memory>
#include <vector>

#include "platform/display/NativeObject.h"
#include "platform/display/Touch.h"
#include "platform/runtime/Singleton.h"

namespace platform {

class Painter;

// The native layer drawn over the stage, in window pixels. One per process (the window's),
// reached through instance(). The window layer offers each pointer event to pointer() first:
// when it returns true an interactive overlay node took it and the stage must not see it.
// Clicks are queued and dispatched by deliverQueued() at the start of the display frame.
class NativeOverlay {
public:
    explicit NativeOverlay(Singleton<NativeOverlay>::Token);
    static NativeOverlay& instance();

    const std::shared_ptr<NativeObject>& root() const { return root_; }
    std::shared_ptr<NativeObject> addChild(std::shared_ptr<NativeObject> child) {
        return root_->addChild(std::move(child));
    }

    // A pointer event in window pixels (Began, Moved, Ended; Hover is never taken).
    bool pointer(TouchPhase phase, double x, double y);
    void deliverQueued();

    // Draws the layer with painter over whatever the current target holds; flushes.
    void render(Painter& painter);

private:
    std::shared_ptr<NativeObject> root_;
    std::weak_ptr<NativeObject> pressed_;
    bool pressTaken_ = false;
    std::vector<std::weak_ptr<NativeObject>> clicks_;
};

}  // namespace platform
