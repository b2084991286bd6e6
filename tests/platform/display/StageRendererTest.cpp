/*
 * Checks that drawing only what changed leaves the same pixels as drawing the whole stage, and
 * that a frame without changes costs no draw call and no present. Each test changes one shared
 * stage, runs frame() and then looks at the recorded calls, the renderer's statistics or the
 * window's pixels. The reference picture comes from a separate Painter that draws over the same
 * window. The suite runs twice, because the kept picture lives in the window in one run and in a
 * target texture in the other.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/display/Image.h"
#include "platform/display/Painter.h"
#include "platform/display/Quad.h"
#include "platform/display/RenderTexture.h"
#include "platform/display/Stage.h"
#include "platform/display/StageRenderer.h"
#include "tests/support/FakeRenderBackend.h"

namespace {

using namespace platform;
using testing_support::FakeRenderBackend;

std::shared_ptr<Texture> solid(std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a,
                               int size = 4) {
    std::vector<std::uint8_t> px;
    for (int i = 0; i < size * size; ++i) px.insert(px.end(), {r, g, b, a});
    return Texture::fromPixels(size, size, px);
}

// Run with the picture kept in a target texture, and kept in a window that keeps its pixels.
class StageRendererTest : public ::testing::TestWithParam<bool> {
protected:
    // The members are built before this body runs, so the renderer and the stage already exist
    // when the backend is registered.
    StageRendererTest() {
        gpu.keepsPicture = GetParam();
        RenderContext::setBackend(&gpu);
    }
    // This body runs before the members are destroyed, so the global pointer is cleared while gpu
    // still exists.
    ~StageRendererTest() override { RenderContext::setBackend(nullptr); }

    // A frame as the window shows it.
    bool frame() {
        // Clearing first makes the recorded calls belong to this frame alone. Present follows only
        // a frame that was drawn, so presentCount counts drawn frames.
        gpu.calls.clear();
        bool drawn = renderer.render(*stage, base, {});
        if (drawn) gpu.present();
        return drawn;
    }
    std::vector<std::uint8_t> window() { return gpu.readPixels(0, 0, 64, 64); }
    // The same state drawn whole straight into the window, as with full redraws.
    std::vector<std::uint8_t> drawnWhole() {
        // This draws behind the renderer's back. The calls it adds stay in gpu.calls until the
        // next frame() clears them.
        Painter whole(&gpu);
        whole.renderStage(*stage, base);
        return window();
    }
    // The picture after a frame, and the same state drawn whole, must be the same pixels.
    void expectSameAsWhole(const std::string& step) {
        SCOPED_TRACE(step);
        frame();
        renderer.showAgain();
        // The shown pixels must be copied out before drawnWhole(), which draws over the same
        // window.
        std::vector<std::uint8_t> shown = window();
        std::vector<std::uint8_t> whole = drawnWhole();
        ASSERT_EQ(shown.size(), whole.size());
        int differing = 0;
        // Counting gives one failure per step instead of one for each of up to 16384 differing
        // bytes (64 x 64 pixels of 4 bytes).
        for (std::size_t i = 0; i < shown.size(); ++i) differing += shown[i] != whole[i];
        EXPECT_EQ(differing, 0);
    }
    std::shared_ptr<Image> add(const std::shared_ptr<Texture>& t, double x, double y) {
        auto image = std::make_shared<Image>(t);
        image->setX(x);
        image->setY(y);
        stage->addChild(image);
        return image;
    }
    // Counts calls, not quads: several quads batched on one root texture count once.
    int callsWith(GpuTextureId texture) const {
        int n = 0;
        for (const auto& c : gpu.calls) n += c.texture == texture;
        return n;
    }

    // gpu has to stay declared before the renderer, which keeps the order of construction and
    // destruction right for the pointer passed to it.
    FakeRenderBackend gpu{64, 64};
    StageRenderer renderer{&gpu};
    std::shared_ptr<Stage> stage = std::make_shared<Stage>(64, 64);
    Matrix base{};
};

TEST_P(StageRendererTest, AFrameInWhichNothingChangedDrawsAndPresentsNothing) {
    add(solid(255, 0, 0, 255), 4, 4);
    EXPECT_TRUE(frame());
    EXPECT_TRUE(renderer.stats().whole);
    EXPECT_EQ(gpu.presentCount, 1);
    for (int i = 0; i < 3; ++i) {
        EXPECT_FALSE(frame());
        EXPECT_TRUE(gpu.calls.empty());
    }
    EXPECT_EQ(gpu.presentCount, 1);
    // Setting a property to the value it has changes nothing either.
    stage->getChildAt(0)->setX(4);
    EXPECT_FALSE(frame());
}

TEST_P(StageRendererTest, OnlyTheChangedRectanglesAreDrawnAgainAndThePictureIsTheSame) {
    stage->setColor(0x203040);
    // This half-transparent image covers the whole window, so every redrawn rectangle must start
    // again from the stage colour. Blending over the old pixels instead would show up in the
    // comparison.
    auto back = add(solid(0, 0, 255, 255, 64), 0, 0);
    back->setAlpha(0.5);
    auto red = add(solid(255, 0, 0, 200), 4, 4);
    auto green = add(solid(0, 255, 0, 128), 6, 6);
    auto quad = std::make_shared<Quad>(6, 6, 0xFFFF00);
    quad->setX(40);
    quad->setY(40);
    quad->setBlendMode(BlendMode::Add);
    stage->addChild(quad);
    auto canvas = RenderTexture::create(8, 8);
    auto shown = add(canvas, 50, 10);
    expectSameAsWhole("first frame");

    red->setX(20);
    expectSameAsWhole("moved");
    EXPECT_FALSE(renderer.stats().whole);
    EXPECT_GT(renderer.stats().rects, 0);
    // The move from x 4 to x 20 touches two places of 4 x 4, which is 32 of the window's 4096
    // pixels, so the limit of half the window leaves ample room.
    EXPECT_LT(renderer.stats().pixels, 64 * 64 / 2);
    // Drawn in the window, or in the target and then shown in the window with one last call.
    red->setX(21);
    ASSERT_TRUE(frame());
    for (std::size_t i = 0; i < gpu.calls.size(); ++i) {
        EXPECT_EQ(gpu.calls[i].target == 0, GetParam() || i + 1 == gpu.calls.size()) << i;
    }

    green->setAlpha(0.25);
    expectSameAsWhole("faded");
    stage->setChildIndex(green.get(), 1);  // now under red's old place, over the back
    expectSameAsWhole("green under red");
    red->setX(6);
    expectSameAsWhole("red back over green");
    // Nothing moves here. Only the stacking of two translucent images changes, and it shows where
    // they overlap, at x 6 to 10 and y 6 to 8.
    stage->setChildIndex(red.get(), 1);
    expectSameAsWhole("order swapped in place");
    quad->setVertexColor(3, 0x00FFFF);
    expectSameAsWhole("a corner's colour");
    quad->setRotation(0.3);
    expectSameAsWhole("turned");
    green->setVisible(false);
    expectSameAsWhole("hidden");
    red->removeFromParent();
    expectSameAsWhole("removed");
    stage->addChildAt(red, 2);
    expectSameAsWhole("added again");
    // No property of a stage object is set here. The image keeps its texture and place while the
    // pixels in that texture change, and the renderer still has to notice.
    canvas->draw(*std::make_shared<Quad>(4, 4, 0xFF00FF));
    expectSameAsWhole("render texture drawn into");
    EXPECT_FALSE(renderer.stats().whole);
    shown->setTexture(solid(10, 200, 10, 255));
    expectSameAsWhole("another texture");
    stage->setColor(0x000000);
    expectSameAsWhole("stage colour");
    EXPECT_TRUE(renderer.stats().whole);
}

TEST_P(StageRendererTest, WhatCannotBeSeenNeverReachesTheBackend) {
    add(solid(255, 255, 255, 255), 10, 10);
    auto hidden = add(solid(255, 0, 0, 255), 10, 10);
    hidden->setVisible(false);
    auto clear = add(solid(0, 255, 0, 255), 10, 10);
    clear->setAlpha(0);
    auto outside = add(solid(0, 0, 255, 255), 70, 10);
    // Every object has a texture of its own, so the id in a call tells which object was sent.
    auto outsideTexture = outside->texture()->root()->gpuId();
    auto clearTexture = clear->texture()->root()->gpuId();
    auto hiddenTexture = hidden->texture()->root()->gpuId();
    ASSERT_TRUE(frame());
    EXPECT_EQ(callsWith(outsideTexture) + callsWith(clearTexture) + callsWith(hiddenTexture), 0);
    // Moving what is outside within the outside changes no pixel.
    outside->setX(100);
    EXPECT_FALSE(frame());
    // A change of one quad does not send another that lies wholly away from it.
    auto far = add(solid(9, 9, 9, 255), 50, 50);
    ASSERT_TRUE(frame());
    // The white image at 10 to 14 is far from the new one at 50 to 54, so it is not drawn again.
    // The call that shows a target texture in the window is not counted as a quad.
    EXPECT_EQ(renderer.stats().quads, 1);
    EXPECT_EQ(callsWith(far->texture()->root()->gpuId()), 1);
}

TEST_P(StageRendererTest, MostOfTheWindowChangedDrawsItWhole) {
    auto back = add(solid(0, 0, 255, 255, 64), 0, 0);
    ASSERT_TRUE(frame());
    // A shift by one unit changes the old and the new place of a 64 x 64 image, which together
    // cover the window, so no rectangles are used.
    back->setX(1);
    ASSERT_TRUE(frame());
    EXPECT_TRUE(renderer.stats().whole);
    EXPECT_EQ(renderer.stats().rects, 0);
}

TEST_P(StageRendererTest, ALostContextOrAnInvalidationDrawsTheWholePictureAgain) {
    add(solid(255, 0, 0, 255), 4, 4);
    ASSERT_TRUE(frame());
    renderer.invalidate();
    ASSERT_TRUE(frame());
    EXPECT_TRUE(renderer.stats().whole);
    EXPECT_FALSE(frame());
    gpu.loseContext();
    ASSERT_TRUE(frame());
    EXPECT_TRUE(renderer.stats().whole);
    // The pixel lies inside the red square at 4 to 8, so the image's texture must have come back
    // as well, not just the picture.
    EXPECT_EQ(gpu.windowPixel(5, 5), (std::array<int, 4>{255, 0, 0, 255}));
}

TEST_P(StageRendererTest, FullRedrawsDrawAndPresentEveryFrameStraightIntoTheWindow) {
    add(solid(255, 0, 0, 255), 4, 4);
    renderer.setFullRedraw(true);
    // Nothing changes between these frames, yet each must be drawn and presented, unlike in the
    // default mode.
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(frame());
        ASSERT_FALSE(gpu.calls.empty());
        EXPECT_EQ(gpu.calls.back().target, 0u);
    }
    EXPECT_EQ(gpu.presentCount, 3);
    EXPECT_EQ(gpu.windowPixel(5, 5), (std::array<int, 4>{255, 0, 0, 255}));
}

// The parameter becomes keepsPicture, and the names tell the two runs apart in the test output.
INSTANTIATE_TEST_SUITE_P(KeptPicture, StageRendererTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return info.param ? "InTheWindow" : "InATarget";
                         });

}  // namespace
