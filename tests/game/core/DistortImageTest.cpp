/*
 * Checks a foldable image twice: by reading back its corners and corner colours, then by drawing
 * it and sampling pixels of the result. In both, a growing fold moves the right edge left and
 * shortens it, while all four corners darken alike.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <vector>

#include "core/DistortImage.h"
#include "platform/display/Stage.h"
#include "platform/display/Texture.h"
#include "tests/support/Harness.h"

namespace {

TEST(DistortImageTest, FoldMovesTheRightCornersAndDarkensAllFour) {
    // The rows fit one rule for a fold f: the right edge is at x 512 * (1 - f), its ends move 96 *
    // f towards the middle and the grey is 255 - 128 * f, so 0.5 gives x 256, y 48 and 336, grey
    // 191.
    struct Case {
        double fold;
        platform::Point corner1, corner3;
        std::uint32_t grey;
    } cases[] = {
        {0, {512, 0}, {512, 384}, 255},
        {0.5, {256, 48}, {256, 336}, 191},
        {1, {0, 96}, {0, 288}, 127},
    };
    auto texture =
        platform::Texture::fromPixels(512, 384, std::vector<std::uint8_t>(512 * 384 * 4), 1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fold);
        DistortImage image(texture);
        image.setFold(c.fold);
        EXPECT_EQ(image.fold(), c.fold);
        EXPECT_EQ(image.corner(0).x, 0);
        EXPECT_EQ(image.corner(0).y, 0);
        EXPECT_EQ(image.corner(2).x, 0);
        EXPECT_EQ(image.corner(2).y, 384);
        EXPECT_EQ(image.corner(1).x, c.corner1.x);
        EXPECT_EQ(image.corner(1).y, c.corner1.y);
        EXPECT_EQ(image.corner(3).x, c.corner3.x);
        EXPECT_EQ(image.corner(3).y, c.corner3.y);
        for (int k = 0; k < 4; ++k) {
            EXPECT_EQ(image.cornerColor(k), c.grey << 16 | c.grey << 8 | c.grey) << "corner " << k;
        }
        // The property that tweens drive.
        image.setProperty("fold", 0.25);
        EXPECT_EQ(image.corner(1).x, 384);
    }
}

TEST(DistortImageTest, AScaledStripAtHalfFoldCoversItsFoldedShapeInGrey) {
    // A white strip of a 512 x 384 texture shown 128 wide at x 128, folded halfway: its right
    // edge lies 64 units in, from y 48 to y 336, and it draws at grey 191. A 1024 x 600 window
    // shows the stage at twice its size, cropped by 84 pixels at the top.
    test_support::Harness::Options options;
    options.start = [](platform::SdlApp& app) {
        // On blue, a probe that misses the strip reads red 0 and blue 255, which no grey can
        // match.
        app.stage().setColor(0x0000FF);
        auto texture = platform::Texture::fromPixels(
            512, 384, std::vector<std::uint8_t>(512 * 384 * 4, 255), 1);
        auto strip = std::make_shared<DistortImage>(texture);
        strip->setScaleX(0.25);
        strip->setX(128);
        strip->setFold(0.5);
        app.stage().addChild(strip);
    };
    test_support::Harness h(options);
    ASSERT_TRUE(h.ok());
    h.step();
    // Stage units to window pixels: (384 * 2 - 600) / 2 = 84 rows are cut off at the top, so stage
    // y 192 is row 300.
    auto at = [&h](double x, double y) {
        return h.pixel(static_cast<int>(x * 2), static_cast<int>(y * 2 - 84));
    };
    // The right edge is at 128 + 256 * 0.25 = 192. At x 188 the slanted top edge is at 60 / 64 *
    // 48 = 45 and the bottom one at 339, so y 43 and 341 miss while 336 hits.
    struct Probe {
        double x, y;
        bool inside;
    } probes[] = {
        {130, 192, true},  {190, 192, true}, {192.5, 192, false}, {200, 192, false},
        {185, 60, true},   {188, 43, false}, {188, 336, true},    {188, 341, false},
        {126, 192, false}, {160, 100, true},
    };
    for (const Probe& p : probes) {
        SCOPED_TRACE(std::to_string(p.x) + "," + std::to_string(p.y));
        const std::array<std::uint8_t, 4> px = at(p.x, p.y);
        if (p.inside) {
            EXPECT_NEAR(px[0], 191, 2);
            EXPECT_NEAR(px[1], 191, 2);
            EXPECT_NEAR(px[2], 191, 2);
        } else {
            EXPECT_EQ(px[0], 0);
            EXPECT_EQ(px[2], 255);
        }
    }
}

}  // namespace
