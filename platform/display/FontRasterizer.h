#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// A system font at a size: a name as the game gives it ("_sans", "Verdana"; the rasteriser maps
// names to font files), the em size in pixels, bold.
struct FontRequest {
    std::string name;
    int pixelSize = 12;
    bool bold = false;

    bool operator==(const FontRequest&) const = default;
};

// Vertical metrics of a system font, pixels.
struct FontMetrics {
    int ascent = 0;      // baseline below the line's top
    int descent = 0;     // below the baseline, positive
    int lineHeight = 0;  // distance between baselines of consecutive lines
};

// One glyph's coverage as straight RGBA (white, alpha = coverage). The pen origin (on the
// baseline) lies at (originX, originY) in the bitmap; an empty glyph (a space) has no pixels.
struct GlyphBitmap {
    int width = 0;
    int height = 0;
    int originX = 0;
    int originY = 0;
    double advance = 0;
    std::vector<std::uint8_t> rgba;
};

// A rasterised line of text: straight RGBA white with coverage alpha; the baseline lies
// `baseline` pixels below the top, the pen starts at x 0.
struct TextBitmap {
    int width = 0;
    int height = 0;
    int baseline = 0;
    std::vector<std::uint8_t> rgba;
};

// Turns system fonts into pixels. The window layer installs one implementation; without one
// (pure unit tests) system text measures as empty and draws nothing. Not thread-safe: main
// thread only.
class FontRasterizer {
public:
    virtual ~FontRasterizer() = default;

    virtual FontMetrics metrics(const FontRequest& font) = 0;
    // Pen advance of a code point in pixels; 0 when no font of the name's chain has it.
    virtual double advance(const FontRequest& font, char32_t codePoint) = 0;
    virtual bool hasGlyph(const FontRequest& font, char32_t codePoint) = 0;
    // The glyph's pixels; null when no font has it. The rasteriser may keep and share it.
    virtual std::shared_ptr<const GlyphBitmap> glyph(const FontRequest& font,
                                                     char32_t codePoint) = 0;

    // Width of a run of UTF-8 text in pixels: the sum of its advances.
    double measure(const FontRequest& font, std::string_view text);
    // One line of UTF-8 text, composed from its glyphs ("\n" and other control characters
    // draw nothing). Empty when nothing is drawn.
    TextBitmap renderRun(const FontRequest& font, std::string_view text);

    // The installed rasteriser, or null. Not owned.
    static FontRasterizer* installed();
    static void install(FontRasterizer* rasterizer);
};

// Copies a glyph's coverage into a straight RGBA canvas with its pen origin at (penX, baseline),
// combining with what is there (source over), clipped to the canvas.
void blendGlyph(const GlyphBitmap& glyph, int penX, int baseline, int canvasWidth, int canvasHeight,
                std::vector<std::uint8_t>& canvas);

}  // namespace platform
