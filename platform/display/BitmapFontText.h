#pragma once

#include <memory>
#include <string_view>

namespace pugi {
class xml_document;
}

namespace platform {

// The text form of BMFont descriptions: one tag a line ("info", "common", "page", "chars",
// "char", "kernings", "kerning") followed by key=value pairs, values quoted when they hold
// spaces. Read into the same tree as the XML form, so that one reader serves both.
class BitmapFontText {
public:
    // Whether text is in the text form (its first word is a tag of that form).
    static bool isTextForm(std::string_view text);
    // The description as a <font> tree; lines of unknown tags are left out.
    static std::unique_ptr<pugi::xml_document> toXml(std::string_view text);
};

}  // namespace platform
