#include "platform/sdl/SdlImageDecoder.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include <cstring>

#include "platform/assets/ImageHeader.h"
#include "platform/runtime/Log.h"

namespace platform {

std::optional<DecodedImage> SdlImageDecoder::decode(std::string_view bytes) const {
    return decodeImage(bytes);
}

std::optional<DecodedImage> SdlImageDecoder::decodeImage(std::string_view bytes) {
    // The caller names the file in its own log line; this one says why.
    auto fail = [](const char* reason) -> std::optional<DecodedImage> {
        logLine(std::string("image not decoded: ") + reason);
        return std::nullopt;
    };
    if (bytes.empty() || bytes.size() > 0x7fffffff) return fail("no data or too large");
    // The header says how much the pixels would take before anything is decoded.
    std::optional<ImageSize> size = ImageHeader::read(bytes);
    if (!size) return fail("no PNG or JPEG header");
    std::string_view why = ImageHeader::refusal(*size, 0x7fffffff, ImageHeader::kMaxBytes);
    if (!why.empty()) return fail(std::string(why).c_str());
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    if (!rw) return fail(SDL_GetError());
    SDL_Surface* loaded = IMG_Load_RW(rw, 1);
    if (!loaded) return fail(IMG_GetError());
    // Most pictures load as RGBA already: no converted copy of them is made.
    SDL_Surface* rgba = loaded;
    if (loaded->format->format != SDL_PIXELFORMAT_RGBA32) {
        rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
        SDL_FreeSurface(loaded);
        if (!rgba) return fail(SDL_GetError());
    }

    DecodedImage image;
    image.width = rgba->w;
    image.height = rgba->h;
    image.rgba.resize(static_cast<std::size_t>(rgba->w) * rgba->h * 4);
    SDL_LockSurface(rgba);
    const auto* src = static_cast<const std::uint8_t*>(rgba->pixels);
    std::size_t row = static_cast<std::size_t>(rgba->w) * 4;
    for (int y = 0; y < rgba->h; ++y) {
        std::memcpy(image.rgba.data() + y * row, src + static_cast<std::size_t>(y) * rgba->pitch,
                    row);
    }
    SDL_UnlockSurface(rgba);
    SDL_FreeSurface(rgba);
    return image;
}

}  // namespace platform
