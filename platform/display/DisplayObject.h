#pragma once

#include <memory>
#include <string>

#include "platform/display/BlendMode.h"
#include "platform/display/Matrix.h"
#include "platform/runtime/EventDispatcher.h"
#include "platform/runtime/Properties.h"

namespace platform {

class DisplayObjectContainer;
class Stage;
class Painter;

// A node of the display tree: transform (x, y, pivot, scale, rotation and skew in radians), alpha
// that multiplies down the tree, visibility, touchability, a name and a blend mode. Owned by its
// parent through a shared_ptr; knows the parent by a raw pointer. Made with std::make_shared.
// Non-finite transforms are neither drawn nor hit.
class DisplayObject : public EventDispatcher,
                      public PropertyHolder,
                      public std::enable_shared_from_this<DisplayObject> {
public:
    DisplayObject();
    ~DisplayObject() override;

    double x() const { return x_; }
    void setX(double v);
    double y() const { return y_; }
    void setY(double v);
    double pivotX() const { return pivotX_; }
    void setPivotX(double v);
    double pivotY() const { return pivotY_; }
    void setPivotY(double v);
    double scaleX() const { return scaleX_; }
    void setScaleX(double v);
    double scaleY() const { return scaleY_; }
    void setScaleY(double v);
    void setScale(double v) {
        setScaleX(v);
        setScaleY(v);
    }
    double rotation() const { return rotation_; }  // radians
    void setRotation(double radians);
    double skewX() const { return skewX_; }  // radians
    void setSkewX(double radians) { skewX_ = radians; }
    double skewY() const { return skewY_; }  // radians
    void setSkewY(double radians) { skewY_ = radians; }
    double alpha() const { return alpha_; }
    void setAlpha(double v);  // clamped to 0..1
    bool visible() const { return visible_; }
    void setVisible(bool v) { visible_ = v; }
    bool touchable() const { return touchable_; }
    void setTouchable(bool v) { touchable_ = v; }
    const std::string& name() const { return name_; }
    void setName(const std::string& n) { name_ = n; }
    BlendMode blendMode() const { return blendMode_; }
    void setBlendMode(BlendMode m) { blendMode_ = m; }
    std::string blendModeText() const { return blendModeName(blendMode_); }
    // An unknown name leaves the mode as it is.
    void setBlendModeText(const std::string& name);

    // Size of the bounds in the parent's space; setting scales the object to fit.
    virtual double width() const;
    virtual void setWidth(double v);
    virtual double height() const;
    virtual void setHeight(double v);

    DisplayObjectContainer* parent() const { return parent_; }
    // The stage this object is on, or null.
    Stage* stage() const;
    void removeFromParent(bool dispose = false);

    // This object's transform into its parent's space.
    Matrix transformationMatrix() const;
    // Into the space of target (an ancestor, a descendant or any object of the same tree);
    // null target means the stage's (global) space.
    Matrix transformationMatrixTo(const DisplayObject* target) const;
    // Bounds in the space of target (null: global). Classes may replace it.
    virtual Rect getBounds(const DisplayObject* targetSpace) const;
    Point localToGlobal(Point local) const;
    Point globalToLocal(Point global) const;

    // The object hit at a point in local space, or null. Skips invisible and untouchable
    // objects; alpha does not matter. Classes may replace it (images hit their rectangle).
    virtual DisplayObject* hitTest(Point local);

    // Draws the object with the painter's current state (transform, alpha, blend).
    virtual void render(Painter& painter);

    // Logical teardown: listeners off, tweens that target it removed, references dropped.
    // Memory goes when the last owner lets go. Safe to call more than once.
    virtual void dispose();
    bool isDisposed() const { return disposed_; }

    // Whether this object draws nothing (zero alpha, invisible or non-finite transform).
    bool hasVisibleArea() const;

    const PropertyClass& propertyClass() const override;
    static const PropertyClass& classProperties();

protected:
    EventDispatcher* bubbleParent() const override;
    std::shared_ptr<void> keepAlive() override;

private:
    friend class DisplayObjectContainer;
    void setParent(DisplayObjectContainer* parent) { parent_ = parent; }

    double x_ = 0, y_ = 0, pivotX_ = 0, pivotY_ = 0, scaleX_ = 1, scaleY_ = 1, rotation_ = 0;
    double skewX_ = 0, skewY_ = 0;
    double alpha_ = 1;
    bool visible_ = true;
    bool touchable_ = true;
    bool disposed_ = false;
    BlendMode blendMode_ = BlendMode::Auto;
    std::string name_;
    DisplayObjectContainer* parent_ = nullptr;
};

}  // namespace platform
