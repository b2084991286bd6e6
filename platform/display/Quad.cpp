/*
 * Keeps a position, a colour and an alpha for each of four corners, and answers bounds, hit tests
 * and drawing from these arrays. Setters mask or clamp their input, so stored colours fit 24 bits
 * and alphas stay within 0..1. The property table at the end reaches the colour through the same
 * setter.
 */
#include "platform/display/Quad.h"

#include <algorithm>
#include <cmath>

#include "platform/display/Painter.h"

namespace platform {

namespace {

// The corner setters ignore a number outside 0..3, which would otherwise index past the arrays.
bool validCorner(int corner) {
    return corner >= 0 && corner < 4;
}

// Whether p lies in triangle abc; edges count as inside.
bool inTriangle(Point p, Point a, Point b, Point c) {
    // Cross product: its sign tells on which side of the line u-v the point w lies, and 0 means on
    // the line.
    auto side = [](Point u, Point v, Point w) {
        return (v.x - u.x) * (w.y - u.y) - (v.y - u.y) * (w.x - u.x);
    };
    double d1 = side(a, b, p), d2 = side(b, c, p), d3 = side(c, a, p);
    bool hasNeg = d1 < 0 || d2 < 0 || d3 < 0;
    bool hasPos = d1 > 0 || d2 > 0 || d3 > 0;
    // Inside means no two signs differ, so either winding works. For (0,0), (10,0), (0,10) the
    // point (2,2) gives 20, 60, 20 and is inside; (8,8) gives 80, -60, 80 and is outside.
    return !(hasNeg && hasPos);
}

}  // namespace

Quad::Quad(double width, double height, std::uint32_t color) {
    setLocalRect({0, 0, width, height});
    colors_.fill(color & 0xFFFFFF);
}

void Quad::setLocalRect(Rect r) {
    positions_ = {Point{r.x, r.y}, Point{r.x + r.width, r.y}, Point{r.x, r.y + r.height},
                  Point{r.x + r.width, r.y + r.height}};
}

void Quad::setVertexPosition(int corner, Point position) {
    if (validCorner(corner)) positions_[static_cast<std::size_t>(corner)] = position;
}

Rect Quad::localRect() const {
    // Takes extremes because moved corners need not keep their order: x values of 10 and 4 give x
    // 4 and width 6.
    double minX = positions_[0].x, maxX = minX, minY = positions_[0].y, maxY = minY;
    for (const Point& p : positions_) {
        minX = std::min(minX, p.x);
        maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y);
        maxY = std::max(maxY, p.y);
    }
    return {minX, minY, maxX - minX, maxY - minY};
}

void Quad::setColor(std::uint32_t rgb) {
    colors_.fill(rgb & 0xFFFFFF);
}

void Quad::setVertexColor(int corner, std::uint32_t rgb) {
    if (validCorner(corner)) colors_[static_cast<std::size_t>(corner)] = rgb & 0xFFFFFF;
}

void Quad::setVertexAlpha(int corner, double alpha) {
    if (!validCorner(corner)) return;
    // std::clamp would let NaN through, since every comparison with it is false.
    if (std::isnan(alpha)) alpha = 0;
    alphas_[static_cast<std::size_t>(corner)] = std::clamp(alpha, 0.0, 1.0);
}

Rect Quad::getBounds(const DisplayObject* targetSpace) const {
    if (targetSpace == this) return localRect();
    Matrix m = transformationMatrixTo(targetSpace);
    double minX = 0, maxX = 0, minY = 0, maxY = 0;
    // All four corners are transformed, as a rotation can make any of them the extreme one; k == 0
    // seeds the limits.
    for (std::size_t k = 0; k < 4; ++k) {
        Point p = m.apply(positions_[k]);
        if (k == 0 || p.x < minX) minX = p.x;
        if (k == 0 || p.x > maxX) maxX = p.x;
        if (k == 0 || p.y < minY) minY = p.y;
        if (k == 0 || p.y > maxY) maxY = p.y;
    }
    return {minX, minY, maxX - minX, maxY - minY};
}

DisplayObject* Quad::hitTest(Point local) {
    if (!visible() || !touchable() || !transformationMatrix().isFinite()) return nullptr;
    const auto& p = positions_;
    // Exact comparison: one corner moved off the axes sends the test to the triangles below.
    bool rectangular = p[0].y == p[1].y && p[2].y == p[3].y && p[0].x == p[2].x && p[1].x == p[3].x;
    if (rectangular) {
        // Left and top edges inside, right and bottom edges outside.
        Rect r = localRect();
        // With half-open edges, quads spanning 0..10 and 10..20 do not both take x = 10.
        bool inside =
            local.x >= r.x && local.y >= r.y && local.x < r.x + r.width && local.y < r.y + r.height;
        return inside ? this : nullptr;
    }
    bool inside = inTriangle(local, p[0], p[1], p[2]) || inTriangle(local, p[1], p[3], p[2]);
    return inside ? this : nullptr;
}

void Quad::render(Painter& painter) {
    painter.drawQuad(positions_, {Point{0, 0}, Point{1, 0}, Point{0, 1}, Point{1, 1}}, colors_,
                     alphas_, nullptr);
}

const PropertyClass& Quad::classProperties() {
    static const PropertyClass props = [] {
        PropertyClass p("Quad", &DisplayObject::classProperties());
        p.add(
            "color",
            [](const PropertyHolder& h) {
                return PropertyValue(static_cast<double>(static_cast<const Quad&>(h).color()));
            },
            [](PropertyHolder& h, const PropertyValue& v) {
                // A value that is not a number, or is negative, infinite or NaN, leaves the colour
                // unchanged.
                if (auto* d = std::get_if<double>(&v); d && std::isfinite(*d) && *d >= 0) {
                    // fmod brings the value into 32-bit range before the cast, which is undefined
                    // for larger doubles: 4294967297 becomes 1.
                    static_cast<Quad&>(h).setColor(
                        static_cast<std::uint32_t>(std::fmod(std::floor(*d), 4294967296.0)));
                }
            });
        return p;
    }();
    return props;
}

const PropertyClass& Quad::propertyClass() const {
    return classProperties();
}

}  // namespace platform
