#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/display/NativeObject.h"

namespace platform {

class TextField;

// A box of text on the native overlay, in window pixels: UTF-8 text (line breaks kept), a
// size in pixels, a colour, lines centred when centered, and an optional one-pixel border.
// The text is drawn by a TextField in the system sans font.
class NativeTextBox : public NativeObject {
public:
    NativeTextBox(double width, double height);
    ~NativeTextBox() override;

    double width() const { return width_; }
    void setWidth(double v) { width_ = v; }
    double height() const { return height_; }
    void setHeight(double v) { height_ = v; }
    const std::string& text() const { return text_; }
    void setText(const std::string& text);
    double size() const { return size_; }
    void setSize(double pixels);
    std::uint32_t color() const { return color_; }
    void setColor(std::uint32_t rgb);
    bool centered() const { return centered_; }
    void setCentered(bool v);
    bool border() const { return border_; }
    void setBorder(bool v) { border_ = v; }
    std::uint32_t borderColor() const { return borderColor_; }
    void setBorderColor(std::uint32_t rgb) { borderColor_ = rgb & 0xFFFFFF; }

    bool hitsOwnContent(Point local) const override;
    void render(Painter& painter) override;

    const PropertyClass& propertyClass() const override;
    static const PropertyClass& classProperties();

private:
    double width_;
    double height_;
    std::string text_;
    double size_ = 12;
    std::uint32_t color_ = 0x000000;
    bool centered_ = false;
    bool border_ = false;
    std::uint32_t borderColor_ = 0x000000;
    std::shared_ptr<TextField> field_;  // made when first drawn
};

}  // namespace platform
