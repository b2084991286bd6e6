/*
 * Builds a bitmap font from a description in XML or text form and answers lookups of glyphs,
 * advances and kerning. Both forms end in fromNode(), the text form after being turned into an XML
 * tree of the same shape. There, a missing part that the whole font needs gives null, while a bad
 * char or kerning element costs only itself. Advances and kerning amounts are divided by the page
 * texture's scale when asked for, not when loaded.
 */
#include "platform/display/BitmapFont.h"

#include <cmath>
#include <cstdio>
#include <pugixml.hpp>

#include "platform/display/BitmapFontText.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/NumberText.h"

namespace platform {

namespace {

double number(const pugi::xml_node& node, const char* name) {
    // An absent node or attribute reads as an empty string instead of failing, so callers have to
    // judge the number they get.
    return number_text::toNumber(node.attribute(name).value());
}

bool looksLikeXml(std::string_view text) {
    // A UTF-8 byte order mark is no white space to the search below and would hide the "<".
    if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
    std::size_t start = text.find_first_not_of(" \t\r\n");
    return start != std::string_view::npos && text[start] == '<';
}

std::string codePointText(char32_t cp) {
    char buffer[16];
    // At least four digits, more where needed: U+0041, U+1F600.
    std::snprintf(buffer, sizeof buffer, "U+%04X", static_cast<unsigned>(cp));
    return buffer;
}

}  // namespace

BitmapFont::BitmapFont(std::shared_ptr<Texture> page, std::string name)
    : page_(std::move(page)), name_(std::move(name)) {}

std::shared_ptr<BitmapFont> BitmapFont::fromXml(std::string_view text,
                                                std::shared_ptr<Texture> page,
                                                std::string_view source) {
    pugi::xml_document doc;
    pugi::xml_parse_result parsed = doc.load_buffer(text.data(), text.size());
    if (!parsed) {
        logLine("bitmap font " + std::string(source) + ": not XML (" + parsed.description() + ")");
        return nullptr;
    }
    return fromNode(doc.child("font"), page, source);
}

std::shared_ptr<BitmapFont> BitmapFont::fromDescription(std::string_view text,
                                                        std::shared_ptr<Texture> page,
                                                        std::string_view source) {
    // Tested first, so a broken XML file is reported with the parser's own message and not as an
    // unknown form.
    if (looksLikeXml(text)) return fromXml(text, std::move(page), source);
    if (BitmapFontText::isTextForm(text)) {
        // The node passed on is only a handle into this tree, so doc must live until fromNode()
        // returns.
        auto doc = BitmapFontText::toXml(text);
        return fromNode(doc->child("font"), page, source);
    }
    logLine("bitmap font " + std::string(source) +
            ": neither the XML nor the text form of a BMFont description");
    return nullptr;
}

bool BitmapFont::isDescription(std::string_view text) {
    return looksLikeXml(text) || BitmapFontText::isTextForm(text);
}

std::shared_ptr<BitmapFont> BitmapFont::fromNode(const pugi::xml_node& font,
                                                 const std::shared_ptr<Texture>& page,
                                                 std::string_view source) {
    const std::string where = "bitmap font " + std::string(source) + ": ";
    if (!font || std::string_view(font.name()) != "font") {
        logLine(where + "no font element");
        return nullptr;
    }
    pugi::xml_node common = font.child("common");
    if (!common) {
        logLine(where + "no common element");
        return nullptr;
    }
    if (!page) {
        logLine(where + "no page texture");
        return nullptr;
    }
    double lineHeight = number(common, "lineHeight");
    double base = number(common, "base");
    // The sign is dropped: a size of -32 counts as 32.
    double size = std::abs(number(font.child("info"), "size"));
    if (!std::isfinite(lineHeight) || lineHeight <= 0) {
        logLine(where + "common element without a line height");
        return nullptr;
    }
    // Only the line height is required, and the other two fall back on it: with a line height of
    // 40 and a size of 0, the size becomes 40.
    if (!std::isfinite(base)) base = lineHeight;
    if (!std::isfinite(size) || size == 0) size = lineHeight;

    auto result = std::make_shared<BitmapFont>(page, std::string(source));
    result->setMetrics(size, lineHeight, base);

    const double pageWidth = page->nativeWidth();
    const double pageHeight = page->nativeHeight();
    for (pugi::xml_node c : font.child("chars").children("char")) {
        double id = number(c, "id");
        Char glyph{{number(c, "x"), number(c, "y"), number(c, "width"), number(c, "height")},
                   number(c, "xoffset"),
                   number(c, "yoffset"),
                   number(c, "xadvance")};
        // A char without a page attribute is taken to be on page 0, the one page this font has.
        double pageId = c.attribute("page") ? number(c, "page") : 0;
        const Rect& r = glyph.region;
        bool finite = std::isfinite(id) && std::isfinite(r.x) && std::isfinite(r.y) &&
                      std::isfinite(r.width) && std::isfinite(r.height) &&
                      std::isfinite(glyph.xOffset) && std::isfinite(glyph.yOffset) &&
                      std::isfinite(glyph.xAdvance);
        // This has to come before the cast to char32_t, which is undefined for values out of
        // range, and before the bounds test below, where each comparison with NaN would be false
        // and let the glyph through. 0x10FFFF is the last Unicode code point.
        if (!finite || id < 0 || id > 0x10FFFF) {
            logLine(where + "char element with a bad number skipped");
            continue;
        }
        std::string name = codePointText(static_cast<char32_t>(id));
        // A page number that is NaN also differs from 0, so such a char is skipped here as well.
        if (pageId != 0) {
            logLine(where + "char " + name + " on another page skipped");
            continue;
        }
        // Touching the edge is allowed: on a page 256 wide, x 240 with width 16 passes and width
        // 17 does not. An empty region passes too, so a space can have an advance and no picture.
        if (r.x < 0 || r.y < 0 || r.width < 0 || r.height < 0 || r.x + r.width > pageWidth ||
            r.y + r.height > pageHeight) {
            logLine(where + "char " + name + " outside the page skipped");
            continue;
        }
        result->addChar(static_cast<char32_t>(id), glyph);
    }
    for (pugi::xml_node k : font.child("kernings").children("kerning")) {
        double first = number(k, "first");
        double second = number(k, "second");
        double amount = number(k, "amount");
        // The same guard before the casts as for chars. The amount may be negative, and neither
        // code point needs a glyph.
        if (!std::isfinite(first) || !std::isfinite(second) || !std::isfinite(amount) ||
            first < 0 || second < 0 || first > 0x10FFFF || second > 0x10FFFF) {
            logLine(where + "kerning element with a bad number skipped");
            continue;
        }
        result->addKerning(static_cast<char32_t>(first), static_cast<char32_t>(second), amount);
    }
    return result;
}

std::string BitmapFont::pageFile(std::string_view text) {
    pugi::xml_document xml;
    // Declared out here so that the converted tree outlives the branch that makes it, since doc
    // points into it below.
    std::unique_ptr<pugi::xml_document> converted;
    const pugi::xml_document* doc = &xml;
    if (BitmapFontText::isTextForm(text)) {
        converted = BitmapFontText::toXml(text);
        doc = converted.get();
    } else if (!xml.load_buffer(text.data(), text.size())) {
        return {};
    }
    for (pugi::xml_node page : doc->child("font").child("pages").children("page")) {
        // Page 0 is the page whose chars fromNode() keeps, so its file is the one to load. Text
        // that does not parse, or that lists no such page, gives an empty string without a log
        // line.
        if (number(page, "id") == 0) return page.attribute("file").value();
    }
    return {};
}

void BitmapFont::setMetrics(double sizePixels, double lineHeightPixels, double basePixels) {
    size_ = sizePixels;
    lineHeight_ = lineHeightPixels;
    base_ = basePixels;
}

void BitmapFont::addKerning(char32_t first, char32_t second, double amount) {
    // The same pair given again replaces the earlier amount.
    kernings_[{first, second}] = amount;
}

const BitmapFont::Char* BitmapFont::findChar(char32_t codePoint) const {
    auto it = chars_.find(codePoint);
    // The pointer leads into the font's own table, so it must not be kept beyond the font.
    return it == chars_.end() ? nullptr : &it->second;
}

std::optional<double> BitmapFont::advance(char32_t codePoint) const {
    // With an xAdvance of 20 on a page of scale 2 this gives 10.
    if (const Char* c = findChar(codePoint)) return c->xAdvance / page_->scale();
    // Control characters such as line breaks are left out of the log. insert() reports true only
    // the first time, so a missing glyph is logged once per font however often its text is
    // measured.
    if (codePoint >= 0x20 && reportedMissing_.insert(codePoint).second) {
        logLine("bitmap font " + name_ + ": no glyph for " + codePointText(codePoint));
    }
    return std::nullopt;
}

double BitmapFont::kerning(char32_t first, char32_t second) const {
    auto it = kernings_.find({first, second});
    // Divided by the same scale as advance(), so the two can be added; a pair without an entry
    // adds 0.
    return it == kernings_.end() ? 0 : it->second / page_->scale();
}

}  // namespace platform
