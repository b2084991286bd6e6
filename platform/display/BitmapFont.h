#pragma once

#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>

#include "platform/display/BitmapFontRegistry.h"
#include "platform/display/TextLayout.h"
#include "platform/display/Texture.h"

namespace pugi {
class xml_node;
}

namespace platform {

// A font of glyph images on one page texture, read from BMFont descriptions in their XML or
// text form (info size; common lineHeight, base; pages; chars; kernings). Metrics are kept in the
// page's pixels and reported in stage units at the font's native size, through the page texture's
// scale: with scale 2 a glyph 40 pixels wide is 20 units wide. Text fields find fonts by name
// in the BitmapFontRegistry.
class BitmapFont : public TextLayout::Font {
public:
    struct Char {
        Rect region;  // in the page texture, pixels
        double xOffset = 0;
        double yOffset = 0;
        double xAdvance = 0;
    };

    // Reads a description; null (with a log line naming source and element) when it has no
    // font/common element or no page texture. Characters of another page, or whose rectangle
    // leaves the page, are logged and left out.
    static std::shared_ptr<BitmapFont> fromXml(std::string_view text, std::shared_ptr<Texture> page,
                                               std::string_view source = "");
    // Reads a description of either form, as its text shows; null with a log line as above,
    // or saying so when the text is in neither form.
    static std::shared_ptr<BitmapFont> fromDescription(std::string_view text,
                                                       std::shared_ptr<Texture> page,
                                                       std::string_view source = "");
    // Whether the text is a description in the XML or the text form, judged by its start.
    static bool isDescription(std::string_view text);
    static std::shared_ptr<BitmapFont> fromNode(const pugi::xml_node& font,
                                                const std::shared_ptr<Texture>& page,
                                                std::string_view source = "");
    // The file named by page 0 of a description of either form ("main_font.png"), or empty.
    static std::string pageFile(std::string_view text);

    BitmapFont(std::shared_ptr<Texture> page, std::string name);

    const std::string& name() const { return name_; }
    const std::shared_ptr<Texture>& texture() const { return page_; }
    // Native size, line height and baseline in stage units.
    double size() const { return size_ / page_->scale(); }
    double lineHeight() const override { return lineHeight_ / page_->scale(); }
    double baseline() const { return base_ / page_->scale(); }

    // Glyph data in page pixels; null when the font has no such character.
    const Char* findChar(char32_t codePoint) const;
    std::optional<double> advance(char32_t codePoint) const override;
    double kerning(char32_t first, char32_t second) const override;

    void addChar(char32_t codePoint, const Char& c) { chars_[codePoint] = c; }
    void addKerning(char32_t first, char32_t second, double amount);
    void setMetrics(double sizePixels, double lineHeightPixels, double basePixels);

private:
    std::shared_ptr<Texture> page_;
    std::string name_;
    double size_ = 0;
    double lineHeight_ = 0;
    double base_ = 0;
    std::unordered_map<char32_t, Char> chars_;
    std::map<std::pair<char32_t, char32_t>, double> kernings_;
    mutable std::set<char32_t> reportedMissing_;
};

}  // namespace platform
