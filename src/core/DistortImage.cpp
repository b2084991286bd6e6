/*
 * Moves two of a quad's vertices and darkens its tint. Every fold starts from the size stored at
 * construction, so repeated calls do not build on one another.
 */
#include "core/DistortImage.h"

#include <algorithm>
#include <cmath>

DistortImage::DistortImage(std::shared_ptr<platform::Texture> texture)
    : platform::Image(std::move(texture)) {
    const platform::Rect rect = localRect();
    _origW = rect.width;
    _origH = rect.height;
}

int DistortImage::greyLevel(double fold) {
    const double grey = 255 - 128 * fold;
    // An infinite level cannot be cast to int, so it is settled here by its sign.
    if (!std::isfinite(grey)) return grey > 0 ? 255 : 0;
    return static_cast<int>(std::clamp(std::trunc(grey), 0.0, 255.0));
}

void DistortImage::setFold(double fold) {
    if (std::isnan(fold)) return;
    _fold = fold;
    const double x = _origW * (1 - fold);
    // A 200 by 100 image at fold 0.5 gets x 100 and heights 12.5 and 87.5.
    setVertexPosition(1, {x, _origH * fold / 4});
    setVertexPosition(3, {x, _origH - _origH * fold / 4});
    const auto g = static_cast<std::uint32_t>(greyLevel(fold));
    setColor((g << 16) | (g << 8) | g);
}

const platform::PropertyClass& DistortImage::classProperties() {
    static const platform::PropertyClass properties = [] {
        platform::PropertyClass p("DistortImage", &platform::Image::classProperties());
        p.number<DistortImage>("fold", &DistortImage::fold, &DistortImage::setFold);
        return p;
    }();
    return properties;
}

const platform::PropertyClass& DistortImage::propertyClass() const {
    return classProperties();
}
