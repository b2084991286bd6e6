/*
 * Exercises TextLayout and the utf8 helpers with a fake font whose metrics make the expected
 * positions easy to work out by hand. A string goes through lay, which decodes it and lays it out
 * at size 10, and lineTexts turns the resulting glyphs back into strings that can be compared. The
 * tables cover line breaking and alignment, and later tests look at hanging spaces and missing
 * glyphs. The last test feeds raw bytes to the decoder and checks the round trip back to UTF-8.
 */
#include <gtest/gtest.h>

#include "platform/display/TextLayout.h"

namespace platform {
namespace {

// Every printable character is 1 unit wide, lines are 2 units apart; tests scale by 10.
class MonoFont : public TextLayout::Font {
public:
    std::optional<double> advance(char32_t cp) const override {
        // No advance means the font lacks the glyph, so a tab (0x09) counts as missing.
        if (cp < 0x20) return std::nullopt;
        return 1.0;
    }
    double lineHeight() const override { return 2; }
};

// Rebuilds the text from the glyphs that were placed, so spaces dropped at a break and characters
// without a glyph do not appear in it.
std::vector<std::string> lineTexts(const TextLayout::Result& r) {
    std::vector<std::string> out;
    for (const auto& line : r.lines) {
        std::u32string cps;
        // The lines share one glyph array, and a line is the run of glyphCount entries from
        // firstGlyph.
        for (int i = 0; i < line.glyphCount; ++i)
            cps.push_back(r.glyphs[line.firstGlyph + i].codePoint);
        out.push_back(utf8::encode(cps));
    }
    return out;
}

TextLayout::Result lay(std::string_view text, double width, HAlign h = HAlign::Left,
                       VAlign v = VAlign::Top, double height = 100) {
    static MonoFont font;
    return TextLayout::layout(utf8::decode(text), font, 10, {width, height, h, v});
}

TEST(TextLayoutTest, BreaksLines) {
    struct Case {
        const char* text;
        double width;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {"hello world", 60, {"hello", "world"}},    // wraps after the space
        {"hello world", 110, {"hello world"}},      // exactly as wide as the box
        {"hello   world", 60, {"hello", "world"}},  // spaces at the break vanish
        {"a\nb", 100, {"a", "b"}},
        {"a\r\nb\rc", 100, {"a", "b", "c"}},
        {"a\n\nb", 100, {"a", "", "b"}},
        {"a\n", 100, {"a", ""}},
        {"  indented", 200, {"  indented"}},         // leading spaces of a paragraph stay
        {"abcdefghij", 40, {"abcd", "efgh", "ij"}},  // a word wider than the box
        {"ab cdefghij", 40, {"ab", "cdef", "ghij"}},
        {"abc", 5, {"a", "b", "c"}},                 // box narrower than one glyph
        {"中文字符测试", 30, {"中文字", "符测试"}},  // CJK breaks anywhere
        {"中文。字", 20, {"中", "文。", "字"}},      // never before closing punctuation
        {"「中文」", 20, {"「中", "文」"}},          // nor after opening punctuation
        {"Hi 中文", 40, {"Hi 中", "文"}},
        {"go 中文", 60, {"go 中文"}},
        {"", 100, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(lineTexts(lay(c.text, c.width)), c.lines);
    }
}

TEST(TextLayoutTest, AlignsLinesInTheBox) {
    struct Case {
        HAlign h;
        VAlign v;
        double x, y;
    };
    // "abc" takes 30 x 20 in a box of 100 x 100, so centring gives (100 - 30) / 2 = 35 and (100 -
    // 20) / 2 = 40, and the far edges give 70 and 80.
    const Case cases[] = {
        {HAlign::Left, VAlign::Top, 0, 0},
        {HAlign::Center, VAlign::Center, 35, 40},
        {HAlign::Right, VAlign::Bottom, 70, 80},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.h));
        auto r = lay("abc", 100, c.h, c.v);
        ASSERT_EQ(r.lines.size(), 1u);
        EXPECT_DOUBLE_EQ(r.lines[0].x, c.x);
        EXPECT_DOUBLE_EQ(r.lines[0].y, c.y);
        // Glyph positions are in box coordinates and include the line's offset; the third glyph
        // sits two advances further on.
        EXPECT_DOUBLE_EQ(r.glyphs[2].x, c.x + 20);
        EXPECT_DOUBLE_EQ(r.bounds.x, c.x);
        EXPECT_DOUBLE_EQ(r.bounds.y, c.y);
        EXPECT_DOUBLE_EQ(r.bounds.width, 30);
        EXPECT_DOUBLE_EQ(r.bounds.height, 20);
    }
}

TEST(TextLayoutTest, CentresEachLineOnItsOwnWidthWithoutHangingSpaces) {
    auto r = lay("hello world\nab", 60, HAlign::Center, VAlign::Center);
    ASSERT_EQ(lineTexts(r), (std::vector<std::string>{"hello", "world", "ab"}));
    // The space at the break is not part of the width: five letters make 50, which leaves (60 -
    // 50) / 2 = 5 on the left, while "ab" leaves (60 - 20) / 2 = 20.
    EXPECT_DOUBLE_EQ(r.lines[0].width, 50);
    EXPECT_DOUBLE_EQ(r.lines[0].x, 5);
    EXPECT_DOUBLE_EQ(r.lines[2].x, 20);
    EXPECT_DOUBLE_EQ(r.lines[0].y, 20);  // three lines of 20 centred in 100
    // The bounds start at the leftmost line and are as wide as the widest one.
    EXPECT_DOUBLE_EQ(r.bounds.x, 5);
    EXPECT_DOUBLE_EQ(r.bounds.width, 50);
    EXPECT_DOUBLE_EQ(r.bounds.height, 60);

    auto right = lay("hello world", 60, HAlign::Right);
    EXPECT_DOUBLE_EQ(right.lines[0].x, 10);
}

TEST(TextLayoutTest, LeavesOutGlyphsTheFontLacks) {
    auto r = lay("a\tb", 100);
    EXPECT_EQ(lineTexts(r), (std::vector<std::string>{"ab"}));
    // The missing tab takes up no room either, so b follows directly after a.
    EXPECT_DOUBLE_EQ(r.glyphs[1].x, 10);
}

TEST(Utf8Test, DecodesAndReplacesMalformedInput) {
    struct Case {
        std::string bytes;
        std::u32string codePoints;
    };
    // Some literals are split before "A" because A is a hex digit and would otherwise be read as
    // part of the escape. A broken sequence yields one U+FFFD however many bytes it spans.
    const Case cases[] = {
        {"A\xC3\xA9", U"A\u00E9"},
        {"\xE4\xB8\xAD", U"\u4E2D"},
        {"\xF0\x9F\x98\x80", U"\U0001F600"},
        {"\xC3", U"\uFFFD"},  // cut at the end
        {"\xE4\xB8"
         "A",
         U"\uFFFDA"},  // cut before a plain byte
        {"\x80"
         "A",
         U"\uFFFDA"},                     // stray continuation
        {"\xC0\xAF", U"\uFFFD"},          // overlong slash
        {"\xED\xA0\x80", U"\uFFFD"},      // surrogate
        {"\xF4\x90\x80\x80", U"\uFFFD"},  // past U+10FFFF
        {"\xFF", U"\uFFFD"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bytes);
        EXPECT_EQ(utf8::decode(c.bytes), c.codePoints);
    }
    const std::string text = "a\xC3\xA9\xE4\xB8\xAD\xF0\x9F\x98\x80";
    EXPECT_EQ(utf8::encode(utf8::decode(text)), text);
    // The first three characters take one UTF-16 unit apiece and the emoji takes a surrogate pair:
    // 3 + 2 = 5.
    EXPECT_EQ(utf8::utf16Length(text), 5u);
}

}  // namespace
}  // namespace platform
