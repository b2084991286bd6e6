/*
 * Exercises the overlay's pointer handling, drawing and tweening against a fake render backend of
 * 64 by 64 pixels. Tests add objects to the one NativeOverlay instance. They then either send
 * touch phases and deliver the queued events, or render with a Painter and read back vertices and
 * pixels. Because that instance is shared, the fixture resets the singletons after each test, so
 * that no children carry over.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/display/NativeBitmap.h"
#include "platform/display/NativeOverlay.h"
#include "platform/display/NativeTextBox.h"
#include "platform/display/Painter.h"
#include "platform/runtime/Singleton.h"
#include "platform/tween/Tween.h"
#include "platform/tween/TweenRunner.h"
#include "tests/support/FakeFontRasterizer.h"
#include "tests/support/FakeRenderBackend.h"

namespace {

using namespace platform;

class NativeOverlayTest : public ::testing::Test {
protected:
    NativeOverlayTest() { RenderContext::setBackend(&gpu); }
    ~NativeOverlayTest() override {
        // Reset while the backend is still installed, because objects left in the overlay may hold
        // textures.
        platform::Singletons::resetForTests();
        RenderContext::setBackend(nullptr);
    }
    // A panel like a framed dialog: a red frame, a white inside, a text box that ignores the
    // pointer, placed at (px, py).
    std::shared_ptr<NativeObject> addPanel(double px, double py) {
        auto panel = std::make_shared<NativeObject>();
        auto frame = std::make_shared<NativeObject>();
        frame->fillRect({0, 0, 40, 40}, 0xFF0000);
        // Inset by 2 on each side, which leaves a red edge 2 pixels wide.
        frame->fillRect({2, 2, 36, 36}, 0xFFFFFF);
        auto text = std::make_shared<NativeTextBox>(40, 10);
        text->setMouseEnabled(false);
        text->setY(15);
        panel->addChild(frame);
        panel->addChild(text);
        panel->setX(px);
        panel->setY(py);
        overlay().addChild(panel);
        return panel;
    }
    NativeOverlay& overlay() { return NativeOverlay::instance(); }

    testing_support::FakeRenderBackend gpu{64, 64};
};

TEST_F(NativeOverlayTest, InteractiveNodesTakeThePointerAndClickOnRelease) {
    auto panel = addPanel(10, 10);
    int clicks = 0;
    panel->addEventListener(NativeObject::kClick,
                            EventHandler(panel.get(), 1, [&](Event&) { ++clicks; }));

    EXPECT_FALSE(overlay().pointer(TouchPhase::Began, 5, 5));  // outside: for the stage
    EXPECT_FALSE(overlay().pointer(TouchPhase::Ended, 5, 5));

    // The panel covers 10 to 50 both ways. This point is (20, 20) inside it, within the text box's
    // rows 15 to 25, so the press has to fall through to the frame.
    EXPECT_TRUE(overlay().pointer(TouchPhase::Began, 30, 30));  // through the text box
    EXPECT_TRUE(overlay().pointer(TouchPhase::Moved, 35, 30));
    EXPECT_TRUE(overlay().pointer(TouchPhase::Ended, 35, 30));
    EXPECT_EQ(clicks, 0);  // delivered with the frame
    overlay().deliverQueued();
    EXPECT_EQ(clicks, 1);

    // Released elsewhere: taken (the stage never saw the press) but no click.
    EXPECT_TRUE(overlay().pointer(TouchPhase::Began, 30, 30));
    // Whoever took the press also takes the release, even at a point outside the panel.
    EXPECT_TRUE(overlay().pointer(TouchPhase::Ended, 2, 2));
    overlay().deliverQueued();
    EXPECT_EQ(clicks, 1);

    // A hidden panel no longer takes a press at the point that worked before.
    panel->setVisible(false);
    EXPECT_FALSE(overlay().pointer(TouchPhase::Began, 30, 30));
}

TEST_F(NativeOverlayTest, BitmapsLetThePointerThrough) {
    auto splash = std::make_shared<NativeBitmap>(
        Texture::fromPixels(4, 4, std::vector<std::uint8_t>(64, 255)));
    // 4 pixels at scale 16 cover the whole 64 by 64 window, so the point tested below does lie on
    // the bitmap.
    splash->setScaleX(16);
    splash->setScaleY(16);
    overlay().addChild(splash);
    EXPECT_FALSE(overlay().pointer(TouchPhase::Began, 20, 20));
}

TEST_F(NativeOverlayTest, DrawsInWindowPixelsWithScaleAndAlpha) {
    auto splash = std::make_shared<NativeBitmap>(
        Texture::fromPixels(2, 2, std::vector<std::uint8_t>(16, 255)));
    splash->setScaleX(4);
    splash->setScaleY(4);
    splash->setX(-2);
    splash->setY(10);
    splash->setAlpha(0.5);
    overlay().addChild(splash);
    Painter painter(&gpu);
    gpu.clear(0, 0, 0, 1);
    overlay().render(painter);
    ASSERT_EQ(gpu.calls.size(), 1u);
    // The picture is 2 x 4 = 8 pixels wide from x = -2, so it ends at 6; downwards it runs from 10
    // to 18. Vertex 0 is the top left corner and vertex 3 the bottom right.
    const auto& v = gpu.calls[0].vertices;
    EXPECT_FLOAT_EQ(v[0].x, -2);
    EXPECT_FLOAT_EQ(v[0].y, 10);
    EXPECT_FLOAT_EQ(v[3].x, 6);
    EXPECT_FLOAT_EQ(v[3].y, 18);
    // White at alpha 0.5 over black gives about 128. Column 7 lies just past the right edge and
    // stays black.
    EXPECT_NEAR(gpu.windowPixel(1, 12)[0], 128, 1);
    EXPECT_EQ(gpu.windowPixel(7, 12)[0], 0);
}

TEST_F(NativeOverlayTest, TextBoxDrawsCentredTextInsideItsBorder) {
    testing_support::FakeFontRasterizer fonts;
    FontRasterizer::install(&fonts);
    auto box = std::make_shared<NativeTextBox>(40, 20);
    box->setText("AB");  // two blocks, 8 pixels wide together, centred: x 16..24
    box->setSize(8);
    box->setCentered(true);
    box->setBorder(true);
    box->setColor(0x000000);
    overlay().addChild(box);
    Painter painter(&gpu);
    // Cleared to white, so that the black border and text stand out.
    gpu.clear(1, 1, 1, 1);
    overlay().render(painter);
    // The rasterizer is a local variable, so it is uninstalled before the test can end.
    FontRasterizer::install(nullptr);
    EXPECT_EQ(gpu.windowPixel(0, 10)[0], 0);   // left border
    EXPECT_EQ(gpu.windowPixel(39, 10)[0], 0);  // right border
    EXPECT_EQ(gpu.windowPixel(40, 10)[0], 255);
    EXPECT_EQ(gpu.windowPixel(5, 3)[0], 255);  // no text there
    int dark = 0;
    // Counts dark pixels along one text row, leaving out the border columns 0 and 39; the two
    // blocks must give exactly 8.
    for (int x = 1; x < 39; ++x) dark += gpu.windowPixel(x, 3)[0] < 128;
    EXPECT_EQ(dark, 8);
    EXPECT_LT(gpu.windowPixel(20, 3)[0], 128);
}

TEST_F(NativeOverlayTest, TweensDriveOverlayProperties) {
    auto panel = addPanel(0, 64);
    auto slide = Tween::create(panel, 10, "Linear.easeNone");
    slide->animate("y", 0).animate("alpha", 0.5);
    TweenRunner::main().add(slide);
    // Ten frames complete a tween of length 10, taking y from 64 to 0, so the end values are
    // compared exactly.
    for (int i = 0; i < 10; ++i) TweenRunner::main().advanceFrame();
    EXPECT_DOUBLE_EQ(panel->y(), 0);
    EXPECT_DOUBLE_EQ(panel->alpha(), 0.5);
}
}  // namespace
