#pragma once

#include <memory>
#include <string_view>
#include <vector>

#include "platform/display/DisplayObject.h"

namespace platform {

// A display object with ordered children, drawn and hit back to front. Holds its children
// strongly. Adding a child that has a parent moves it; adding an object to itself or to one of
// its descendants is refused (null). Indices out of range are clamped. "added"/"addedToStage" and
// "removed"/"removedFromStage" are dispatched to the child (and, for stage events, its subtree).
class DisplayObjectContainer : public DisplayObject {
public:
    DisplayObjectContainer() = default;
    ~DisplayObjectContainer() override;

    std::shared_ptr<DisplayObject> addChild(std::shared_ptr<DisplayObject> child);
    std::shared_ptr<DisplayObject> addChildAt(std::shared_ptr<DisplayObject> child, int index);
    std::shared_ptr<DisplayObject> removeChild(const DisplayObject* child, bool dispose = false);
    std::shared_ptr<DisplayObject> removeChildAt(int index, bool dispose = false);
    void removeChildren(bool dispose = false);
    int getChildIndex(const DisplayObject* child) const;  // -1 when not a child
    void setChildIndex(const DisplayObject* child, int index);
    std::shared_ptr<DisplayObject> getChildAt(int index) const;  // null when out of range
    std::shared_ptr<DisplayObject> getChildByName(std::string_view name) const;
    bool contains(const DisplayObject* object) const;  // itself or any descendant
    int numChildren() const { return static_cast<int>(children_.size()); }
    const std::vector<std::shared_ptr<DisplayObject>>& children() const { return children_; }

    Rect getBounds(const DisplayObject* targetSpace) const override;
    DisplayObject* hitTest(Point local) override;
    void render(Painter& painter) override;
    // Disposes the children too.
    void dispose() override;

    static const PropertyClass& classProperties();
    const PropertyClass& propertyClass() const override;

private:
    std::vector<std::shared_ptr<DisplayObject>> children_;
};

// The usual container.
class Sprite : public DisplayObjectContainer {
public:
    static const PropertyClass& classProperties();
    const PropertyClass& propertyClass() const override;
};

}  // namespace platform
