#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace platform {

// A decoded picture: straight (not premultiplied) RGBA, 8 bits each, rows top down.
struct DecodedImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;
};

// Decodes PNG and JPEG bytes through SDL_image. Thread-safe (no shared state), so loads may
// decode on worker threads.
class SdlImageDecoder {
public:
    // nullopt (and a log line naming what) when the bytes are no picture SDL_image can read.
    static std::optional<DecodedImage> decode(const std::string& bytes, const std::string& what = "");
};

}  // namespace platform
