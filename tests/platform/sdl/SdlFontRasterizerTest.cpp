/*
 * Checks glyph and text rendering with real font faces by looking at where the ink falls in the
 * returned bitmaps. The fixture gives a test its own SdlFontRasterizer and stops the test at once
 * when that is not ready. Runs are cut into columns at a character's advance, and inkedRows then
 * tells how high and low a part reaches against the baseline. The last test goes without the
 * fixture, because it has to outlive the rasterizer it checks.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/sdl/SdlFontRasterizer.h"

namespace platform {
namespace {

// Rows of a straight RGBA bitmap that hold any coverage: {first, last}, or {-1, -1}.
std::pair<int, int> inkedRows(const std::vector<std::uint8_t>& rgba, int width, int height,
                              int fromX = 0, int toX = -1) {
    // toX is exclusive, and a negative value means the full width.
    if (toX < 0) toX = width;
    int first = -1, last = -1;
    for (int y = 0; y < height; ++y) {
        for (int x = fromX; x < toX; ++x) {
            // Faint antialiasing, with alpha 64 or less, does not count as ink. One inked pixel
            // settles its row, so the scan goes on to the next.
            if (rgba[(static_cast<std::size_t>(y) * width + x) * 4 + 3] > 64) {
                if (first < 0) first = y;
                last = y;
                break;
            }
        }
    }
    return {first, last};
}

class SdlFontRasterizerTest : public ::testing::Test {
protected:
    // A fatal failure here keeps the test body from running.
    void SetUp() override { ASSERT_TRUE(fonts.ready()); }
    SdlFontRasterizer fonts;
};

TEST_F(SdlFontRasterizerTest, RendersLatinTextOnItsBaseline) {
    FontRequest sans{"_sans", 24, false};
    TextBitmap run = fonts.renderRun(sans, "Ag");
    ASSERT_GT(run.width, 0);
    ASSERT_GT(run.height, 0);
    EXPECT_EQ(run.rgba.size(), static_cast<std::size_t>(run.width) * run.height * 4);
    EXPECT_NEAR(run.width, fonts.measure(sans, "Ag"), 2);

    // "A" sits on the baseline; "g" reaches below it.
    int aRight = static_cast<int>(fonts.advance(sans, U'A'));
    // The advance of "A" is where the next letter starts, so it parts the columns of the two
    // letters.
    auto a = inkedRows(run.rgba, run.width, run.height, 0, aRight);
    auto g = inkedRows(run.rgba, run.width, run.height, aRight, run.width);
    ASSERT_GE(a.first, 0);
    // The baseline is the row just under the feet of the letters: with a baseline of 22, "A" would
    // end in row 21, give or take one.
    EXPECT_NEAR(a.second, run.baseline - 1, 1);
    EXPECT_GT(g.second, run.baseline + 2);
    // White coverage, straight alpha.
    auto it = std::max_element(run.rgba.begin() + 3, run.rgba.end());
    EXPECT_EQ(*it, 255);

    FontMetrics m = fonts.metrics(sans);
    EXPECT_GT(m.ascent, 0);
    EXPECT_GT(m.descent, 0);
    EXPECT_GE(m.lineHeight, m.ascent + m.descent);
}

TEST_F(SdlFontRasterizerTest, DrawsCjkFromTheFallbackFaceOnTheSameBaseline) {
    FontRequest sans{"arial", 24, false};
    // "arial" maps to DejaVuSans, which has no Chinese glyphs, so this one has to come from
    // another face.
    ASSERT_TRUE(fonts.hasGlyph(sans, U'\u4E2D'));
    auto zhong = fonts.glyph(sans, U'\u4E2D');
    ASSERT_TRUE(zhong);
    EXPECT_GT(zhong->width, 0);
    EXPECT_GT(zhong->advance, 20);  // a full-width character
    EXPECT_TRUE(std::any_of(zhong->rgba.begin(), zhong->rgba.end(), [](auto v) { return v > 0; }));

    TextBitmap run = fonts.renderRun(sans, "H\u4E2D");
    int hRight = static_cast<int>(fonts.advance(sans, U'H'));
    auto h = inkedRows(run.rgba, run.width, run.height, 0, hRight);
    auto z = inkedRows(run.rgba, run.width, run.height, hRight, run.width);
    // A blank second part would give {-1, -1}; it is caught here before the rows are compared.
    ASSERT_GE(z.first, 0);
    EXPECT_NEAR(z.second, h.second, 4);  // both end near the shared baseline
}

TEST_F(SdlFontRasterizerTest, MapsNamesToFaces) {
    const std::string regular = fonts.faceFile("_sans", false);
    const std::string bold = fonts.faceFile("_sans", true);
    EXPECT_NE(regular.find("DejaVuSans.ttf"), std::string::npos);
    EXPECT_NE(bold.find("DejaVuSans-Bold.ttf"), std::string::npos);
    // Names match whatever their case, and an unknown name gets the regular face. Verdana gets the
    // bold file even though bold is not asked for.
    EXPECT_EQ(fonts.faceFile("ARIAL", false), regular);
    EXPECT_EQ(fonts.faceFile("Verdana", false), bold);
    EXPECT_EQ(fonts.faceFile("verdana", false), bold);
    EXPECT_EQ(fonts.faceFile("Unknown Font", false), regular);

    FontRequest plain{"_sans", 20, false};
    FontRequest heavy{"Verdana", 20, false};
    // Bold letters are wider, so this shows that measuring goes through the same name mapping.
    EXPECT_GT(fonts.measure(heavy, "Wide text"), fonts.measure(plain, "Wide text"));
}

TEST_F(SdlFontRasterizerTest, GivesNothingForCodePointsNoFaceHas) {
    FontRequest sans{"_sans", 16, false};
    // A private-use code point. It has no glyph and a zero advance, so it does not move the pen.
    EXPECT_FALSE(fonts.hasGlyph(sans, 0x10FFFD));
    EXPECT_EQ(fonts.glyph(sans, 0x10FFFD), nullptr);
    EXPECT_EQ(fonts.advance(sans, 0x10FFFD), 0);
    // A space differs from a missing glyph: it exists and moves the pen but leaves no ink, so a
    // run of spaces has an empty bitmap.
    auto space = fonts.glyph(sans, U' ');
    ASSERT_TRUE(space);
    EXPECT_GT(space->advance, 0);
    EXPECT_TRUE(fonts.renderRun(sans, "   ").rgba.empty());
}

TEST(SdlFontRasterizerInstallTest, UninstallsItselfWhenDestroyed) {
    {
        // The installed pointer does not own the rasterizer, which dies at the end of this block.
        // Unless its destructor clears the pointer, later text would be drawn through a dangling
        // one.
        SdlFontRasterizer fonts;
        FontRasterizer::install(&fonts);
        EXPECT_EQ(FontRasterizer::installed(), &fonts);
    }
    EXPECT_EQ(FontRasterizer::installed(), nullptr);
}

}  // namespace
}  // namespace platform
