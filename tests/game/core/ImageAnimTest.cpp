#include <gtest/gtest.h>

#include <climits>
#include <memory>

#include "common/GameUtils.h"
#include "core/ImageAnim.h"
#include "platform/display/Image.h"
#include "platform/display/Texture.h"

namespace {

std::shared_ptr<platform::Texture> texture() {
    return platform::Texture::fromPixels(4, 4, std::vector<std::uint8_t>(64, 255));
}

struct ImageAnimFixture : ::testing::Test {
    void SetUp() override {
        anim = std::make_shared<ImageAnim>();
        anim->init(texture());
    }
    // The cell the target image shows, from its top-left texture coordinate.
    int cellShown(const platform::Image& image, int columns, int rows) const {
        platform::Point uv = image.texCoords(0);
        int column = static_cast<int>(uv.x * columns + 1e-9);
        int row = static_cast<int>(uv.y * rows + 1e-9);
        return row * columns + column;
    }
    std::shared_ptr<ImageAnim> anim;
};

TEST_F(ImageAnimFixture, TouchMarkerCutAnimationRunsOneKeyFrameBehind) {
    anim->reset(texture(), {0, 0, 192, 32}, {32, 32});
    anim->addAnim("touch", {0, 1, 2, 3, 4, 5}, {2}, {1});
    int ends = 0;
    auto shown = [&]() -> int {
        // With cross-fade 0 the source image shows the picture; -1 when nothing is visible.
        if (anim->sourceImage()->alpha() <= 0 || !anim->sourceImage()->visible()) return -1;
        EXPECT_EQ(anim->targetImage()->alpha(), 0);
        return cellShown(*anim->sourceImage(), 6, 1);
    };
    anim->setAnim("touch", [&](ImageAnim&) { ++ends; });
    EXPECT_EQ(shown(), -1);
    for (int tick = 1; tick <= 10; ++tick) {
        anim->tick();
        EXPECT_EQ(shown(), (tick - 1) / 2) << "tick " << tick;
        EXPECT_EQ(ends, 0);
    }
    anim->tick();
    EXPECT_EQ(ends, 1);
    EXPECT_FALSE(anim->isActive());

    // Set again: the last target (cell 5) shows first, then cells 0 to 4; ends on tick 12.
    anim->setAnim("touch", [&](ImageAnim&) { ++ends; });
    std::vector<int> cells;
    for (int tick = 1; tick <= 12; ++tick) {
        cells.push_back(shown());
        anim->tick();
        if (tick < 12) {
            EXPECT_EQ(ends, 1) << "tick " << tick;
        }
    }
    EXPECT_EQ(ends, 2);
    EXPECT_EQ(cells, (std::vector<int>{5, 5, 0, 0, 1, 1, 2, 2, 3, 3, 4, 4}));
}

TEST_F(ImageAnimFixture, SingleKeyFrameFadesOutAndEndsOnce) {
    anim->reset(texture(), {0, 0, 64, 64}, {64, 64});
    anim->addAnim("on", {0}, {1}, {1}, 0, 1);
    anim->addAnim("fade", {0}, {15}, {0}, 1, 1);
    anim->setAnim("on");
    anim->tick();
    int ends = 0;
    anim->setAnim("fade", [&](ImageAnim&) { ++ends; });
    EXPECT_DOUBLE_EQ(anim->sourceImage()->alpha(), 1);
    EXPECT_DOUBLE_EQ(anim->targetImage()->alpha(), 0);
    double last = 1;
    for (int i = 1; i <= 15; ++i) {
        anim->tick();
        EXPECT_LT(anim->sourceImage()->alpha(), last);
        last = anim->sourceImage()->alpha();
    }
    EXPECT_DOUBLE_EQ(anim->sourceImage()->alpha(), 0);
    EXPECT_DOUBLE_EQ(anim->targetImage()->alpha(), 0);
    EXPECT_EQ(ends, 1);
    for (int i = 0; i < 5; ++i) anim->tick();
    EXPECT_EQ(ends, 1);
}

TEST_F(ImageAnimFixture, CrossFadeBlendsHalfwayAndKeyFrameListsRepeatTheirLastValue) {
    anim->reset(texture(), {0, 0, 128, 64}, {64, 64});
    // Cells 1,0,1,0 with durations 8,8,8: four key frames of 8 frames.
    anim->addAnim("blink", {1, 0, 1, 0}, {8, 8, 8}, {1}, 0, 1);
    anim->setAnim("blink");
    anim->tick();  // the first key frame after reset lasts one tick
    EXPECT_EQ(anim->frame(), 1);
    for (int i = 0; i < 4; ++i) anim->tick();
    // Halfway through key frame 1 (8 frames): both cells fully shown.
    EXPECT_DOUBLE_EQ(anim->sourceImage()->alpha(), 1);
    EXPECT_DOUBLE_EQ(anim->targetImage()->alpha(), 1);
    EXPECT_EQ(cellShown(*anim->sourceImage(), 2, 1), 1);
    EXPECT_EQ(cellShown(*anim->targetImage(), 2, 1), 0);
    for (int i = 0; i < 4; ++i) anim->tick();
    EXPECT_EQ(anim->frame(), 2);
    EXPECT_EQ(anim->targetRecord().duration, 8);
    // Loops 0 runs without end: many wraps later it is still active.
    for (int i = 0; i < 1000; ++i) anim->tick();
    EXPECT_TRUE(anim->isActive());
}

TEST_F(ImageAnimFixture, CellGridPaddingAndPlacement) {
    struct Case {
        platform::Rect sheet;
        platform::Point cell;
        double padding;
        int cellIndex;
        platform::Point topLeft;
        platform::Point bottomRight;
    };
    const Case cases[] = {
        // 176 wide with 88-wide cells: 2 columns; in a 2 x 2 grid cell 3 is column 1, row 1.
        {{0, 0, 176, 176}, {88, 88}, 0, 3, {0.5, 0.5}, {1, 1}},
        // x and y of the source rectangle never move the cell.
        {{0, 384, 128, 128}, {128, 128}, 0, 0, {0, 0}, {1, 1}},
        // Padding 1 with 64 x 64 cells: each cell less its outer texel ring.
        {{0, 0, 64, 64}, {64, 64}, 1, 0, {1.0 / 64, 1.0 / 64}, {63.0 / 64, 63.0 / 64}},
        // A zero cell size counts as one cell, never a division by zero.
        {{0, 0, 64, 64}, {0, 0}, 0, 0, {0, 0}, {1, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "cell " << c.cellIndex << " pad " << c.padding);
        anim->reset(texture(), c.sheet, c.cell, c.padding);
        anim->addAnim("a", {c.cellIndex}, {1}, {1}, 1, 1);
        anim->setAnim("a");
        platform::Point tl = anim->targetImage()->texCoords(0);
        platform::Point br = anim->targetImage()->texCoords(3);
        EXPECT_DOUBLE_EQ(tl.x, c.topLeft.x);
        EXPECT_DOUBLE_EQ(tl.y, c.topLeft.y);
        EXPECT_DOUBLE_EQ(br.x, c.bottomRight.x);
        EXPECT_DOUBLE_EQ(br.y, c.bottomRight.y);
    }
    anim->reset(texture(), {0, 0, 64, 64}, {64, 64}, 1);
    EXPECT_DOUBLE_EQ(anim->targetImage()->localRect().width, 62);
    EXPECT_DOUBLE_EQ(anim->targetImage()->localRect().height, 62);
    EXPECT_DOUBLE_EQ(anim->x(), 1);
    GameUtils::setProperty(*anim, "scale", "2");
    EXPECT_DOUBLE_EQ(anim->x(), 2);
    EXPECT_DOUBLE_EQ(anim->scaleY(), 2);
}

TEST_F(ImageAnimFixture, UnknownLabelsAndFramesWithoutAnimChangeNothing) {
    anim->reset(texture(), {0, 0, 64, 64}, {32, 32});
    anim->setFrame(3);  // no anim yet: nothing to enter
    EXPECT_EQ(anim->frame(), -1);
    EXPECT_FALSE(anim->isActive());
    anim->addAnim("run", {0, 1}, {4}, {1}, 0, 1);
    int ends = 0;
    anim->setAnim("run", [&](ImageAnim&) { ++ends; });
    anim->setAnim("missing");
    EXPECT_EQ(anim->anim(), "run");
    GameUtils::setProperty(*anim, "anim", "missing");
    EXPECT_EQ(anim->anim(), "run");
    anim->setFrame(1);
    auto target = anim->targetRecord();
    anim->setFrame(1);  // the current index: nothing changes
    EXPECT_EQ(anim->targetRecord().cell, target.cell);
    EXPECT_EQ(anim->sourceRecord().cell, 0);
    GameUtils::setProperty(*anim, "rotationAng", "90");
    EXPECT_NEAR(anim->rotation(), 1.5707963, 1e-6);
}

}  // namespace
