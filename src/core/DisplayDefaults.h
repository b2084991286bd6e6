#pragma once

#include "platform/display/DisplayObject.h"

// Puts an object's display properties back to their defaults before a pooled reuse: position,
// pivot, rotation and skew 0, scale 1, opacity 1, visible, touchable, blend mode "auto".
inline void resetDisplayProperties(platform::DisplayObject& object) {
    object.setX(0);
    object.setY(0);
    object.setPivotX(0);
    object.setPivotY(0);
    object.setRotation(0);
    object.setSkewX(0);
    object.setSkewY(0);
    object.setScaleX(1);
    object.setScaleY(1);
    object.setAlpha(1);
    object.setVisible(true);
    object.setTouchable(true);
    object.setBlendMode(platform::BlendMode::Auto);
}
