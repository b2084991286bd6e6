#pragma once

#include <array>
#include <memory>

#include "platform/display/Quad.h"
#include "platform/display/Texture.h"

namespace platform {

// A quad that shows a texture, sized to the texture in stage units. Texture coordinates are
// set per corner (0 top-left, 1 top-right, 2 bottom-left, 3 bottom-right), 0..1 over the
// texture; outside 0..1 a repeating texture is drawn as tiles, any other is clamped. The corner
// colours tint the texture. Smoothing is not offered: textures are always filtered. A trimmed
// texture fills the quad with its frame: its pixels are drawn at their place in the frame, and
// size, bounds and hit area are the frame's.
class Image : public Quad {
public:
    explicit Image(std::shared_ptr<Texture> texture);

    const std::shared_ptr<Texture>& texture() const { return texture_; }
    // Keeps the current size and texture coordinates.
    void setTexture(std::shared_ptr<Texture> texture);

    Point texCoords(int corner) const;
    void setTexCoords(int corner, Point uv);

    void render(Painter& painter) override;

    const PropertyClass& propertyClass() const override;
    static const PropertyClass& classProperties();

private:
    void renderTrimmed(Painter& painter);

    std::shared_ptr<Texture> texture_;
    std::array<Point, 4> texCoords_{Point{0, 0}, Point{1, 0}, Point{0, 1}, Point{1, 1}};
};

}  // namespace platform
