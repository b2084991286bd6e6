#include "platform/assets/ImageHeader.h"

#include <cstdint>

namespace platform {

namespace {

std::uint32_t bigEndian(std::string_view bytes, std::size_t at, std::size_t count) {
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < count; ++i) {
        value = (value << 8) | static_cast<unsigned char>(bytes[at + i]);
    }
    return value;
}

std::optional<ImageSize> sized(std::uint32_t width, std::uint32_t height) {
    if (width == 0 || height == 0 || width > 0x7fffffff || height > 0x7fffffff) {
        return std::nullopt;
    }
    return ImageSize{static_cast<int>(width), static_cast<int>(height)};
}

// The signature, then the first chunk, which must be IHDR: width and height of 4 bytes each.
std::optional<ImageSize> readPng(std::string_view bytes) {
    if (bytes.size() < 24 || bytes.substr(12, 4) != "IHDR") return std::nullopt;
    return sized(bigEndian(bytes, 16, 4), bigEndian(bytes, 20, 4));
}

// The segments after the start marker, up to the first start of a frame (SOF0..SOF15 but for
// DHT, JPG and DAC), which holds the height and the width of 2 bytes each.
std::optional<ImageSize> readJpeg(std::string_view bytes) {
    std::size_t at = 2;
    while (at + 4 <= bytes.size()) {
        if (static_cast<unsigned char>(bytes[at]) != 0xFF) return std::nullopt;
        const unsigned marker = static_cast<unsigned char>(bytes[at + 1]);
        if (marker == 0xFF) {  // fill byte
            ++at;
            continue;
        }
        if (marker == 0xD8 || (marker >= 0xD0 && marker <= 0xD7) || marker == 0x01) {
            at += 2;  // markers without a length
            continue;
        }
        if (marker == 0xD9 || marker == 0xDA) return std::nullopt;  // no frame before the data
        const std::size_t length = bigEndian(bytes, at + 2, 2);
        if (length < 2) return std::nullopt;
        const bool isFrame =
            marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (isFrame) {
            if (length < 7 || at + 9 > bytes.size()) return std::nullopt;
            return sized(bigEndian(bytes, at + 7, 2), bigEndian(bytes, at + 5, 2));
        }
        at += 2 + length;
    }
    return std::nullopt;
}

}  // namespace

std::optional<ImageSize> ImageHeader::read(std::string_view bytes) {
    static constexpr std::string_view png = "\x89PNG\r\n\x1a\n";
    if (bytes.substr(0, png.size()) == png) return readPng(bytes);
    if (bytes.size() >= 3 && static_cast<unsigned char>(bytes[0]) == 0xFF &&
        static_cast<unsigned char>(bytes[1]) == 0xD8 &&
        static_cast<unsigned char>(bytes[2]) == 0xFF) {
        return readJpeg(bytes);
    }
    return std::nullopt;
}

std::string_view ImageHeader::refusal(const ImageSize& size, int maxSide, std::size_t maxBytes) {
    if (size.width > maxSide || size.height > maxSide) {
        return "larger than the renderer's textures";
    }
    const auto bytes = static_cast<unsigned long long>(size.width) *
                       static_cast<unsigned long long>(size.height) * 4;
    if (bytes > maxBytes) return "more pixels than the memory budget for one picture";
    return {};
}

}  // namespace platform
