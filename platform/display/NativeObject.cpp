/*
 * Implements the overlay's scene tree: ownership links, hit testing, drawing and the property
 * table. Parents own children through shared pointers, while children point back with a raw
 * pointer that the add, remove and destructor code keeps in step. Drawing walks from parent to
 * child, pushing each child's transform on the painter; hit testing walks the same tree in the
 * opposite child order, undoing those transforms with fromParent.
 */
#include "platform/display/NativeObject.h"

#include <algorithm>
#include <cmath>

#include "platform/display/Painter.h"

namespace platform {

namespace {

// Must stay the exact inverse of fromParent, or nodes would be hit somewhere other than where they
// are drawn.
Matrix matrixOf(const NativeObject& o) {
    return {o.scaleX(), 0, 0, o.scaleY(), o.x(), o.y()};
}

bool isAncestorOrSelf(const NativeObject* candidate, const NativeObject* object) {
    for (const NativeObject* o = object; o; o = o->parent()) {
        if (o == candidate) return true;
    }
    return false;
}

}  // namespace

NativeObject::~NativeObject() {
    // Children may outlive this node through shared pointers held elsewhere, so their raw back
    // pointers are cleared.
    for (auto& c : children_) c->parent_ = nullptr;
}

void NativeObject::setAlpha(double v) {
    // Clamping lets NaN through, because its comparisons with NaN are false, so NaN is turned into
    // 0 first.
    if (std::isnan(v)) v = 0;
    alpha_ = std::clamp(v, 0.0, 1.0);
}

void NativeObject::fillRect(Rect r, std::uint32_t rgb, double alpha) {
    fills_.push_back({r, rgb & 0xFFFFFF, std::clamp(std::isnan(alpha) ? 0.0 : alpha, 0.0, 1.0)});
}

void NativeObject::clearFills() {
    fills_.clear();
}

std::shared_ptr<NativeObject> NativeObject::addChild(std::shared_ptr<NativeObject> child) {
    return addChildAt(std::move(child), numChildren());
}

std::shared_ptr<NativeObject> NativeObject::addChildAt(std::shared_ptr<NativeObject> child,
                                                       int index) {
    // Adding a node to itself or to one of its own descendants would close a loop of owners that
    // never frees and would recurse without end.
    if (!child || isAncestorOrSelf(child.get(), this)) return nullptr;
    if (child->parent_) child->parent_->removeChild(child.get());
    // Clamped after the removal, which may have shortened this same list: moving the first of
    // three children to index 3 leaves two, so it goes in at 2, the end.
    index = std::clamp(index, 0, numChildren());
    children_.insert(children_.begin() + index, child);
    child->parent_ = this;
    return child;
}

void NativeObject::removeChild(const NativeObject* child) {
    auto it = std::find_if(children_.begin(), children_.end(),
                           [child](const auto& c) { return c.get() == child; });
    if (it == children_.end()) return;
    (*it)->parent_ = nullptr;
    // Erasing may drop the last reference and destroy the child, so its parent link is cleared
    // before this.
    children_.erase(it);
}

void NativeObject::removeFromParent() {
    if (parent_) parent_->removeChild(this);
}

Point NativeObject::fromParent(Point p) const {
    // A zero scale has no inverse; the NaN point makes hitTest reject the whole collapsed subtree.
    if (scaleX_ == 0 || scaleY_ == 0) return {NAN, NAN};
    // With x 100 and scaleX 2, a parent x of 130 becomes 15 here.
    return {(p.x - x_) / scaleX_, (p.y - y_) / scaleY_};
}

NativeObject* NativeObject::hitTest(Point local) {
    if (!visible_ || !std::isfinite(local.x) || !std::isfinite(local.y)) return nullptr;
    // Last child first, since it is drawn last and lies on top; this node's own content is tried
    // after all its children.
    for (int i = numChildren() - 1; i >= 0; --i) {
        NativeObject* child = children_[static_cast<std::size_t>(i)].get();
        if (NativeObject* hit = child->hitTest(child->fromParent(local))) return hit;
    }
    return isInteractive() && hitsOwnContent(local) ? this : nullptr;
}

bool NativeObject::hitsOwnContent(Point local) const {
    return std::any_of(fills_.begin(), fills_.end(), [local](const Fill& f) {
        return local.x >= f.rect.x && local.y >= f.rect.y && local.x < f.rect.x + f.rect.width &&
               local.y < f.rect.y + f.rect.height;
    });
}

void NativeObject::renderFills(Painter& painter) {
    for (const Fill& f : fills_) {
        const Rect& r = f.rect;
        painter.drawQuad({Point{r.x, r.y}, Point{r.x + r.width, r.y}, Point{r.x, r.y + r.height},
                          Point{r.x + r.width, r.y + r.height}},
                         {Point{0, 0}, Point{1, 0}, Point{0, 1}, Point{1, 1}},
                         {f.rgb, f.rgb, f.rgb, f.rgb}, {f.alpha, f.alpha, f.alpha, f.alpha},
                         nullptr);
    }
}

void NativeObject::render(Painter& painter) {
    renderFills(painter);
    for (std::size_t i = 0; i < children_.size(); ++i) {
        NativeObject& child = *children_[i];
        if (!child.visible() || child.alpha() == 0) continue;
        painter.pushState(matrixOf(child), child.alpha(), BlendMode::Auto);
        child.render(painter);
        painter.popState();
    }
}

EventDispatcher* NativeObject::bubbleParent() const {
    return parent_;
}

std::shared_ptr<void> NativeObject::keepAlive() {
    // Gives null when no shared pointer owns this node.
    return weak_from_this().lock();
}

const PropertyClass& NativeObject::classProperties() {
    static const PropertyClass props = [] {
        using N = NativeObject;
        // Built once, on the first call, and chained to the base table.
        PropertyClass p("NativeObject", &PropertyHolder::baseClassProperties());
        p.number<N>("x", &N::x, &N::setX)
            .number<N>("y", &N::y, &N::setY)
            .number<N>("scaleX", &N::scaleX, &N::setScaleX)
            .number<N>("scaleY", &N::scaleY, &N::setScaleY)
            .number<N>("alpha", &N::alpha, &N::setAlpha)
            .boolean<N>("visible", &N::visible, &N::setVisible)
            .boolean<N>("mouseEnabled", &N::mouseEnabled, &N::setMouseEnabled);
        return p;
    }();
    return props;
}

const PropertyClass& NativeObject::propertyClass() const {
    return classProperties();
}

}  // namespace platform
