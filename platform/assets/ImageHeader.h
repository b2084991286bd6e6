#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

namespace platform {

// The size a PNG or JPEG file gives its picture in its header, read without decoding it.
struct ImageSize {
    int width = 0;
    int height = 0;
};

class ImageHeader {
public:
    ImageHeader() = delete;

    // The longest side when the renderer does not tell its own, and the decoded bytes one
    // picture may take.
    static constexpr int kDefaultMaxSide = 16384;
    static constexpr std::size_t kMaxBytes = std::size_t{256} << 20;

    // The size the header states; nullopt when the bytes are no PNG or JPEG, or their header is
    // cut short or states no size.
    static std::optional<ImageSize> read(std::string_view bytes);

    // Why a picture of this size is not decoded, or empty when it may be: a side longer than
    // maxSide, or more decoded bytes (4 a pixel) than maxBytes.
    static std::string_view refusal(const ImageSize& size, int maxSide, std::size_t maxBytes);
};

}  // namespace platform
