/*
 * Turns UTF-8 into code points and arranges them as lines in a box. The layout first splits the
 * text into paragraphs and fills each line greedily, going back to the last allowed break when a
 * glyph does not fit. Only when every line is known does a second pass align them, since vertical
 * placement needs the line count. Glyph positions stay relative to their line until then.
 */
#include "platform/display/TextLayout.h"

#include <algorithm>

namespace platform {

namespace utf8 {

namespace {
constexpr char32_t REPLACEMENT = 0xFFFD;

bool isContinuation(unsigned char c) {
    return (c & 0xC0) == 0x80;
}
}  // namespace

std::u32string decode(std::string_view text) {
    std::u32string out;
    // A code point takes at least one byte, so the byte count is always enough.
    out.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        auto lead = static_cast<unsigned char>(text[i]);
        if (lead < 0x80) {
            out.push_back(lead);
            ++i;
            continue;
        }
        int length = 0;
        char32_t cp = 0;
        // The smallest value that needs this length. It exposes overlong forms: C0 80 decodes to
        // 0, below 0x80, and is rejected.
        char32_t minimum = 0;
        if ((lead & 0xE0) == 0xC0) {
            length = 2, cp = lead & 0x1F, minimum = 0x80;
        } else if ((lead & 0xF0) == 0xE0) {
            length = 3, cp = lead & 0x0F, minimum = 0x800;
        } else if ((lead & 0xF8) == 0xF0) {
            length = 4, cp = lead & 0x07, minimum = 0x10000;
        } else {
            // A stray continuation byte or an impossible lead byte is replaced alone, and decoding
            // resumes at the next byte.
            out.push_back(REPLACEMENT);
            ++i;
            continue;
        }
        int taken = 1;
        // Stops at the first byte that does not continue the sequence, which is then read as a new
        // lead: E2 82 41 gives U+FFFD and "A".
        while (taken < length && i + taken < text.size() &&
               isContinuation(static_cast<unsigned char>(text[i + taken]))) {
            // Each byte adds six bits: E2 82 AC goes from 2 through 0x82 to 0x20AC.
            cp = (cp << 6) | (static_cast<unsigned char>(text[i + taken]) & 0x3F);
            ++taken;
        }
        bool valid =
            taken == length && cp >= minimum && cp <= 0x10FFFF && !(cp >= 0xD800 && cp <= 0xDFFF);
        out.push_back(valid ? cp : REPLACEMENT);
        i += taken;
    }
    return out;
}

std::string encode(std::u32string_view codePoints) {
    std::string out;
    out.reserve(codePoints.size());
    for (char32_t cp : codePoints) {
        // Surrogates and values past the Unicode range have no UTF-8 form, so they are written as
        // U+FFFD and the output stays well formed.
        if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) cp = REPLACEMENT;
        if (cp < 0x80) {
            out.push_back(static_cast<char>(cp));
        } else if (cp < 0x800) {
            // U+00E9 becomes C3 A9.
            out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        } else if (cp < 0x10000) {
            out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        } else {
            out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        }
    }
    return out;
}

std::size_t utf16Length(std::string_view text) {
    std::size_t length = 0;
    for (char32_t cp : decode(text)) length += cp > 0xFFFF ? 2 : 1;
    return length;
}

}  // namespace utf8

namespace {

// The no-break space U+00A0 is not among them, so it is treated as an ordinary glyph.
bool isSpace(char32_t cp) {
    return cp == U' ' || cp == U'\t' || cp == 0x3000;
}

// Characters that must not start a line (closing punctuation, small kana marks).
bool noBreakBefore(char32_t cp) {
    static constexpr std::u32string_view closing =
        U"!),.:;?]}\u00BB\u3001\u3002\u3009\u300B\u300D\u300F\u3011\u3015\u3017\u3019\u301F"
        U"\u30FB\u30FC\uFF01\uFF09\uFF0C\uFF0E\uFF1A\uFF1B\uFF1F\uFF3D\uFF5D\u2019\u201D\u2026";
    return closing.find(cp) != std::u32string_view::npos;
}

// Characters that must not end a line (opening punctuation).
bool noBreakAfter(char32_t cp) {
    static constexpr std::u32string_view opening =
        U"([{\u00AB\u3008\u300A\u300C\u300E\u3010\u3014\u3016\u3018\u301D\uFF08\uFF3B\uFF5B"
        U"\u2018\u201C";
    return opening.find(cp) != std::u32string_view::npos;
}

// One CJK neighbour is enough to allow a break, but punctuation has the last word: an ideograph
// followed by U+3002 stays with it.
bool canBreakBetween(char32_t before, char32_t after) {
    if (!TextLayout::breaksAnywhere(before) && !TextLayout::breaksAnywhere(after)) return false;
    return !noBreakBefore(after) && !noBreakAfter(before);
}

// A glyph of the line being filled. index is its place in the text, which differs from its place
// in the list once a character the font lacks has been left out.
struct Pending {
    char32_t codePoint;
    double x;        // from the line's start, stage units
    double advance;  // stage units
    std::size_t index;
};

}  // namespace

double TextLayout::Font::kerning(char32_t, char32_t) const {
    return 0;
}

bool TextLayout::breaksAnywhere(char32_t cp) {
    return (cp >= 0x2E80 && cp <= 0x2FFF) ||  // radicals, ideographic description
           (cp >= 0x3000 && cp <= 0x303F) ||  // CJK symbols and punctuation
           (cp >= 0x3040 && cp <= 0x30FF) ||  // kana
           (cp >= 0x3100 && cp <= 0x31FF) ||  // bopomofo, kana extensions
           (cp >= 0x3200 && cp <= 0x4DBF) ||  // enclosed, compatibility, extension A
           (cp >= 0x4E00 && cp <= 0x9FFF) ||  // unified ideographs
           (cp >= 0xAC00 && cp <= 0xD7AF) ||  // hangul syllables
           (cp >= 0xF900 && cp <= 0xFAFF) ||  // compatibility ideographs
           (cp >= 0xFE30 && cp <= 0xFE4F) ||  // compatibility forms
           (cp >= 0xFF00 && cp <= 0xFFEF) ||  // half- and full-width forms
           (cp >= 0x20000 && cp <= 0x3FFFF);  // supplementary ideographs
}

