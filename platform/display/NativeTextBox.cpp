/*
 * Draws a text box by copying its settings into a TextField that is created on first need and kept
 * between frames. The setters here just store values; render() passes them on, so changes show at
 * the next draw. Drawing goes from NativeObject's fills and children to the text and then the
 * border, each over the one before.
 */
#include "platform/display/NativeTextBox.h"

#include <cmath>

#include "platform/display/Painter.h"
#include "platform/display/TextField.h"

namespace platform {

NativeTextBox::NativeTextBox(double width, double height) : width_(width), height_(height) {}

NativeTextBox::~NativeTextBox() = default;

void NativeTextBox::setText(const std::string& text) {
    text_ = text;
}

void NativeTextBox::setSize(double pixels) {
    // Zero, negative and non-finite sizes are ignored and the previous size stays.
    if (std::isfinite(pixels) && pixels > 0) size_ = pixels;
}

void NativeTextBox::setColor(std::uint32_t rgb) {
    color_ = rgb & 0xFFFFFF;
}

void NativeTextBox::setCentered(bool v) {
    centered_ = v;
}

bool NativeTextBox::hitsOwnContent(Point local) const {
    // The whole box counts, with or without text in it; fills that reach outside it do not.
    return local.x >= 0 && local.y >= 0 && local.x < width_ && local.y < height_;
}

void NativeTextBox::render(Painter& painter) {
    NativeObject::render(painter);
    // Empty text skips the field altogether, so a box that never has text never creates one.
    if (!text_.empty()) {
        if (!field_) field_ = std::make_shared<TextField>(width_, height_);
        // Setters that do not change anything keep the field's rasterised text.
        if (field_->boxWidth() != width_) field_->setWidth(width_);
        if (field_->boxHeight() != height_) field_->setHeight(height_);
        field_->setText(text_);
        field_->setFontName("_sans");
        field_->setFontSize(size_);
        field_->setColor(color_);
        field_->setHAlign(centered_ ? HAlign::Center : HAlign::Left);
        field_->setVAlign(VAlign::Top);  // lines start at the top of the box
        // The field is not a child of this node; it is drawn inside the current painter state and
        // so inherits the box's position, scale and alpha.
        painter.drawObject(*field_);
    }
    if (!border_) return;
    // A one-pixel frame just inside the box.
    const std::uint32_t c = borderColor_;
    const std::array<std::uint32_t, 4> colors{c, c, c, c};
    const std::array<double, 4> alphas{1, 1, 1, 1};
    const std::array<Point, 4> uv{Point{0, 0}, Point{1, 0}, Point{0, 1}, Point{1, 1}};
    // Top, bottom, left and right, each one local pixel thick: for a 100 by 20 box the bottom edge
    // starts at y 19 and the right edge at x 99. The box's scale also scales that thickness.
    const Rect edges[4] = {{0, 0, width_, 1},
                           {0, height_ - 1, width_, 1},
                           {0, 0, 1, height_},
                           {width_ - 1, 0, 1, height_}};
    for (const Rect& r : edges) {
        painter.drawQuad({Point{r.x, r.y}, Point{r.x + r.width, r.y}, Point{r.x, r.y + r.height},
                          Point{r.x + r.width, r.y + r.height}},
                         uv, colors, alphas, nullptr);
    }
}

const PropertyClass& NativeTextBox::classProperties() {
    static const PropertyClass props = [] {
        using T = NativeTextBox;
        // Chained to NativeObject's table, so the position, scale and alpha properties are found
        // here too.
        PropertyClass p("NativeTextBox", &NativeObject::classProperties());
        p.number<T>("width", &T::width, &T::setWidth)
            .number<T>("height", &T::height, &T::setHeight)
            .text<T>("text", &T::text, &T::setText);
        return p;
    }();
    return props;
}

const PropertyClass& NativeTextBox::propertyClass() const {
    return classProperties();
}

}  // namespace platform
