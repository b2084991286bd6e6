#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/runtime/EventDispatcher.h"
#include "platform/runtime/Properties.h"

namespace platform {

class Painter;

// A node of the native overlay, in window pixels: position, scale, alpha, visibility, children
// drawn back to front, and filled rectangles of its own drawn under its children. Interactive
// nodes (mouseEnabled, the default) take the pointer before the stage; a click ("click",
// bubbling) goes to the node pressed and released on. Made with std::make_shared.
class NativeObject : public EventDispatcher,
                     public PropertyHolder,
                     public std::enable_shared_from_this<NativeObject> {
public:
    static constexpr const char* kClick = "click";

    NativeObject() = default;
    ~NativeObject() override;

    double x() const { return x_; }
    void setX(double v) { x_ = v; }
    double y() const { return y_; }
    void setY(double v) { y_ = v; }
    double scaleX() const { return scaleX_; }
    void setScaleX(double v) { scaleX_ = v; }
    double scaleY() const { return scaleY_; }
    void setScaleY(double v) { scaleY_ = v; }
    double alpha() const { return alpha_; }
    void setAlpha(double v);  // clamped to 0..1
    bool visible() const { return visible_; }
    void setVisible(bool v) { visible_ = v; }
    bool mouseEnabled() const { return mouseEnabled_; }
    void setMouseEnabled(bool v) { mouseEnabled_ = v; }

    // Filled rectangles in local pixels, drawn in the order added.
    void fillRect(Rect r, std::uint32_t rgb, double alpha = 1);
    void clearFills();

    std::shared_ptr<NativeObject> addChild(std::shared_ptr<NativeObject> child);
    std::shared_ptr<NativeObject> addChildAt(std::shared_ptr<NativeObject> child, int index);
    void removeChild(const NativeObject* child);
    void removeFromParent();
    int numChildren() const { return static_cast<int>(children_.size()); }
    const std::vector<std::shared_ptr<NativeObject>>& children() const { return children_; }
    NativeObject* parent() const { return parent_; }

    Point fromParent(Point p) const;

    // The interactive node at a point in local space, or null. Invisible subtrees are skipped;
    // a node that is not interactive lets the pointer through to what is under it.
    virtual NativeObject* hitTest(Point local);
    // Whether a local point is on something this node itself draws.
    virtual bool hitsOwnContent(Point local) const;
    virtual bool isInteractive() const { return mouseEnabled_; }

    // Draws with the painter's current state (its transform already includes this node's).
    virtual void render(Painter& painter);

    const PropertyClass& propertyClass() const override;
    static const PropertyClass& classProperties();

protected:
    EventDispatcher* bubbleParent() const override;
    std::shared_ptr<void> keepAlive() override;
    void renderFills(Painter& painter);

private:
    struct Fill {
        Rect rect;
        std::uint32_t rgb;
        double alpha;
    };

    double x_ = 0, y_ = 0, scaleX_ = 1, scaleY_ = 1, alpha_ = 1;
    bool visible_ = true;
    bool mouseEnabled_ = true;
    std::vector<Fill> fills_;
    std::vector<std::shared_ptr<NativeObject>> children_;
    NativeObject* parent_ = nullptr;
};

}  // namespace platform
