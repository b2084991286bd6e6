/*
 * Gives tweens a target whose state is four plain fields. Tweens reach the fields by property name
 * through propertyClass(), while tests read the same fields through the getters, so a test sees
 * just what a tween wrote.
 */
#pragma once

#include <memory>

#include "platform/runtime/Properties.h"

namespace tween_test {

// A small property holder with the properties tweens drive on display objects.
class Holder : public platform::PropertyHolder {
public:
    // Returns shared ownership so that a test can end the target's life by resetting its pointer.
    // y is not a parameter and starts at 0.
    static std::shared_ptr<Holder> make(double x = 0, double alpha = 1, bool visible = true) {
        auto h = std::make_shared<Holder>();
        h->x_ = x;
        h->alpha_ = alpha;
        h->visible_ = visible;
        return h;
    }

    double x() const { return x_; }
    void setX(double v) { x_ = v; }
    double y() const { return y_; }
    void setY(double v) { y_ = v; }
    double alpha() const { return alpha_; }
    void setAlpha(double v) { alpha_ = v; }
    bool visible() const { return visible_; }
    void setVisible(bool v) { visible_ = v; }

    const platform::PropertyClass& propertyClass() const override {
        // Built on the first call and shared by all holders, so the returned reference stays valid
        // after a holder is gone.
        static const platform::PropertyClass cls = [] {
            platform::PropertyClass c("Holder", &platform::PropertyHolder::baseClassProperties());
            c.number<Holder>("x", &Holder::x, &Holder::setX)
                .number<Holder>("y", &Holder::y, &Holder::setY)
                .number<Holder>("alpha", &Holder::alpha, &Holder::setAlpha)
                .boolean<Holder>("visible", &Holder::visible, &Holder::setVisible);
            return c;
        }();
        return cls;
    }

private:
    double x_ = 0;
    double y_ = 0;
    double alpha_ = 1;
    bool visible_ = true;
};

}  // namespace tween_test
