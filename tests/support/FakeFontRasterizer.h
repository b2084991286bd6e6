#pragma once

#include <cstddef>
#include <memory>
#include <vector>

#include "platform/display/FontRasterizer.h"

namespace testing_support {

// A font rasteriser for tests whose glyphs are solid white boxes: half the pixel size wide (W a
// whole size), as tall as the ascent (four fifths of the size); '#' has no glyph. It counts the
// glyphs asked for and keeps their requests. Header-only so any test executable can use it.
class FakeFontRasterizer final : public platform::FontRasterizer {
public:
    platform::FontMetrics metrics(const platform::FontRequest& f) override {
        return {f.pixelSize * 4 / 5, f.pixelSize / 5, f.pixelSize};
    }
    double advance(const platform::FontRequest& f, char32_t cp) override {
        return cp == U'W' ? f.pixelSize : f.pixelSize / 2;
    }
    bool hasGlyph(const platform::FontRequest&, char32_t cp) override { return cp != U'#'; }
    std::shared_ptr<const platform::GlyphBitmap> glyph(const platform::FontRequest& f,
                                                       char32_t cp) override {
        ++glyphCalls;
        requests.push_back(f);
        if (!hasGlyph(f, cp)) return nullptr;
        auto g = std::make_shared<platform::GlyphBitmap>();
        g->advance = advance(f, cp);
        if (cp == U' ') return g;
        g->width = static_cast<int>(g->advance);
        g->height = metrics(f).ascent;
        g->originY = g->height;
        g->rgba.assign(static_cast<std::size_t>(g->width) * g->height * 4, 255);
        return g;
    }

    int glyphCalls = 0;
    std::vector<platform::FontRequest> requests;
};

}  // namespace testing_support
