/*
 * Keeps an ordered list of children in step with their parent pointers and sends events as the
 * tree changes. Single insertions end in addChildAt and removals in removeChildAt; both run
 * listeners that may alter the tree, so they look at the links again instead of relying on what
 * held before. Drawing walks the list forwards and hit testing walks it backwards, so the last
 * child is on top for both. Destruction and dispose cut the links without sending removal events.
 */
#include "platform/display/DisplayObjectContainer.h"

#include <algorithm>
#include <limits>

#include "platform/display/Painter.h"
#include "platform/display/Stage.h"

namespace platform {

namespace {

// Adds the object before its descendants, depth first, so a parent hears a stage event before its
// children do. The shared pointers keep the collected nodes alive while listeners run.
void collectSubtree(const std::shared_ptr<DisplayObject>& object,
                    std::vector<std::shared_ptr<DisplayObject>>& out) {
    out.push_back(object);
    if (auto* c = dynamic_cast<DisplayObjectContainer*>(object.get())) {
        for (const auto& child : c->children()) collectSubtree(child, out);
    }
}

// Sends a stage event to object and every descendant; the list is taken before any listener
// runs, so listeners may change the tree.
void broadcast(const std::shared_ptr<DisplayObject>& object, const char* type) {
    std::vector<std::shared_ptr<DisplayObject>> all;
    collectSubtree(object, all);
    for (const auto& o : all) {
        if (o->hasEventListener(type)) o->dispatchEventWith(type);
    }
}

// Climbs from object through the parent pointers, so the cost is the depth of the tree and not its
// size. A null object gives false.
bool isAncestorOrSelf(const DisplayObject* candidate, const DisplayObject* object) {
    for (const DisplayObject* o = object; o; o = o->parent()) {
        if (o == candidate) return true;
    }
    return false;
}

}  // namespace

DisplayObjectContainer::~DisplayObjectContainer() {
    // Children may live on through other owners, and their raw parent pointer would then dangle.
    for (auto& child : children_) child->setParent(nullptr);
}

std::shared_ptr<DisplayObject> DisplayObjectContainer::addChild(
    std::shared_ptr<DisplayObject> child) {
    return addChildAt(std::move(child), numChildren());
}

std::shared_ptr<DisplayObject> DisplayObjectContainer::addChildAt(
    std::shared_ptr<DisplayObject> child, int index) {
    // A child cannot be added to itself or to one of its own descendants.
    if (!child || isAncestorOrSelf(child.get(), this)) return nullptr;
    // Already a child here, so only the order changes and no events are sent.
    if (child->parent() == this) {
        setChildIndex(child.get(), index);
        return child;
    }
    if (child->parent()) child->parent()->removeChild(child.get());
    // A listener of the removal may have added it elsewhere again.
    if (child->parent()) child->parent()->removeChild(child.get());
    // Clamped only now, because removal listeners may have changed the count. With 3 children,
    // index 10 becomes 3 and appends, while -1 becomes 0.
    index = std::clamp(index, 0, numChildren());
    children_.insert(children_.begin() + index, child);
    child->setParent(this);
    child->dispatchEventWith(event_type::kAdded, true);
    // A listener of the event above may have taken the child away again; it is then not told that
    // it reached the stage.
    if (stage() && child->parent() == this) broadcast(child, event_type::kAddedToStage);
    return child;
}

std::shared_ptr<DisplayObject> DisplayObjectContainer::removeChild(const DisplayObject* child,
                                                                   bool dispose) {
    int index = getChildIndex(child);
    if (index < 0) return nullptr;
    return removeChildAt(index, dispose);
}

std::shared_ptr<DisplayObject> DisplayObjectContainer::removeChildAt(int index, bool dispose) {
    if (index < 0 || index >= numChildren()) return nullptr;
    // This copy keeps the child alive through the listeners and the erase.
    std::shared_ptr<DisplayObject> child = children_[static_cast<std::size_t>(index)];
    // Sent while the child is still linked, so listeners can still reach its parent and stage.
    child->dispatchEventWith(event_type::kRemoved, true);
    if (stage()) broadcast(child, event_type::kRemovedFromStage);
    // Listeners may have moved things: remove the child wherever it now is in this container.
    auto it = std::find(children_.begin(), children_.end(), child);
    // If a listener has already taken the child out, its parent pointer is left alone, since it
    // may now name another container.
    if (it != children_.end()) {
        children_.erase(it);
        child->setParent(nullptr);
    }
    if (dispose) child->dispose();
    return child;
}

void DisplayObjectContainer::removeChildren(bool dispose) {
    while (!children_.empty()) removeChildAt(numChildren() - 1, dispose);
}

int DisplayObjectContainer::getChildIndex(const DisplayObject* child) const {
    for (std::size_t i = 0; i < children_.size(); ++i) {
        if (children_[i].get() == child) return static_cast<int>(i);
    }
    return -1;
}

// The index counts positions after the child has been taken out: in A, B, C, D, moving A to 2
// gives B, C, A, D. An object that is not a child is ignored.
void DisplayObjectContainer::setChildIndex(const DisplayObject* child, int index) {
    int old = getChildIndex(child);
    if (old < 0) return;
    // Without this reference the erase could destroy the child before it is put back.
    std::shared_ptr<DisplayObject> held = children_[static_cast<std::size_t>(old)];
    children_.erase(children_.begin() + old);
    index = std::clamp(index, 0, numChildren());
    children_.insert(children_.begin() + index, std::move(held));
}

std::shared_ptr<DisplayObject> DisplayObjectContainer::getChildAt(int index) const {
    if (index < 0 || index >= numChildren()) return nullptr;
    return children_[static_cast<std::size_t>(index)];
}

// Looks at direct children only; when names repeat, the one lowest in the drawing order is
// returned.
std::shared_ptr<DisplayObject> DisplayObjectContainer::getChildByName(std::string_view name) const {
    for (const auto& c : children_) {
        if (c->name() == name) return c;
    }
    return nullptr;
}

bool DisplayObjectContainer::contains(const DisplayObject* object) const {
    return object && isAncestorOrSelf(this, object);
}

Rect DisplayObjectContainer::getBounds(const DisplayObject* targetSpace) const {
    // The limits start inverted, so the first child counted replaces all four.
    double minX = std::numeric_limits<double>::infinity(), minY = minX;
    double maxX = -minX, maxY = -minX;
    bool any = false;
    for (const auto& c : children_) {
        // One infinite or NaN transform would spoil the whole union. Invisible children still
        // count.
        if (!c->transformationMatrix().isFinite()) continue;
        Rect b = c->getBounds(targetSpace);
        minX = std::min(minX, b.x);
        minY = std::min(minY, b.y);
        maxX = std::max(maxX, b.x + b.width);
        maxY = std::max(maxY, b.y + b.height);
        any = true;
    }
    // With nothing to unite, the limits are still infinite, so the base class supplies the
    // rectangle.
    if (!any) return DisplayObject::getBounds(targetSpace);
    return {minX, minY, maxX - minX, maxY - minY};
}

// Returns what the topmost hit child reports; the container itself is not a target here, so a miss
// on the children gives null.
DisplayObject* DisplayObjectContainer::hitTest(Point local) {
    if (!visible() || !touchable() || !transformationMatrix().isFinite()) return nullptr;
    for (int i = numChildren() - 1; i >= 0; --i) {
        DisplayObject* child = children_[static_cast<std::size_t>(i)].get();
        Matrix m = child->transformationMatrix();
        // A child squashed to no width or height covers nothing (and has no inverse).
        if (!m.isFinite() || m.a * m.d - m.b * m.c == 0) continue;
        // The inverse carries the point into the child's own space: for a child at x 100 with
        // scale 2, 150 becomes 25.
        if (DisplayObject* hit = child->hitTest(m.inverted().apply(local))) return hit;
    }
    return nullptr;
}

void DisplayObjectContainer::render(Painter& painter) {
    // By index: a child's drawing never changes the list, but a bad one must not overrun it.
    for (std::size_t i = 0; i < children_.size(); ++i) painter.drawObject(*children_[i]);
}

void DisplayObjectContainer::dispose() {
    // Iterates over a copy, so a change to children_ during a child's dispose cannot upset the
    // loop.
    std::vector<std::shared_ptr<DisplayObject>> children = children_;
    for (auto& c : children) c->dispose();
    for (auto& c : children_) c->setParent(nullptr);
    children_.clear();
    DisplayObject::dispose();
}

const PropertyClass& DisplayObjectContainer::classProperties() {
    static const PropertyClass props("DisplayObjectContainer", &DisplayObject::classProperties());
    return props;
}

const PropertyClass& DisplayObjectContainer::propertyClass() const {
    return classProperties();
}

}  // namespace platform
