/*
 * Holds a node's placement and works out matrices, bounds, hits and visibility from it on demand;
 * no result is cached, so a plain setter only has to store its value. Conversions climb the parent
 * chain to its top and, for a given target, come back down through an inverted matrix. The base
 * class has bounds of zero size and draws nothing, so subclasses bring size and pixels by
 * replacing getBounds and render.
 */
#include "platform/display/DisplayObject.h"

#include <algorithm>
#include <cmath>

#include "platform/display/DisplayObjectContainer.h"
#include "platform/display/Painter.h"
#include "platform/display/Stage.h"
#include "platform/tween/TweenRunner.h"

namespace platform {

namespace {

// Starts with the object's own matrix and applies each parent's after it, so a point passes from
// local space outwards. The topmost object's own matrix is included.
Matrix toRootMatrix(const DisplayObject* object) {
    Matrix m;
    for (const DisplayObject* o = object; o; o = o->parent()) m = m.then(o->transformationMatrix());
    return m;
}

}  // namespace

DisplayObject::DisplayObject() = default;
DisplayObject::~DisplayObject() = default;

void DisplayObject::setX(double v) {
    x_ = v;
}
void DisplayObject::setY(double v) {
    y_ = v;
}
void DisplayObject::setPivotX(double v) {
    pivotX_ = v;
}
void DisplayObject::setPivotY(double v) {
    pivotY_ = v;
}
void DisplayObject::setScaleX(double v) {
    scaleX_ = v;
}
void DisplayObject::setScaleY(double v) {
    scaleY_ = v;
}
void DisplayObject::setRotation(double radians) {
    rotation_ = radians;
}

void DisplayObject::setBlendModeText(const std::string& name) {
    if (auto mode = blendModeFromName(name)) blendMode_ = *mode;
}

void DisplayObject::setAlpha(double v) {
    // std::clamp would let NaN through, since comparisons with it are false; it becomes fully
    // transparent instead.
    if (std::isnan(v)) v = 0;
    alpha_ = std::clamp(v, 0.0, 1.0);
}

double DisplayObject::width() const {
    // Without a parent the target is null and the chain ends at this object, so its own transform
    // still counts.
    return getBounds(parent_).width;
}
double DisplayObject::height() const {
    return getBounds(parent_).height;
}

void DisplayObject::setWidth(double v) {
    // Measure at scale 1 so that the new scale fits the unscaled size.
    scaleX_ = 1;
    double actual = width();
    // An object measuring 50 at scale 1 and set to 100 gets scale 2. The former scale is lost, its
    // sign included, and an object that measures 0 is left at scale 1.
    if (actual != 0) scaleX_ = v / actual;
}

void DisplayObject::setHeight(double v) {
    scaleY_ = 1;
    double actual = height();
    if (actual != 0) scaleY_ = v / actual;
}

Stage* DisplayObject::stage() const {
    const DisplayObject* o = this;
    while (o->parent_) o = o->parent_;
    // The top of the chain need not be a Stage; for a detached tree the cast gives null.
    return dynamic_cast<Stage*>(const_cast<DisplayObject*>(o));
}

void DisplayObject::removeFromParent(bool dispose) {
    if (parent_) {
        // The parent may hold the last owning pointer, so this object can be gone once the call
        // returns; no member may be touched after it.
        parent_->removeChild(this, dispose);
    } else if (dispose) {
        this->dispose();
    }
}

Matrix DisplayObject::transformationMatrix() const {
    Matrix m{scaleX_, 0, 0, scaleY_, 0, 0};
    if (rotation_ != 0 || skewX_ != 0 || skewY_ != 0) {
        // Skew turns the x axis by skewY and the y axis by skewX, on top of the rotation.
        m.a = std::cos(rotation_ + skewY_) * scaleX_;
        m.b = std::sin(rotation_ + skewY_) * scaleX_;
        m.c = -std::sin(rotation_ + skewX_) * scaleY_;
        m.d = std::cos(rotation_ + skewX_) * scaleY_;
    }
    // Places the pivot at (x, y) whatever the scale and rotation. With x 100, pivotX 10 and scaleX
    // 2, unrotated, tx is 80, and local x 10 maps to 10 * 2 + 80 = 100.
    m.tx = x_ - pivotX_ * m.a - pivotY_ * m.c;
    m.ty = y_ - pivotX_ * m.b - pivotY_ * m.d;
    return m;
}

Matrix DisplayObject::transformationMatrixTo(const DisplayObject* target) const {
    Matrix toRoot = toRootMatrix(this);
    // For unscaled siblings at x 30 and x 10 the parent's part cancels out, leaving a shift of 20.
    if (!target) return toRoot;
    // Both objects into the common root, then back down into the target.
    return toRoot.then(toRootMatrix(target).inverted());
}

Rect DisplayObject::getBounds(const DisplayObject* targetSpace) const {
    Point origin = transformationMatrixTo(targetSpace).apply({0, 0});
    return {origin.x, origin.y, 0, 0};
}

Point DisplayObject::localToGlobal(Point local) const {
    return transformationMatrixTo(nullptr).apply(local);
}

Point DisplayObject::globalToLocal(Point global) const {
    return transformationMatrixTo(nullptr).inverted().apply(global);
}

DisplayObject* DisplayObject::hitTest(Point local) {
    if (!visible_ || !touchable_ || !transformationMatrix().isFinite()) return nullptr;
    Rect b = getBounds(this);
    // The right and bottom edges are outside: a width of 10 from 0 takes 9.5 but not 10, so
    // touching neighbours never both claim a point. Bounds of zero size, as in the base class, are
    // never hit.
    if (local.x >= b.x && local.y >= b.y && local.x < b.x + b.width && local.y < b.y + b.height) {
        return this;
    }
    return nullptr;
}

void DisplayObject::render(Painter&) {}

void DisplayObject::dispose() {
    // The parent link is left alone: a disposed object keeps its place in the tree until it is
    // removed.
    disposed_ = true;
    removeEventListeners();
    TweenRunner::main().removeTweensOf(this);
}

// True means the object may draw something. Only its own values are tested, not its ancestors',
// and alpha must be exactly 0 to count as hidden.
bool DisplayObject::hasVisibleArea() const {
    return visible_ && alpha_ != 0 && scaleX_ != 0 && scaleY_ != 0 &&
           transformationMatrix().isFinite();
}

EventDispatcher* DisplayObject::bubbleParent() const {
    return parent_;
}

std::shared_ptr<void> DisplayObject::keepAlive() {
    // lock() gives null when no shared_ptr owns the object, where shared_from_this() would throw.
    return weak_from_this().lock();
}

const PropertyClass& DisplayObject::classProperties() {
    // Built once, at first use, and linked to the base table. Calls through pointers to the
    // virtual width and height members still reach a subclass's override.
    static const PropertyClass props = [] {
        using D = DisplayObject;
        PropertyClass p("DisplayObject", &PropertyHolder::baseClassProperties());
        p.number<D>("x", &D::x, &D::setX)
            .number<D>("y", &D::y, &D::setY)
            .number<D>("pivotX", &D::pivotX, &D::setPivotX)
            .number<D>("pivotY", &D::pivotY, &D::setPivotY)
            .number<D>("scaleX", &D::scaleX, &D::setScaleX)
            .number<D>("scaleY", &D::scaleY, &D::setScaleY)
            .number<D>("rotation", &D::rotation, &D::setRotation)
            .number<D>("skewX", &D::skewX, &D::setSkewX)
            .number<D>("skewY", &D::skewY, &D::setSkewY)
            .number<D>("alpha", &D::alpha, &D::setAlpha)
            .number<D>("width", &D::width, &D::setWidth)
            .number<D>("height", &D::height, &D::setHeight)
            .boolean<D>("visible", &D::visible, &D::setVisible)
            .boolean<D>("touchable", &D::touchable, &D::setTouchable)
            .text<D>("name", &D::name, &D::setName)
            .text<D>("blendMode", &D::blendModeText, &D::setBlendModeText);
        return p;
    }();
    return props;
}

const PropertyClass& DisplayObject::propertyClass() const {
    return classProperties();
}

}  // namespace platform
