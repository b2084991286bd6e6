#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace platform {

// Pixels of a decoded picture: straight (not premultiplied) RGBA, 8 bits each, rows top down.
struct DecodedImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;
};

// Turns the bytes of an image file (PNG, JPEG) into pixels. The window layer installs the
// implementation; without one, no picture decodes. decode() may be called from any thread.
class ImageDecoder {
public:
    virtual ~ImageDecoder() = default;

    // nullopt when the bytes are no picture this decoder knows.
    virtual std::optional<DecodedImage> decode(std::string_view bytes) const = 0;

    // The decoder asset managers use by default; null when none is installed. The installed
    // decoder must outlive its use; pass nullptr to uninstall.
    static const ImageDecoder* installed();
    static void install(const ImageDecoder* decoder);
};

}  // namespace platform
