/*
 * Draws small scenes through an SdlApp and checks the pixels of its window. Each test has
 * withStage wrap a scene builder as the harness's start callback, steps the app, then reads pixels
 * back, or decodes a saved screenshot, and compares them by expectColor. Stage units turn into
 * window pixels as x * 2 and y * 2 + kOffsetY. The harness must report ok before it is stepped,
 * and pixels are read after a step, since they come from the drawn frame.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/display/Image.h"
#include "platform/display/Quad.h"
#include "platform/display/RenderTexture.h"
#include "platform/display/Stage.h"
#include "platform/sdl/SdlImageDecoder.h"
#include "tests/support/Harness.h"

namespace platform {
namespace {

using test_support::Harness;

// 1024x600 fits the 512x384 stage at scale 2, cropped: stage y 0 lands at window y -84.
constexpr int kOffsetY = -84;

// Compares red, green and blue within the tolerance and leaves alpha out. The bytes are printed as
// int because a uint8_t would stream as a character.
void expectColor(std::array<std::uint8_t, 4> px, std::array<int, 3> rgb, int tolerance = 2) {
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(px[i], rgb[i], tolerance) << "channel " << i << " of (" << int(px[0]) << ","
                                              << int(px[1]) << "," << int(px[2]) << ")";
    }
}

Harness::Options withStage(std::function<void(Stage&)> build) {
    Harness::Options options;
    // The callback holds its own copy of build, because it is called after this function's
    // parameter is gone.
    options.start = [build](SdlApp& app) { build(app.stage()); };
    return options;
}

TEST(SdlAppRenderTest, AQuadLandsOnTheWindowPixelsTheStageFitGivesIt) {
    Harness h(withStage([](Stage& stage) {
        stage.setColor(0x0000FF);
        auto quad = std::make_shared<Quad>(50, 40, 0xFF0000);
        quad->setX(100);
        quad->setY(60);
        stage.addChild(quad);
    }));
    ASSERT_TRUE(h.ok());
    h.step();
    // Stage (100..150, 60..100) is window (200..300, 36..116).
    const int top = 120 + kOffsetY, bottom = 200 + kOffsetY;
    // The samples sit on the first and last covered pixels and just beyond them: 299 is inside and
    // 300 outside, so an edge that is off by one pixel fails.
    expectColor(h.pixel(200, top), {255, 0, 0});
    expectColor(h.pixel(299, bottom - 1), {255, 0, 0});
    expectColor(h.pixel(250, (top + bottom) / 2), {255, 0, 0});
    expectColor(h.pixel(199, top), {0, 0, 255});
    expectColor(h.pixel(300, top), {0, 0, 255});
    expectColor(h.pixel(250, top - 1), {0, 0, 255});
    expectColor(h.pixel(250, bottom), {0, 0, 255});
}

TEST(SdlAppRenderTest, TranslucentRenderTextureContentDrawsLikeTheSameContentDrawnDirectly) {
    // A red quad fading from alpha 1 (left) to 0 (right), once straight onto the white stage
    // and once through a transparent render texture below it. Darkened edges would show as
    // differences that grow towards the transparent side.
    auto gradient = [] {
        auto quad = std::make_shared<Quad>(100, 20, 0xFF0000);
        quad->setVertexAlpha(1, 0);
        quad->setVertexAlpha(3, 0);
        return quad;
    };
    // Filled by the start callback through a reference, hence declared ahead of the harness.
    std::shared_ptr<RenderTexture> texture;
    Harness h(withStage([&](Stage& stage) {
        stage.setColor(0xFFFFFF);
        auto direct = gradient();
        direct->setX(100);
        direct->setY(100);
        stage.addChild(direct);
        texture = RenderTexture::create(100, 20, 2);
        auto image = std::make_shared<Image>(texture);
        image->setX(100);
        image->setY(140);
        stage.addChild(image);
    }));
    ASSERT_TRUE(h.ok());
    auto content = gradient();
    // The image on the stage already shares this texture, so what is drawn into it now shows in
    // the next step's frame.
    texture->draw(*content, Matrix{});
    h.step();
    // Both strips span window x 200..400. The rows read, 136 and 216, run through their vertical
    // middles, clear of the edges.
    for (int x = 204; x < 400; x += 12) {
        SCOPED_TRACE(x);
        auto direct = h.pixel(x, 220 + kOffsetY);
        auto viaTexture = h.pixel(x, 300 + kOffsetY);
        expectColor(viaTexture, {direct[0], direct[1], direct[2]});
    }
    // Halfway the colour is red at about half alpha over white.
    expectColor(h.pixel(300, 300 + kOffsetY), {255, 128, 128}, 6);
}

TEST(SdlAppRenderTest, ARepeatingTextureIsDrawnAsTiles) {
    // 8x8 pixels: left half red, right half blue; shown 4 times across a 64-unit image.
    std::vector<std::uint8_t> px(8 * 8 * 4);
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 8; ++x) {
            std::uint8_t* p = &px[(y * 8 + x) * 4];
            // Green keeps the zero that the vector starts with.
            p[0] = x < 4 ? 255 : 0;
            p[2] = x < 4 ? 0 : 255;
            p[3] = 255;
        }
    }
    Harness h(withStage([&](Stage& stage) {
        auto tile = Texture::fromPixels(8, 8, px, 0.5, true);  // 16x16 units
        auto image = std::make_shared<Image>(tile);
        image->setWidth(64);
        image->setHeight(16);
        // Vertices 1 and 3 are the right-hand corners. With u running from 0 to 4 over 64 units, a
        // tile takes 16 units.
        image->setTexCoords(1, {4, 0});
        image->setTexCoords(3, {4, 1});
        image->setY(100);
        stage.addChild(image);
    }));
    ASSERT_TRUE(h.ok());
    h.step();
    const int y = 216 + kOffsetY;
    for (int tile = 0; tile < 4; ++tile) {
        SCOPED_TRACE(tile);
        // A tile is 32 window pixels wide, 16 red and then 16 blue, so +8 and +24 hit the middles
        // of the halves. Tile 2, for one, is read at 72 and 88.
        expectColor(h.pixel(tile * 32 + 8, y), {255, 0, 0});
        expectColor(h.pixel(tile * 32 + 24, y), {0, 0, 255});
    }
}

TEST(SdlAppRenderTest, AScreenshotIsWrittenAsAPictureOfTheFrame) {
    Harness h(withStage([](Stage& stage) {
        stage.setColor(0x00FF00);
        auto quad = std::make_shared<Quad>(10, 10, 0xFF0000);
        quad->setY(42);  // window y 0
        stage.addChild(quad);
    }));
    ASSERT_TRUE(h.ok());
    h.step(2);
    auto path = (std::filesystem::path(h.saveDir()) / "shot.png").string();
    ASSERT_TRUE(h.screenshot(path));
    std::ifstream in(path, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    auto picture = SdlImageDecoder::decodeImage(bytes.str());
    ASSERT_TRUE(picture.has_value());
    ASSERT_EQ(picture->width, 1024);
    ASSERT_EQ(picture->height, 600);
    // The index relies on the width asserted above and on rows without padding: (500, 300) starts
    // at byte (300 * 1024 + 500) * 4 = 1230800.
    auto at = [&](int x, int y) {
        const std::uint8_t* p = &picture->rgba[(y * 1024 + x) * 4];
        return std::array<std::uint8_t, 4>{p[0], p[1], p[2], p[3]};
    };
    // The quad covers window pixels 0..19 both ways, so a picture stored upside down would be
    // green here.
    expectColor(at(5, 5), {255, 0, 0});
    expectColor(at(500, 300), {0, 255, 0});
    // A folder that does not exist gives false, not an exception.
    EXPECT_FALSE(h.screenshot("/nonexistent-folder/shot.png"));
}

}  // namespace
}  // namespace platform
