/*
 * Lays out text fields with real font faces and reads their ink back from a fake render backend.
 * The fixture puts its backend and rasterizer into the global slots for the length of a test.
 * There, draw clears the backend to transparent and paints a field at a scale, after which inkBox
 * finds the lit rectangle. Layout results are in field units, while pixels are those units times
 * the scale.
 */
#include <gtest/gtest.h>

#include "platform/display/Painter.h"
#include "platform/display/TextField.h"
#include "platform/sdl/SdlFontRasterizer.h"
#include "tests/support/FakeRenderBackend.h"

namespace platform {
namespace {

// System text through the real faces, drawn by the recording backend's rasteriser.
class SdlFontTextFieldTest : public ::testing::Test {
protected:
    // The members are built before this body runs, so the global slots receive finished objects.
    SdlFontTextFieldTest() {
        RenderContext::setBackend(&gpu);
        FontRasterizer::install(&fonts);
    }
    // Clears the slots while the members still live, so that neither global is left pointing at a
    // destroyed object.
    ~SdlFontTextFieldTest() override {
        FontRasterizer::install(nullptr);
        RenderContext::setBackend(nullptr);
    }
    void draw(TextField& field, double scale) {
        gpu.clear(0, 0, 0, 0);
        painter.begin(Matrix{scale, 0, 0, scale, 0, 0});
        painter.drawObject(field);
        painter.flush();
    }
    // The window rectangle that holds every lit pixel: {x0, y0, x1, y1}, or all -1.
    std::array<int, 4> inkBox(int w, int h) {
        std::array<int, 4> box{-1, -1, -1, -1};
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                // Alpha under 128 is skipped, which keeps faint glyph edges out of the box.
                if (gpu.windowPixel(x, y)[3] < 128) continue;
                // The first lit pixel seeds the box. Without this, the minimum with -1 would pin
                // the top-left corner there.
                if (box[0] < 0) box = {x, y, x, y};
                box = {std::min(box[0], x), std::min(box[1], y), std::max(box[2], x),
                       std::max(box[3], y)};
            }
        }
        return box;
    }

    // Declared before painter, which is built with its address.
    testing_support::FakeRenderBackend gpu{400, 200};
    Painter painter{&gpu};
    SdlFontRasterizer fonts;
};

TEST_F(SdlFontTextFieldTest, DrawsCrispTextInsideItsBoxInItsColour) {
    TextField field(100, 50, "Ag", "_sans", 20, 0xFFFFFFCC);
    field.setX(10);
    field.setY(10);
    draw(field, 2);
    auto box = inkBox(400, 200);
    ASSERT_GE(box[0], 0);
    // Centred in the box (20..220 x 20..120 window pixels).
    EXPECT_GT(box[0], 20 + 40);
    EXPECT_LT(box[2], 220 - 40);
    EXPECT_GT(box[1], 20);
    EXPECT_LT(box[3], 120);
    int solid = 0;
    for (int y = box[1]; y <= box[3]; ++y) {
        for (int x = box[0]; x <= box[2]; ++x) {
            auto p = gpu.windowPixel(x, y);
            // Partly covered edge pixels are left out of the colour check. The low 24 bits of the
            // field's colour give 255, 255, 204; its top byte does not show in them.
            if (p[3] == 255) {
                ++solid;
                EXPECT_EQ(p[0], 255);
                EXPECT_EQ(p[1], 255);
                EXPECT_EQ(p[2], 204);
            }
        }
    }
    // With no solid pixels the colour checks above would pass by never running.
    EXPECT_GT(solid, 50);
}

TEST_F(SdlFontTextFieldTest, WrapsChineseBetweenCharactersWithTheFallbackFace) {
    TextField field(100, 150, "\u4E2D\u6587\u5B57\u7B26\u6D4B\u8BD5\u4E2D\u6587", "_sans", 20,
                    0xFFFFFF);
    draw(field, 2);
    // The bounds are in field units, untouched by the scale of 2. Eight characters of 20 units
    // need 160 and the text has no spaces, so the line must break between characters.
    Rect b = field.textBounds();
    EXPECT_LE(b.width, 100);
    EXPECT_GE(b.width, 80);   // four 20-unit characters a line
    EXPECT_GT(b.height, 40);  // two lines
    EXPECT_LT(b.height, 70);
    auto box = inkBox(400, 200);
    ASSERT_GE(box[0], 0);
    EXPECT_GT(box[3] - box[1], 60);  // ink on both lines (window pixels)
}

}  // namespace
}  // namespace platform
