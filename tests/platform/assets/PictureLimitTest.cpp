// Pictures too large for the renderer or for memory are refused from their header, once.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <string_view>

#include "AssetFixture.h"
#include "platform/assets/AssetManager.h"
#include "platform/assets/AssetNaming.h"
#include "platform/assets/ImageHeader.h"
#include "platform/display/Texture.h"
#include "tests/support/FakeRenderBackend.h"

namespace platform {
namespace {

using testing::AssetFixture;

// Most significant byte first: bigEndian(300, 2) gives 0x01 0x2C.
std::string bigEndian(std::uint32_t value, int bytes) {
    std::string out;
    for (int i = bytes - 1; i >= 0; --i) out += static_cast<char>((value >> (8 * i)) & 0xff);
    return out;
}

// The signature and an IHDR chunk stating the size; no pixel data follows.
std::string pngHeader(std::uint32_t w, std::uint32_t h) {
    // The explicit lengths 8 and 5 matter: without the 5, the string would end at its first zero
    // byte. The chunk length 13 counts two 4-byte sides and these five bytes; four zero bytes
    // stand in the checksum's place.
    return std::string("\x89PNG\r\n\x1a\n", 8) + bigEndian(13, 4) + "IHDR" + bigEndian(w, 4) +
           bigEndian(h, 4) + std::string("\x08\x06\0\0\0", 5) + bigEndian(0, 4);
}

// The start marker, an APP0 segment, then a baseline frame of the size.
std::string jpegHeader(std::uint32_t w, std::uint32_t h, char frame = '\xC0') {
    // The segment lengths count their own two bytes: 16 is 2 + 4 for JFIF + 10, and 17 is 2 + 1 +
    // 2 + 2 + 10. A JPEG frame states the height before the width.
    return std::string("\xFF\xD8\xFF\xE0", 4) + bigEndian(16, 2) + "JFIF" + std::string(10, '\0') +
           "\xFF" + frame + bigEndian(17, 2) + "\x08" + bigEndian(h, 2) + bigEndian(w, 2) +
           std::string(10, '\0');
}

TEST(ImageHeaderTest, ReadsTheStatedSizeOfPngAndJpegOnly) {
    struct Case {
        const char* name;
        std::string bytes;
        int width;  // 0: no size
        int height;
    };
    // The cuts fall inside the size fields. 20 bytes of the PNG end right after the width, and 26
    // bytes of the JPEG end after the first byte of the height.
    const Case cases[] = {
        {"png", pngHeader(60000, 60000), 60000, 60000},
        {"jpeg", jpegHeader(300, 200), 300, 200},
        {"progressive jpeg", jpegHeader(20000, 20000, '\xC2'), 20000, 20000},
        {"png cut short", pngHeader(10, 10).substr(0, 20), 0, 0},
        {"png without IHDR first",
         std::string("\x89PNG\r\n\x1a\n\0\0\0\rIDAT", 16) + std::string(16, '\0'), 0, 0},
        {"png of width 0", pngHeader(0, 10), 0, 0},
        {"jpeg cut in its frame", jpegHeader(300, 200).substr(0, 26), 0, 0},
        {"jpeg of height 0", jpegHeader(300, 0), 0, 0},
        {"gif", "GIF89a\x10\0\x10\0", 0, 0},
        {"empty", "", 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto size = ImageHeader::read(c.bytes);
        // A width of 0 in the table means that no size may be returned, even where the header
        // states one side, as in 300 by 0.
        ASSERT_EQ(size.has_value(), c.width != 0);
        if (!size) continue;
        EXPECT_EQ(size->width, c.width);
        EXPECT_EQ(size->height, c.height);
    }
    // An empty reason means accepted. A side equal to the limit passes, and one pixel more is
    // refused in either direction.
    EXPECT_TRUE(ImageHeader::refusal({16384, 4096}, 16384, std::size_t{1} << 30).empty());
    EXPECT_FALSE(ImageHeader::refusal({16385, 1}, 16384, std::size_t{1} << 30).empty());
    EXPECT_FALSE(ImageHeader::refusal({1, 16385}, 16384, std::size_t{1} << 30).empty());
    // Both sides are well under 16384, so only the byte budget can refuse: 8192 rows of 8192
    // pixels just pass, and one more row is too much.
    EXPECT_FALSE(ImageHeader::refusal({8192, 8193}, 16384, ImageHeader::kMaxBytes).empty());
    EXPECT_TRUE(ImageHeader::refusal({8192, 8192}, 16384, ImageHeader::kMaxBytes).empty());
}

class PictureLimitTest : public AssetFixture {
protected:
    // The backend is installed after the base fixture is set up and removed before it is torn
    // down.
    void SetUp() override {
        AssetFixture::SetUp();
        backend.maxSide = 64;
        RenderContext::setBackend(&backend);
    }
    void TearDown() override {
        RenderContext::setBackend(nullptr);
        AssetFixture::TearDown();
    }
    // A fresh manager loads the file; the texture, if any.
    std::shared_ptr<Texture> load(const std::string& path) {
        // The manager lives for this call only, so a refusal remembered from one call to the next
        // must be kept outside it.
        AssetManager manager;
        manager.enqueue(path);
        manager.loadQueue([](double) {});
        drain();
        return manager.getTexture(AssetNaming::baseName(path));
    }
    // The decoder's own "image not decoded" line would count as well, so an exact count also shows
    // that no decoder complained.
    int refusals() const { return countContaining("not decoded"); }
    int countContaining(std::string_view part) const {
        return static_cast<int>(std::count_if(log_.begin(), log_.end(), [&](const auto& line) {
            return line.find(part) != std::string::npos;
        }));
    }

    testing_support::FakeRenderBackend backend;
};

TEST_F(PictureLimitTest, APictureLargerThanTheRenderersTexturesIsRefusedOnceWhileUnchanged) {
    // Only the width of 100 exceeds the limit of 64; one side is enough.
    writePng("big/wide.png", 100, 10);
    EXPECT_FALSE(load("big/wide.png"));
    EXPECT_EQ(refusals(), 1);
    EXPECT_EQ(countContaining("big/wide.png of 100x10 not decoded: larger than the renderer's"), 1);
    // The refusal line takes the place of the usual failure line, and a createCount of 0 shows
    // that no texture was made.
    EXPECT_EQ(countContaining("cannot load"), 0);
    EXPECT_EQ(backend.createCount, 0);

    // Asked for again, as a scene asks on every visit: nothing is read, nothing logged.
    log_.clear();
    EXPECT_FALSE(load("big/wide.png"));
    EXPECT_TRUE(log_.empty());

    // A changed file is read again.
    writePng("big/wide.png", 64, 64);
    EXPECT_TRUE(load("big/wide.png"));
    EXPECT_EQ(refusals(), 0);
}

TEST_F(PictureLimitTest, AHeaderClaimingMorePixelsThanMemoryAllowsIsNotDecoded) {
    backend.maxSide = 0;  // the renderer does not tell: the default side and the memory budget
    write("big/claims.png", pngHeader(60000, 60000) + std::string(129 * 1024, 'x'));
    // 81 million pixels, against about 67 million for the 8192 by 8192 that just fits. Both sides
    // pass the side check, so the memory budget is the reason logged.
    write("big/tall.png", pngHeader(9000, 9000));
    EXPECT_FALSE(load("big/claims.png"));
    EXPECT_FALSE(load("big/tall.png"));
    EXPECT_EQ(refusals(), 2);
    EXPECT_EQ(countContaining("of 9000x9000 not decoded: more pixels than the memory budget"), 1);
}

}  // namespace
}  // namespace platform
