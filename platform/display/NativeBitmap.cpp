/*
 * Draws a texture as a single untinted quad at its native size, then lets NativeObject add its
 * fills and children on top; without a texture just that second step happens.
 */
#include "platform/display/NativeBitmap.h"

#include "platform/display/Painter.h"

namespace platform {

NativeBitmap::NativeBitmap(std::shared_ptr<Texture> texture) : texture_(std::move(texture)) {}

bool NativeBitmap::hitsOwnContent(Point local) const {
    if (!texture_) return false;
    // The far edges are excluded: a texture 64 wide covers x from 0 up to, not including, 64.
    return local.x >= 0 && local.y >= 0 && local.x < texture_->nativeWidth() &&
           local.y < texture_->nativeHeight();
}

void NativeBitmap::render(Painter& painter) {
    if (texture_) {
        double w = texture_->nativeWidth(), h = texture_->nativeHeight();
        painter.drawQuad({Point{0, 0}, Point{w, 0}, Point{0, h}, Point{w, h}},
                         {Point{0, 0}, Point{1, 0}, Point{0, 1}, Point{1, 1}},
                         {0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF}, {1, 1, 1, 1}, texture_.get());
    }
    NativeObject::render(painter);
}

}  // namespace platform