TextLayout::Result TextLayout::layout(std::u32string_view text, const Font& font, double scale,
                                      const Box& box) {
    Result result;
    // Set before the early return, so even an empty text reports its line height.
    result.lineHeight = font.lineHeight() * scale;
    if (text.empty()) return result;

    // A little slack, so that a line exactly as wide as the box does not wrap through rounding.
    const double limit = box.width + 1e-9 * std::max(1.0, box.width);
    std::vector<std::pair<std::vector<Pending>, double>> lines;  // glyphs, width
    std::vector<Pending> current;

    // Trailing spaces are removed from the glyphs as well as from the width, so a line of spaces
    // alone ends up empty with width 0.
    auto finishLine = [&](std::vector<Pending> glyphs) {
        while (!glyphs.empty() && isSpace(glyphs.back().codePoint)) glyphs.pop_back();
        double width = glyphs.empty() ? 0 : glyphs.back().x + glyphs.back().advance;
        lines.emplace_back(std::move(glyphs), width);
    };

    std::size_t i = 0;
    // The comparison includes the end so that a final line break still opens an empty last line:
    // "a\n" makes two lines.
    while (i <= text.size()) {
        // One paragraph: up to the next line feed or the end.
        std::size_t end = i;
        while (end < text.size() && text[end] != U'\n' && text[end] != U'\r') ++end;
        std::size_t start = i;
        bool wrapped = false;
        while (true) {
            // Only lines made by wrapping lose their leading spaces. Those at the start of a
            // paragraph remain as indentation.
            if (wrapped) {
                while (start < end && isSpace(text[start])) ++start;
            }
            current.clear();
            double pen = 0;
            char32_t previous = 0;
            // 0 can stand for none because a break always comes after at least one character.
            std::size_t breakAt = 0;  // index where the next line would start; 0: none
            bool overflow = false;
            std::size_t j = start;
            for (; j < end; ++j) {
                char32_t cp = text[j];
                std::optional<double> advance = font.advance(cp);
                // previous is left alone here, so kerning applies between the glyphs that are
                // really drawn side by side.
                if (!advance) continue;
                if (!current.empty() && canBreakBetween(previous, cp)) breakAt = j;
                double kern = current.empty() ? 0 : font.kerning(previous, cp) * scale;
                double width = *advance * scale;
                // The first glyph is accepted whatever its width, and a space never overflows. The
                // former guarantees that each pass consumes something.
                if (!current.empty() && !isSpace(cp) && pen + kern + width > limit) {
                    overflow = true;
                    break;
                }
                current.push_back({cp, pen + kern, width, j});
                pen += kern + width;
                previous = cp;
                if (isSpace(cp)) breakAt = j + 1;
            }
            if (!overflow) {
                finishLine(std::move(current));
                break;
            }
            // With glyphs 10 wide and a limit of 50, "aaa bbb" overflows at index 5 and goes back
            // to index 4, leaving "aaa" with width 30. Without a break the line is cut at j,
            // inside the word.
            std::size_t next = breakAt > start ? breakAt : j;
            std::vector<Pending> kept;
            for (const Pending& p : current) {
                if (p.index < next) kept.push_back(p);
            }
            finishLine(std::move(kept));
            start = next;
            wrapped = true;
        }
        if (end >= text.size()) break;
        i = end + 1;
        // A carriage return with its line feed counts as one break.
        if (text[end] == U'\r' && i < text.size() && text[i] == U'\n') ++i;
    }

    const double total = static_cast<double>(lines.size()) * result.lineHeight;
    double top = 0;
    // Text taller than the box gets a negative top: 36 in a box of 20 starts at -8 when centred.
    if (box.vAlign == VAlign::Center) top = (box.height - total) / 2;
    if (box.vAlign == VAlign::Bottom) top = box.height - total;

    bool haveBounds = false;
    double minX = 0, minY = 0, maxX = 0, maxY = 0;
    for (std::size_t n = 0; n < lines.size(); ++n) {
        const auto& [glyphs, width] = lines[n];
        double x = 0;
        if (box.hAlign == HAlign::Center) x = (box.width - width) / 2;
        if (box.hAlign == HAlign::Right) x = box.width - width;
        double y = top + static_cast<double>(n) * result.lineHeight;
        // Taken before the line's glyphs are appended, so firstGlyph is the index of its first one
        // in the result.
        Line line{x, y, width, static_cast<int>(result.glyphs.size()),
                  static_cast<int>(glyphs.size())};
        for (const Pending& p : glyphs) {
            result.glyphs.push_back({p.codePoint, x + p.x, y, static_cast<int>(n)});
        }
        result.lines.push_back(line);
        // Blank lines take up height but do not widen the bounds. The first line with width sets
        // them, so the origin is not drawn in.
        if (width > 0) {
            if (!haveBounds) {
                minX = x, minY = y, maxX = x + width, maxY = y + result.lineHeight;
                haveBounds = true;
            } else {
                minX = std::min(minX, x), minY = std::min(minY, y);
                maxX = std::max(maxX, x + width), maxY = std::max(maxY, y + result.lineHeight);
            }
        }
    }
    if (haveBounds) result.bounds = {minX, minY, maxX - minX, maxY - minY};
    return result;
}

}  // namespace platform
