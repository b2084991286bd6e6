/*
 * Measures runs of text and composes them into RGBA bitmaps from the glyphs that an implementation
 * supplies through the virtual calls. renderRun works in two passes: the first places the glyphs
 * and grows a box around them, the second allocates the canvas and lets blendGlyph combine them
 * into it.
 */
#include "platform/display/FontRasterizer.h"

#include <algorithm>
#include <cmath>

#include "platform/display/TextLayout.h"

namespace platform {

namespace {
FontRasterizer* installedRasterizer = nullptr;
}

FontRasterizer* FontRasterizer::installed() {
    return installedRasterizer;
}

// The pointer is only stored, so the rasteriser must outlive its use here or be replaced first.
void FontRasterizer::install(FontRasterizer* rasterizer) {
    installedRasterizer = rasterizer;
}

double FontRasterizer::measure(const FontRequest& font, std::string_view text) {
    double width = 0;
    for (char32_t cp : utf8::decode(text)) {
        if (cp >= 0x20) width += advance(font, cp);
    }
    return width;
}

TextBitmap FontRasterizer::renderRun(const FontRequest& font, std::string_view text) {
    struct Placed {
        std::shared_ptr<const GlyphBitmap> glyph;
        int penX;
    };
    std::vector<Placed> placed;
    double pen = 0;
    int left = 0, right = 0, top = 0, bottom = 0;  // around the start of the baseline
    FontMetrics m = metrics(font);
    // Y grows downwards from the baseline at 0, so the ascent is negative. Starting from the
    // font's metrics gives runs of one font equal height unless a glyph reaches beyond them.
    top = -m.ascent;
    bottom = m.descent;
    for (char32_t cp : utf8::decode(text)) {
        if (cp < 0x20) continue;
        auto g = glyph(font, cp);
        if (!g) continue;
        // Only the drawing position is rounded; pen keeps its fraction so that errors do not add
        // up. Advances of 7.4 place glyphs at 0, 7 and 15.
        int penX = static_cast<int>(std::lround(pen));
        if (g->width > 0 && g->height > 0) {
            left = std::min(left, penX - g->originX);
            right = std::max(right, penX - g->originX + g->width);
            top = std::min(top, -g->originY);
            bottom = std::max(bottom, g->height - g->originY);
            placed.push_back({g, penX});
        }
        pen += g->advance;
    }
    // Trailing spaces have no pixels but still count towards the width.
    right = std::max(right, static_cast<int>(std::ceil(pen)));
    TextBitmap out;
    if (placed.empty()) return out;
    out.width = right - left;
    out.height = bottom - top;
    out.baseline = -top;
    out.rgba.assign(static_cast<std::size_t>(out.width) * out.height * 4, 0);
    for (const Placed& p : placed) {
        blendGlyph(*p.glyph, p.penX - left, out.baseline, out.width, out.height, out.rgba);
    }
    return out;
}

void blendGlyph(const GlyphBitmap& glyph, int penX, int baseline, int canvasWidth, int canvasHeight,
                std::vector<std::uint8_t>& canvas) {
    const int x0 = penX - glyph.originX;
    const int y0 = baseline - glyph.originY;
    for (int gy = 0; gy < glyph.height; ++gy) {
        int cy = y0 + gy;
        if (cy < 0 || cy >= canvasHeight) continue;
        for (int gx = 0; gx < glyph.width; ++gx) {
            int cx = x0 + gx;
            if (cx < 0 || cx >= canvasWidth) continue;
            const std::uint8_t* src =
                &glyph.rgba[(static_cast<std::size_t>(gy) * glyph.width + gx) * 4];
            std::uint8_t* dst = &canvas[(static_cast<std::size_t>(cy) * canvasWidth + cx) * 4];
            unsigned sa = src[3];
            if (sa == 0) continue;
            unsigned da = dst[3];
            unsigned outA = sa + da * (255 - sa) / 255;
            for (int c = 0; c < 3; ++c) {
                // Straight colours are weighted by their alpha, then divided by the combined
                // alpha. White with alpha 128 over opaque black gives outA 255 and 32640 / 255 =
                // 128. The cap at 255 is needed because outA is rounded down: white at alpha 1
                // over white at alpha 1 gives 509 / 1.
                unsigned premul = src[c] * sa + dst[c] * da * (255 - sa) / 255;
                dst[c] = static_cast<std::uint8_t>(outA ? std::min(255u, premul / outA) : 0);
            }
            dst[3] = static_cast<std::uint8_t>(outA);
        }
    }
}

}  // namespace platform
