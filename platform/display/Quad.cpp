#include "platform/display/Quad.h"

#include <algorithm>
#include <cmath>

#include "platform/display/Painter.h"

namespace platform {

namespace {
bool validCorner(int corner) { return corner >= 0 && corner < 4; }
}  // namespace

Quad::Quad(double width, double height, std::uint32_t color) : rect_{0, 0, width, height} {
    colors_.fill(color & 0xFFFFFF);
}

void Quad::setColor(std::uint32_t rgb) { colors_.fill(rgb & 0xFFFFFF); }

std::uint32_t Quad::vertexColor(int corner) const {
    return validCorner(corner) ? colors_[static_cast<std::size_t>(corner)] : 0;
}

void Quad::setVertexColor(int corner, std::uint32_t rgb) {
    if (validCorner(corner)) colors_[static_cast<std::size_t>(corner)] = rgb & 0xFFFFFF;
}

double Quad::vertexAlpha(int corner) const {
    return validCorner(corner) ? alphas_[static_cast<std::size_t>(corner)] : 0;
}

void Quad::setVertexAlpha(int corner, double alpha) {
    if (!validCorner(corner)) return;
    if (std::isnan(alpha)) alpha = 0;
    alphas_[static_cast<std::size_t>(corner)] = std::clamp(alpha, 0.0, 1.0);
}

Rect Quad::getBounds(const DisplayObject* targetSpace) const {
    if (targetSpace == this) return rect_;
    return transformedBounds(transformationMatrixTo(targetSpace), rect_);
}

DisplayObject* Quad::hitTest(Point local) {
    if (!visible() || !touchable() || !transformationMatrix().isFinite()) return nullptr;
    const Rect& r = rect_;
    bool inside = local.x >= r.x && local.y >= r.y && local.x < r.x + r.width &&
                  local.y < r.y + r.height;
    return inside ? this : nullptr;
}

void Quad::render(Painter& painter) {
    const Rect& r = rect_;
    painter.drawQuad({Point{r.x, r.y}, Point{r.x + r.width, r.y}, Point{r.x, r.y + r.height},
                      Point{r.x + r.width, r.y + r.height}},
                     {Point{0, 0}, Point{1, 0}, Point{0, 1}, Point{1, 1}}, colors_, alphas_,
                     nullptr);
}

const PropertyClass& Quad::classProperties() {
    static const PropertyClass props = [] {
        PropertyClass p("Quad", &DisplayObject::classProperties());
        p.add(
            "color", [](const PropertyHolder& h) {
                return PropertyValue(static_cast<double>(static_cast<const Quad&>(h).color()));
            },
            [](PropertyHolder& h, const PropertyValue& v) {
                if (auto* d = std::get_if<double>(&v); d && std::isfinite(*d) && *d >= 0) {
                    static_cast<Quad&>(h).setColor(static_cast<std::uint32_t>(
                        std::fmod(std::floor(*d), 4294967296.0)));
                }
            });
        return p;
    }();
    return props;
}

const PropertyClass& Quad::propertyClass() const { return classProperties(); }

}  // namespace platform
