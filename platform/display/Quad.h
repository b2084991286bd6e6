#pragma once

#include <array>
#include <cstdint>

#include "platform/display/DisplayObject.h"

namespace platform {

// A rectangle of colour, w x h stage units, with a colour (0xRRGGBB) and an alpha per corner.
// Corners are numbered 0 top-left, 1 top-right, 2 bottom-left, 3 bottom-right; each corner can
// be moved on its own (the quad is drawn as triangles 0-1-2 and 1-3-2). Hit testing ignores
// alpha: a quad of alpha 0 is invisible but still takes touches.
class Quad : public DisplayObject {
public:
    Quad(double width, double height, std::uint32_t color = 0xFFFFFF);

    // Colour of every corner; reads corner 0.
    std::uint32_t color() const { return colors_[0]; }
    void setColor(std::uint32_t rgb);
    void setVertexColor(int corner, std::uint32_t rgb);
    void setVertexAlpha(int corner, double alpha);  // clamped to 0..1

    void setVertexPosition(int corner, Point position);
    // The rectangle the corners span in the quad's own space.
    Rect localRect() const;

    Rect getBounds(const DisplayObject* targetSpace) const override;
    DisplayObject* hitTest(Point local) override;
    void render(Painter& painter) override;

    const PropertyClass& propertyClass() const override;
    static const PropertyClass& classProperties();

protected:
    // Puts the corners on the rectangle r.
    void setLocalRect(Rect r);
    const std::array<Point, 4>& positions() const { return positions_; }
    const std::array<std::uint32_t, 4>& colors() const { return colors_; }
    const std::array<double, 4>& alphas() const { return alphas_; }

private:
    std::array<Point, 4> positions_;
    std::array<std::uint32_t, 4> colors_;
    std::array<double, 4> alphas_{1, 1, 1, 1};
};

}  // namespace platform
