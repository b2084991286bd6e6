/*
 * Checks that pixels survive a trip through PngWriter and SdlImageDecoder, that pictures without
 * alpha come out as opaque RGBA, and that bad bytes, sizes and paths are refused.
 */
#include <gtest/gtest.h>
#include <stb/stb_image_write.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/sdl/PngWriter.h"
#include "platform/sdl/SdlImageDecoder.h"

namespace platform {
namespace {

std::string readAll(const std::string& path) {
    // Binary mode keeps line-end bytes in the PNG from being translated on platforms that do so.
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

TEST(SdlImageDecoderTest, WrittenPngDecodesToTheSameStraightPixels) {
    // 3x2 with translucent and transparent pixels: straight alpha must survive both ways.
    const std::vector<std::uint8_t> rgba = {
        255, 0,  0,  255, 0,   255, 0,  128, 0,   0,   255, 0,
        10,  20, 30, 40,  200, 100, 50, 255, 255, 255, 255, 1,
    };
    auto path = (std::filesystem::temp_directory_path() / "sdl_decoder_roundtrip.png").string();
    ASSERT_TRUE(PngWriter::write(path, 3, 2, rgba));
    auto decoded = SdlImageDecoder().decode(readAll(path));
    // Removed before the result is checked, so a failed check leaves no file behind.
    std::filesystem::remove(path);
    ASSERT_TRUE(decoded.has_value());
    EXPECT_EQ(decoded->width, 3);
    EXPECT_EQ(decoded->height, 2);
    // Premultiplying on the way would show: 10 at alpha 40 becomes about 2 and comes back as 13,
    // and the blue under alpha 0 would be lost.
    EXPECT_EQ(decoded->rgba, rgba);
}

TEST(SdlImageDecoderTest, PicturesWithoutAlphaDecodeToOpaqueRgba) {
    // 2x1: grey has one channel, RGB three; both come out as four with alpha 255.
    struct Case {
        int channels;
        std::vector<std::uint8_t> pixels;
        std::vector<std::uint8_t> rgba;
    };
    const Case cases[] = {
        {1, {0, 200}, {0, 0, 0, 255, 200, 200, 200, 255}},
        {3, {255, 0, 0, 10, 20, 30}, {255, 0, 0, 255, 10, 20, 30, 255}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.channels);
        std::string png;
        ASSERT_TRUE(stbi_write_png_to_func(
            [](void* out, void* data, int size) {
                // The size is passed along because PNG data contains zero bytes.
                static_cast<std::string*>(out)->append(static_cast<const char*>(data), size);
            },
            &png, 2, 1, c.channels, c.pixels.data(), 2 * c.channels));
        auto decoded = SdlImageDecoder::decodeImage(png);
        ASSERT_TRUE(decoded.has_value());
        EXPECT_EQ(decoded->width, 2);
        EXPECT_EQ(decoded->height, 1);
        EXPECT_EQ(decoded->rgba, c.rgba);
    }
}

TEST(SdlImageDecoderTest, BytesThatAreNoPictureGiveNothing) {
    // The last case is a PNG cut off after its signature and first chunk name; the explicit length
    // 16 keeps the string from ending at its first zero byte.
    for (std::string bytes : {std::string(), std::string("not a picture"),
                              std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16)}) {
        SCOPED_TRACE(bytes.size());
        EXPECT_FALSE(SdlImageDecoder::decodeImage(bytes).has_value());
    }
}

TEST(PngWriterTest, RefusesPixelsThatDoNotMatchTheSizeAndUnwritablePaths) {
    // Sixteen bytes are 2x2 pixels of four channels; 3x2 would need 24.
    std::vector<std::uint8_t> four(16, 255);
    EXPECT_FALSE(PngWriter::write("/tmp/never.png", 3, 2, four));
    // Zero bytes do match a 0x0 size, yet an empty picture is refused too.
    EXPECT_FALSE(PngWriter::write("/tmp/never.png", 0, 0, {}));
    // Here the size fits, so the path alone causes the failure.
    EXPECT_FALSE(PngWriter::write("/nonexistent-folder/x.png", 2, 2, four));
}

}  // namespace
}  // namespace platform
