#pragma once

#include <array>
#include <cstdint>

#include "platform/display/DisplayObject.h"

namespace platform {

// A rectangle of colour, w x h stage units, with a colour (0xRRGGBB) and an alpha per corner.
// Corners are numbered 0 top-left, 1 top-right, 2 bottom-left, 3 bottom-right. Hit testing
// ignores alpha: a quad of alpha 0 is invisible but still takes touches.
class Quad : public DisplayObject {
public:
    Quad(double width, double height, std::uint32_t color = 0xFFFFFF);

    // Colour of every corner; reads corner 0.
    std::uint32_t color() const { return colors_[0]; }
    void setColor(std::uint32_t rgb);
    std::uint32_t vertexColor(int corner) const;
    void setVertexColor(int corner, std::uint32_t rgb);
    double vertexAlpha(int corner) const;
    void setVertexAlpha(int corner, double alpha);  // clamped to 0..1

    // The rectangle the quad spans in its own space.
    const Rect& localRect() const { return rect_; }

    Rect getBounds(const DisplayObject* targetSpace) const override;
    DisplayObject* hitTest(Point local) override;
    void render(Painter& painter) override;

    const PropertyClass& propertyClass() const override;
    static const PropertyClass& classProperties();

protected:
    void setLocalRect(Rect r) { rect_ = r; }
    const std::array<std::uint32_t, 4>& colors() const { return colors_; }
    const std::array<double, 4>& alphas() const { return alphas_; }

private:
    Rect rect_;
    std::array<std::uint32_t, 4> colors_;
    std::array<double, 4> alphas_{1, 1, 1, 1};
};

}  // namespace platform
