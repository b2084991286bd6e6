#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/display/TextFormat.h"
#include "platform/runtime/Properties.h"

namespace platform {

// UTF-8 helpers. Malformed input (stray continuation bytes, overlong forms, surrogates, values
// past U+10FFFF, cut sequences) decodes to one U+FFFD per malformed sequence.
namespace utf8 {
std::u32string decode(std::string_view text);
std::string encode(std::u32string_view codePoints);
// Length in UTF-16 code units (a code point past U+FFFF counts 2).
std::size_t utf16Length(std::string_view text);
}  // namespace utf8

// Breaks text into lines inside a box and places each glyph. Lines end at "\n" ("\r\n" and "\r"
// too) and wrap at the box's right edge: after spaces, between two CJK characters (not before
// closing or after opening punctuation), and inside a word only when the word alone is wider
// than the box. Spaces at the end of a wrapped line hang outside the box and do not count for
// alignment. Every line holds at least one glyph, so a box narrower than one glyph still makes
// progress. Nothing is clipped: lines below the box are kept.
class TextLayout {
public:
    // What the layout needs of a font, in the font's own units (scaled by the caller's factor).
    class Font {
    public:
        virtual ~Font() = default;
        // The pen advance of a code point; nullopt when the font cannot draw it (left out).
        virtual std::optional<double> advance(char32_t codePoint) const = 0;
        virtual double kerning(char32_t first, char32_t second) const;
        virtual double lineHeight() const = 0;
    };

    // One placed glyph: the pen position (x of its origin, y of its line's top), stage units.
    struct Glyph {
        char32_t codePoint;
        double x;
        double y;
        int line;
    };
    struct Line {
        double x;
        double y;
        double width;  // without hanging spaces
        int firstGlyph;
        int glyphCount;
    };
    struct Result {
        std::vector<Glyph> glyphs;
        std::vector<Line> lines;
        Rect bounds;  // union of the non-empty lines; zero rect when there are none
        double lineHeight = 0;
    };
    struct Box {
        double width = 0;
        double height = 0;
        HAlign hAlign = HAlign::Center;
        VAlign vAlign = VAlign::Center;
    };

    // scale turns the font's units into stage units.
    static Result layout(std::u32string_view text, const Font& font, double scale, const Box& box);

    // Whether a line may break before or after this character whatever follows (CJK scripts).
    static bool breaksAnywhere(char32_t codePoint);
};

}  // namespace platform
