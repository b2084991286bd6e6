#pragma once

#include <SDL2/SDL_ttf.h>

#include <map>
#include <memory>
#include <string>
#include <tuple>

#include "platform/display/FontRasterizer.h"

namespace platform {

// System fonts through SDL_ttf. "_sans", "arial" and names it does not know draw with DejaVu
// Sans, "Verdana" with DejaVu Sans Bold (names compare without case); bold picks the bold face.
// Code points the face lacks come from Droid Sans Fallback (CJK), emboldened when bold.
// Opens fonts and keeps glyphs on first use; both caches are bounded. Initialises SDL_ttf
// itself (no video needed). Main thread only.
class SdlFontRasterizer : public FontRasterizer {
public:
    // fontFolder holds dejavu/ and droid/ (the Debian font folders).
    explicit SdlFontRasterizer(std::string fontFolder = "/usr/share/fonts/truetype");
    ~SdlFontRasterizer() override;
    SdlFontRasterizer(const SdlFontRasterizer&) = delete;
    SdlFontRasterizer& operator=(const SdlFontRasterizer&) = delete;

    // False when SDL_ttf could not start or the primary face cannot be opened.
    bool ready();

    FontMetrics metrics(const FontRequest& font) override;
    double advance(const FontRequest& font, char32_t codePoint) override;
    bool hasGlyph(const FontRequest& font, char32_t codePoint) override;
    std::shared_ptr<const GlyphBitmap> glyph(const FontRequest& font, char32_t codePoint) override;

    // The file a font name and weight resolve to (without the fallback).
    std::string faceFile(const std::string& name, bool bold) const;

private:
    struct Open {
        TTF_Font* font = nullptr;
        bool failed = false;
    };
    // The face for a request, or the fallback face; null when it cannot be opened.
    TTF_Font* face(const FontRequest& font);
    TTF_Font* fallback(const FontRequest& font);
    TTF_Font* open(const std::string& file, int pixelSize, bool emboldened);
    // The face that draws the code point: the primary if it has it, else the fallback.
    TTF_Font* faceFor(const FontRequest& font, char32_t codePoint);

    std::string folder_;
    bool initialised_ = false;
    std::map<std::tuple<std::string, int, bool>, Open> fonts_;
    std::map<std::tuple<std::string, int, bool, char32_t>, std::shared_ptr<const GlyphBitmap>>
        glyphs_;
};

}  // namespace platform
