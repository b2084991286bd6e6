/*
 * Renders single characters with SDL_ttf into RGBA bitmaps that carry their advance and pen
 * origin. The requested name and bold flag choose one of two DejaVu files, and a Droid font stands
 * in for characters that file lacks. Opened faces are cached by file, size and style, finished
 * bitmaps by face and character, and either cache is emptied whole when full. Font pointers belong
 * to the face cache and can be closed by the next open(), so they are used at once and not stored
 * elsewhere.
 */
#include "platform/sdl/SdlFontRasterizer.h"

#include <algorithm>
#include <cctype>

#include "platform/runtime/Log.h"

namespace platform {

namespace {

constexpr std::size_t MAX_OPEN_FONTS = 24;
constexpr std::size_t MAX_GLYPHS = 4096;

// The unsigned char parameter matters: std::tolower is undefined for negative values, which bytes
// above 127 would be where char is signed.
std::string lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// Applied before the cache keys are built, so sizes 1024 and 2000 share an entry, and 0 or less
// becomes 1.
int clampSize(int pixelSize) {
    return std::clamp(pixelSize, 1, 1024);
}

}  // namespace

// If SDL_ttf does not start, open() returns null from then on: metrics and advances are zero and
// glyphs are null.
SdlFontRasterizer::SdlFontRasterizer(std::string fontFolder) : folder_(std::move(fontFolder)) {
    if (TTF_Init() == 0) {
        initialised_ = true;
    } else {
        logLine(std::string("font rasteriser: cannot start SDL_ttf: ") + TTF_GetError());
    }
}

// Faces must be closed while SDL_ttf is still running. The installed rasteriser is cleared only if
// it is this one, so a successor stays in place.
SdlFontRasterizer::~SdlFontRasterizer() {
    glyphs_.clear();
    for (auto& [key, open] : fonts_) {
        if (open.font) TTF_CloseFont(open.font);
    }
    fonts_.clear();
    if (initialised_) TTF_Quit();
    if (FontRasterizer::installed() == this) FontRasterizer::install(nullptr);
}

// Opens a real face as a probe, so a missing font file shows up here; the face stays cached.
bool SdlFontRasterizer::ready() {
    return initialised_ && face({"_sans", 12, false}) != nullptr;
}

// Verdana, in any letter case, gets the bold file even without the bold flag; other names follow
// the flag alone.
std::string SdlFontRasterizer::faceFile(const std::string& name, bool bold) const {
    bool boldFace = bold || lower(name) == "verdana";
    return folder_ + (boldFace ? "/dejavu/DejaVuSans-Bold.ttf" : "/dejavu/DejaVuSans.ttf");
}

TTF_Font* SdlFontRasterizer::open(const std::string& file, int pixelSize, bool emboldened) {
    if (!initialised_) return nullptr;
    auto key = std::make_tuple(file, pixelSize, emboldened);
    auto it = fonts_.find(key);
    if (it != fonts_.end()) return it->second.font;
    if (fonts_.size() >= MAX_OPEN_FONTS) {
        // Glyphs keep their own pixels, so dropping every open face is safe.
        for (auto& [k, o] : fonts_) {
            if (o.font) TTF_CloseFont(o.font);
        }
        fonts_.clear();
    }
    Open entry;
    entry.font = TTF_OpenFont(file.c_str(), pixelSize);
    if (!entry.font) {
        // The failure is cached as a null font, so a missing file is tried and logged once per
        // size and style until the cache is emptied.
        entry.failed = true;
        logLine("font rasteriser: cannot open " + file + ": " + TTF_GetError());
    } else {
        TTF_SetFontKerning(entry.font, 0);
        // The style belongs to the font object, which is why it is part of the key.
        if (emboldened) TTF_SetFontStyle(entry.font, TTF_STYLE_BOLD);
    }
    fonts_.emplace(key, entry);
    return entry.font;
}

TTF_Font* SdlFontRasterizer::face(const FontRequest& font) {
    return open(faceFile(font.name, font.bold), clampSize(font.pixelSize), false);
}

// There is a single fallback file, so bold is synthesised by SDL_ttf, whereas face() picks a file
// that is bold already.
TTF_Font* SdlFontRasterizer::fallback(const FontRequest& font) {
    bool boldFace = font.bold || lower(font.name) == "verdana";
    return open(folder_ + "/droid/DroidSansFallbackFull.ttf", clampSize(font.pixelSize), boldFace);
}

TTF_Font* SdlFontRasterizer::faceFor(const FontRequest& font, char32_t codePoint) {
    TTF_Font* primary = face(font);
    if (primary && TTF_GlyphIsProvided32(primary, codePoint)) return primary;
    // Opening the fallback may empty the cache and close the primary face, so primary must not be
    // used from here on.
    TTF_Font* other = fallback(font);
    if (other && TTF_GlyphIsProvided32(other, codePoint)) return other;
    return nullptr;
}

// SDL_ttf gives the descent as a negative number, so -4 is returned as 4. The values come from the
// primary face even when some characters are drawn from the fallback.
FontMetrics SdlFontRasterizer::metrics(const FontRequest& font) {
    TTF_Font* f = face(font);
    if (!f) return {};
    return {TTF_FontAscent(f), -TTF_FontDescent(f), TTF_FontLineSkip(f)};
}

// Uses the same face choice as glyph(), so measured and drawn widths agree. A character that
// neither font has advances by 0.
double SdlFontRasterizer::advance(const FontRequest& font, char32_t codePoint) {
    TTF_Font* f = faceFor(font, codePoint);
    int minX = 0, maxX = 0, minY = 0, maxY = 0, adv = 0;
    if (!f || TTF_GlyphMetrics32(f, codePoint, &minX, &maxX, &minY, &maxY, &adv) != 0) return 0;
    return adv;
}

bool SdlFontRasterizer::hasGlyph(const FontRequest& font, char32_t codePoint) {
    return faceFor(font, codePoint) != nullptr;
}

std::shared_ptr<const GlyphBitmap> SdlFontRasterizer::glyph(const FontRequest& font,
                                                            char32_t codePoint) {
    const int size = clampSize(font.pixelSize);
    bool boldFace = font.bold || lower(font.name) == "verdana";
    auto key = std::make_tuple(faceFile(font.name, font.bold), size, boldFace, codePoint);
    if (auto it = glyphs_.find(key); it != glyphs_.end()) return it->second;

    TTF_Font* f = faceFor(font, codePoint);
    int minX = 0, maxX = 0, minY = 0, maxY = 0, adv = 0;
    // A missing character is not cached and is looked up again at each request.
    if (!f || TTF_GlyphMetrics32(f, codePoint, &minX, &maxX, &minY, &maxY, &adv) != 0) {
        return nullptr;
    }
    auto out = std::make_shared<GlyphBitmap>();
    out->advance = adv;
    // A space has an empty box and yields a bitmap with an advance but no pixels; a failed
    // rendering ends the same way.
    if (maxX > minX && maxY > minY) {
        SDL_Surface* rendered =
            TTF_RenderGlyph32_Blended(f, codePoint, SDL_Color{255, 255, 255, 255});
        SDL_Surface* rgba =
            rendered ? SDL_ConvertSurfaceFormat(rendered, SDL_PIXELFORMAT_RGBA32, 0) : nullptr;
        if (rendered) SDL_FreeSurface(rendered);
        if (rgba) {
            out->width = rgba->w;
            out->height = rgba->h;
            // The glyph is drawn as a one-character line: the pen starts at the left edge (moved
            // right by a negative left bearing) and the baseline lies one ascent below the top.
            out->originX = std::max(0, -minX);
            out->originY = TTF_FontAscent(f);
            out->rgba.resize(static_cast<std::size_t>(rgba->w) * rgba->h * 4);
            SDL_LockSurface(rgba);
            // Surface rows may be padded, so the pitch can exceed four bytes per pixel times the
            // width. Copying row by row packs them without gaps.
            for (int y = 0; y < rgba->h; ++y) {
                const auto* row = static_cast<const std::uint8_t*>(rgba->pixels) +
                                  static_cast<std::ptrdiff_t>(y) * rgba->pitch;
                std::copy(row, row + static_cast<std::ptrdiff_t>(rgba->w) * 4,
                          out->rgba.begin() + static_cast<std::ptrdiff_t>(y) * rgba->w * 4);
            }
            SDL_UnlockSurface(rgba);
            SDL_FreeSurface(rgba);
        }
    }
    // Clearing drops only the cache's references; bitmaps already handed out live on with their
    // holders.
    if (glyphs_.size() >= MAX_GLYPHS) glyphs_.clear();
    glyphs_.emplace(key, out);
    return out;
}

}  // namespace platform
