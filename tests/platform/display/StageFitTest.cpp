/*
 * Checks how a 512 x 384 stage is fitted to a window: the larger of the two side ratios becomes
 * the scale, the stage is centred and whatever sticks out is cut. Window and stage points must
 * convert back and forth without loss.
 */
#include <gtest/gtest.h>

#include "platform/display/StageFit.h"

namespace {

using platform::Point;
using platform::StageFit;

TEST(StageFitTest, ScalesToCoverCentresAndCrops) {
    struct Case {
        double w, h, scale, offsetX, offsetY;
    };
    // For 1024 x 600 the ratios are 2 and 1.5625, so the scale is 2. The stage is then 768 pixels
    // high, which puts its top at (600 - 768) / 2 = -84.
    const Case cases[] = {
        {1024, 600, 2, 0, -84},  // 42 units cut at the top and the bottom
        {1024, 768, 2, 0, 0},
        {2560, 1600, 5, 0, -160},
        {600, 1024, 1024.0 / 384, (600 - 512 * (1024.0 / 384)) / 2, 0},  // portrait: sides cut
        {512, 384, 1, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.w << "x" << c.h);
        StageFit fit = StageFit::compute(c.w, c.h);
        EXPECT_DOUBLE_EQ(fit.scale, c.scale);
        EXPECT_DOUBLE_EQ(fit.offsetX, c.offsetX);
        EXPECT_DOUBLE_EQ(fit.offsetY, c.offsetY);
        // The stage covers the window: the window's corners are inside the stage.
        Point topLeft = fit.toStage({0, 0});
        Point bottomRight = fit.toStage({c.w, c.h});
        EXPECT_GE(topLeft.x, -1e-9);
        EXPECT_GE(topLeft.y, -1e-9);
        EXPECT_LE(bottomRight.x, 512 + 1e-9);
        EXPECT_LE(bottomRight.y, 384 + 1e-9);
        for (Point corner : {Point{0, 0}, Point{512, 0}, Point{0, 384}, Point{512, 384}}) {
            Point back = fit.toStage(fit.toWindow(corner));
            EXPECT_NEAR(back.x, corner.x, 1e-9);
            EXPECT_NEAR(back.y, corner.y, 1e-9);
        }
    }
}

// A width of zero or less falls back to scale 1, whatever the height is.
TEST(StageFitTest, NoWindowGivesIdentity) {
    for (double w : {0.0, -5.0}) {
        StageFit fit = StageFit::compute(w, 600);
        EXPECT_EQ(fit.scale, 1);
        EXPECT_EQ(fit.offsetX, 0);
    }
}

}  // namespace
