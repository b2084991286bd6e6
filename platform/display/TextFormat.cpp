/*
 * Converts the two alignment enums to and from lower-case words. Matching is exact, so "Left"
 * yields nullopt and the caller decides what to do.
 */
#include "platform/display/TextFormat.h"

namespace platform {

std::optional<HAlign> TextFormat::parseHAlign(std::string_view text) {
    if (text == "left") return HAlign::Left;
    if (text == "center") return HAlign::Center;
    if (text == "right") return HAlign::Right;
    return std::nullopt;
}

std::optional<VAlign> TextFormat::parseVAlign(std::string_view text) {
    if (text == "top") return VAlign::Top;
    if (text == "center") return VAlign::Center;
    if (text == "bottom") return VAlign::Bottom;
    return std::nullopt;
}

std::string TextFormat::hAlignText(HAlign align) {
    switch (align) {
        case HAlign::Left:
            return "left";
        case HAlign::Right:
            return "right";
        // Center leaves the switch and shares the final return, so the function also returns a
        // word for a value outside the enumerators.
        case HAlign::Center:
            break;
    }
    return "center";
}

std::string TextFormat::vAlignText(VAlign align) {
    switch (align) {
        case VAlign::Top:
            return "top";
        case VAlign::Bottom:
            return "bottom";
        case VAlign::Center:
            break;
    }
    return "center";
}

}  // namespace platform
