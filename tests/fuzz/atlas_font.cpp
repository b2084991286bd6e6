// Texture atlas and bitmap font descriptions as content tools write them. The first byte picks
// the reader; the rest is the file.

#include <memory>
#include <string>
#include <vector>

#include "FuzzTarget.h"
#include "platform/display/BitmapFont.h"
#include "platform/display/Image.h"
#include "platform/display/Texture.h"
#include "platform/display/TextureAtlas.h"
#include "platform/runtime/Log.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // The comma expression installs the silent log sink once, on the first input, and leaves quiet
    // true.
    static const bool quiet = (platform::setLogSink([](std::string_view) {}), true);
    (void)quiet;
    // The selector byte is read below, and size - 1 would wrap round for an empty input.
    if (size == 0) return 0;
    const auto file = fuzz::text(data + 1, size - 1);
    auto texture = platform::Texture::fromPixels(64, 64, std::vector<std::uint8_t>(64 * 64 * 4), 2);
    // Even bytes choose the atlas reader and odd ones the font reader: a leading '0' (48) reads an
    // atlas, a leading '1' (49) a font.
    if (data[0] % 2 == 0) {
        std::string error;
        auto atlas = platform::TextureAtlas::fromXml(texture, file, &error);
        if (!atlas) return 0;
        for (const auto& name : atlas->getNames()) {
            auto region = atlas->getTexture(name);
            if (region) {
                auto image = std::make_shared<platform::Image>(region);
                (void)image->width();
                (void)image->height();
            }
        }
    } else {
        (void)platform::BitmapFont::pageFile(file);
        auto font = platform::BitmapFont::fromXml(file, texture, "fuzz.fnt");
        if (!font) return 0;
        // Mixes ASCII, a space, an accented letter, a CJK character and U+FFFD, so that lookups
        // also meet characters the font may not describe.
        for (char32_t c : std::u32string(U"Ag \u00e9\u4e2d\ufffd")) {
            (void)font->advance(c);
            (void)font->kerning(c, U'V');
        }
    }
    return 0;
}
