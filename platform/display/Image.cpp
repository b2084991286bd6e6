/*
 * Draws a textured quad, corners ordered top-left, top-right, bottom-left, bottom-right. A texture
 * without a frame goes to the painter with the quad's corners as they are; one with a frame is
 * first cut down to the area its stored pixels cover. The cut corners get position, colour and
 * alpha by bilinear interpolation from the quad's own, so gradients and distorted shapes stay in
 * place.
 */
#include "platform/display/Image.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "platform/display/Painter.h"

namespace platform {

namespace {

// s runs from left to right along the top and bottom edges, then t runs from the top point to the
// bottom one. Weights of 0 and 1 give back the corners themselves.
Point bilinear(const std::array<Point, 4>& corners, double s, double t) {
    Point top{corners[0].x + (corners[1].x - corners[0].x) * s,
              corners[0].y + (corners[1].y - corners[0].y) * s};
    Point bottom{corners[2].x + (corners[3].x - corners[2].x) * s,
                 corners[2].y + (corners[3].y - corners[2].y) * s};
    return {top.x + (bottom.x - top.x) * t, top.y + (bottom.y - top.y) * t};
}

double bilinear(const std::array<double, 4>& corners, double s, double t) {
    double top = corners[0] + (corners[1] - corners[0]) * s;
    double bottom = corners[2] + (corners[3] - corners[2]) * s;
    return top + (bottom - top) * t;
}

std::uint32_t bilinearColor(const std::array<std::uint32_t, 4>& corners, double s, double t) {
    std::uint32_t out = 0;
    for (int shift : {16, 8, 0}) {
        // Channels are blended apart, because blending the packed number would carry from one
        // colour into the next. Halfway between 0 and 255 is 127.5, which rounds to 128. Weights
        // must stay within 0..1 or a channel could spill over its 8 bits.
        std::array<double, 4> channel;
        for (std::size_t k = 0; k < 4; ++k) channel[k] = (corners[k] >> shift) & 0xFF;
        out |= static_cast<std::uint32_t>(std::lround(bilinear(channel, s, t))) << shift;
    }
    return out;
}

}  // namespace

// The base is initialised before texture_, so the parameter is still whole when its size is read.
// A null texture gives a quad of size 0.
Image::Image(std::shared_ptr<Texture> texture)
    : Quad(texture ? texture->width() : 0, texture ? texture->height() : 0),
      texture_(std::move(texture)) {}

void Image::setTexture(std::shared_ptr<Texture> texture) {
    // Only the texture changes here; the quad's size and texture coordinates are not touched.
    texture_ = std::move(texture);
}

Point Image::texCoords(int corner) const {
    if (corner < 0 || corner > 3) return {};
    return texCoords_[static_cast<std::size_t>(corner)];
}

void Image::setTexCoords(int corner, Point uv) {
    if (corner < 0 || corner > 3) return;
    texCoords_[static_cast<std::size_t>(corner)] = uv;
}

void Image::render(Painter& painter) {
    if (!texture_) return;
    if (!texture_->frame()) {
        painter.drawQuad(positions(), texCoords_, colors(), alphas(), texture_.get());
        return;
    }
    renderTrimmed(painter);
}

void Image::renderTrimmed(Painter& painter) {
    // The quad spans the frame and the texture coordinates run over the frame; only the part
    // that holds the stored pixels is drawn, at its place in the frame.
    const Rect c = texture_->contentRect();
    const std::array<Point, 4>& uv = texCoords_;
    // Mirrored coordinates pass this test. It also demands a non-zero extent both ways, which the
    // divisions by u1 - u0 and v1 - v0 below depend on.
    const bool axisAligned = uv[0].y == uv[1].y && uv[2].y == uv[3].y && uv[0].x == uv[2].x &&
                             uv[1].x == uv[3].x && uv[0].x != uv[1].x && uv[0].y != uv[2].y;
    // Rescales frame coordinates so that the stored pixels span 0..1: with c.x 0.25 and c.width
    // 0.5, 0.25 becomes 0 and 0.75 becomes 1.
    auto toContent = [&c](Point p) { return Point{(p.x - c.x) / c.width, (p.y - c.y) / c.height}; };
    if (!axisAligned) {
        // Not a rectangle of the texture: the coordinates move onto the stored pixels, unclipped.
        std::array<Point, 4> contentUv;
        for (std::size_t k = 0; k < 4; ++k) contentUv[k] = toContent(uv[k]);
        painter.drawQuad(positions(), contentUv, colors(), alphas(), texture_.get());
        return;
    }
    const double u0 = uv[0].x, u1 = uv[1].x, v0 = uv[0].y, v1 = uv[2].y;
    // The range is ordered by min and max first, so clipping works for mirrored coordinates too.
    // Coordinates 0..1 over content from 0.25 to 0.75 leave 0.25..0.75.
    const double ua = std::max(std::min(u0, u1), c.x);
    const double ub = std::min(std::max(u0, u1), c.x + c.width);
    const double va = std::max(std::min(v0, v1), c.y);
    const double vb = std::min(std::max(v0, v1), c.y + c.height);
    if (ub <= ua || vb <= va) return;  // only transparent border shows
    // Keep the corners' orientation: corner 0 stays at the u0, v0 side.
    const double left = u0 < u1 ? ua : ub, right = u0 < u1 ? ub : ua;
    const double top = v0 < v1 ? va : vb, bottom = v0 < v1 ? vb : va;
    // Weights of the cut corners within the whole quad. In that example s is 0.25 and 0.75, so a
    // quad 200 wide draws from 50 to 150. Mirrored, with u0 1 and u1 0, left is 0.75 and s is
    // again (0.75 - 1) / (0 - 1) = 0.25.
    const double s[4] = {(left - u0) / (u1 - u0), (right - u0) / (u1 - u0), (left - u0) / (u1 - u0),
                         (right - u0) / (u1 - u0)};
    const double t[4] = {(top - v0) / (v1 - v0), (top - v0) / (v1 - v0), (bottom - v0) / (v1 - v0),
                         (bottom - v0) / (v1 - v0)};
    const Point cornerUv[4] = {{left, top}, {right, top}, {left, bottom}, {right, bottom}};
    std::array<Point, 4> pos;
    std::array<Point, 4> contentUv;
    std::array<std::uint32_t, 4> rgb;
    std::array<double, 4> alpha;
    for (std::size_t k = 0; k < 4; ++k) {
        pos[k] = bilinear(positions(), s[k], t[k]);
        contentUv[k] = toContent(cornerUv[k]);
        rgb[k] = bilinearColor(colors(), s[k], t[k]);
        alpha[k] = bilinear(alphas(), s[k], t[k]);
    }
    painter.drawQuad(pos, contentUv, rgb, alpha, texture_.get());
}

const PropertyClass& Image::classProperties() {
    // Adds no properties of its own; the table only gives the class its name and leads on to
    // Quad's.
    static const PropertyClass props("Image", &Quad::classProperties());
    return props;
}

const PropertyClass& Image::propertyClass() const {
    return classProperties();
}

}  // namespace platform
