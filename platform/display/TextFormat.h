#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

enum class HAlign { Left, Center, Right };
enum class VAlign { Top, Center, Bottom };

// How a text field draws its text: font by name, size in stage units (negative: that multiple of
// a bitmap font's native size), colour 0xRRGGBB (a higher byte is kept but not drawn), bold and
// the alignment inside the box.
struct TextFormat {
    static constexpr double DEFAULT_FONT_SIZE = 12;

    std::string fontName = "_sans";
    double fontSize = DEFAULT_FONT_SIZE;
    std::uint32_t color = 0x000000;
    bool bold = false;
    HAlign hAlign = HAlign::Center;
    VAlign vAlign = VAlign::Center;

    bool operator==(const TextFormat&) const = default;

    // The drawn colour's components, 0..255.
    std::uint8_t red() const { return static_cast<std::uint8_t>((color >> 16) & 0xFF); }
    std::uint8_t green() const { return static_cast<std::uint8_t>((color >> 8) & 0xFF); }
    std::uint8_t blue() const { return static_cast<std::uint8_t>(color & 0xFF); }

    // "left", "center", "right" / "top", "center", "bottom"; nullopt for other texts.
    static std::optional<HAlign> parseHAlign(std::string_view text);
    static std::optional<VAlign> parseVAlign(std::string_view text);
    static std::string hAlignText(HAlign align);
    static std::string vAlignText(VAlign align);
};

}  // namespace platform
