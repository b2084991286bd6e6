/*
 * Sends pixels through PngWriter and SdlImageDecoder by way of a temporary file, and checks that
 * both answer bad input with false or an empty result instead of an exception.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/sdl/PngWriter.h"
#include "platform/sdl/SdlImageDecoder.h"

namespace platform {
namespace {

std::string readAll(const std::string& path) {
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
    // Removed before the assertions, since a failed ASSERT leaves the test at once.
    std::filesystem::remove(path);
    ASSERT_TRUE(decoded.has_value());
    EXPECT_EQ(decoded->width, 3);
    EXPECT_EQ(decoded->height, 2);
    // Exact equality rules out a detour through premultiplied pixels: 10 at alpha 40 would be
    // stored as 2 and come back as 13.
    EXPECT_EQ(decoded->rgba, rgba);
}

TEST(SdlImageDecoderTest, BytesThatAreNoPictureGiveNothing) {
    // The third input is a PNG cut off after its 8-byte signature, a 4-byte length and the chunk
    // name. The size of 16 is spelled out because the literal holds zero bytes, which would
    // otherwise end the string early.
    for (std::string bytes : {std::string(), std::string("not a picture"),
                              std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16)}) {
        SCOPED_TRACE(bytes.size());
        EXPECT_FALSE(SdlImageDecoder::decodeImage(bytes).has_value());
    }
}

TEST(PngWriterTest, RefusesPixelsThatDoNotMatchTheSizeAndUnwritablePaths) {
    // 16 bytes make a 2x2 picture, whereas 3x2 needs 24. The empty 0x0 picture agrees with its
    // size and is refused all the same. The last call has matching pixels, so the path is what
    // makes it fail.
    std::vector<std::uint8_t> four(16, 255);
    EXPECT_FALSE(PngWriter::write("/tmp/never.png", 3, 2, four));
    EXPECT_FALSE(PngWriter::write("/tmp/never.png", 0, 0, {}));
    EXPECT_FALSE(PngWriter::write("/nonexistent-folder/x.png", 2, 2, four));
}

}  // namespace
}  // namespace platform
