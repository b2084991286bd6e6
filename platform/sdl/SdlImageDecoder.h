#pragma once

#include <optional>
#include <string_view>

#include "platform/assets/ImageDecoder.h"

namespace platform {

// Decodes PNG and JPEG bytes through SDL_image into straight RGBA; other bytes, and a picture
// whose header states more pixels than one picture may take, are not decoded. Holds no state,
// so it may decode on any thread.
class SdlImageDecoder final : public ImageDecoder {
public:
    std::optional<DecodedImage> decode(std::string_view bytes) const override;

    // The same as a plain function; nullopt when the bytes are no picture SDL_image reads.
    static std::optional<DecodedImage> decodeImage(std::string_view bytes);
};

}  // namespace platform
