#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "platform/display/Image.h"

// An image whose right edge folds onto its left edge as it darkens: at fold 0 it is flat, at
// fold 1 its right corners lie on the left edge, a quarter of the height in from top and
// bottom, and the texture is tinted to about half brightness. The corners are placed in the
// image's own, unscaled space, so a scaled image folds with its scale.
class DistortImage : public platform::Image {
public:
    explicit DistortImage(std::shared_ptr<platform::Texture> texture);

    double fold() const { return _fold; }
    // Places corners 1 and 3 and the tint of all four corners; values are not limited to 0..1.
    void setFold(double fold);

    // A corner's position in the image's own space and its tint (0xRRGGBB); corners 0 to 3.
    platform::Point corner(int i) const { return positions()[static_cast<std::size_t>(i & 3)]; }
    std::uint32_t cornerColor(int i) const { return colors()[static_cast<std::size_t>(i & 3)]; }

    // The grey level of the tint at a fold: 255 - 128 * fold, cut to a whole number in 0..255.
    static int greyLevel(double fold);

    const platform::PropertyClass& propertyClass() const override;
    static const platform::PropertyClass& classProperties();

private:
    double _fold = 0;
    double _origW = 0;  // stage units
    double _origH = 0;
};
