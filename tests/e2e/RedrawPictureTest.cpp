// The picture of a scripted play when only what changed is drawn, against the same frames drawn
// whole: the boot tap, the menu, the first scene with its intro line, the map picked up from the
// barrel (a message, the inventory bar opening), a walk into the cottage (a transition), and
// the animations that run meanwhile.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "core/GameEngine.h"
#include "platform/display/NativeOverlay.h"
#include "platform/display/Painter.h"
#include "platform/display/Stage.h"
#include "platform/display/StageRenderer.h"
#include "platform/runtime/Singleton.h"
#include "platform/sdl/SdlApp.h"
#include "platform/sdl/SdlRenderBackend.h"
#include "platform/sdl/SdlWindow.h"
#include "tests/support/GameStart.h"
#include "tests/support/Harness.h"

namespace {

struct Tap {
    int frame;
    double x, y;
};

// The first taps of the walkthrough (tests/e2e/walkthrough.txt).
const std::vector<Tap> kTaps = {{300, 256, 192}, {450, 256, 192}, {800, 436, 236},
                                {950, 82, 226},  {1100, 24, 318}, {1200, 24, 318}};
constexpr int kLastFrame = 1300;
constexpr int kEvery = 10;  // frames between two comparisons

// Where the window does not keep its picture through a present, the picture is kept in a
// target texture. Drawing into it and drawing straight into the window rasterise the same quads
// upside down to each other (the renderer draws into texture targets flipped), which moves the
// sampling of filtered textures at quad edges by a rounding: a few units of one channel, along
// the edges of text and art. Everything else must match exactly.
constexpr int kEdgeTolerance = 16;
constexpr double kEdgeShare = 0.005;  // of the window's pixels

struct Difference {
    std::size_t bytes = 0;
    int largest = 0;
    std::size_t first = 0;
};

Difference compare(const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b) {
    Difference d;
    for (std::size_t i = 0; i < a.size() && i < b.size(); ++i) {
        int delta = std::abs(int(a[i]) - int(b[i]));
        if (delta == 0) continue;
        if (d.bytes++ == 0) d.first = i / 4;
        d.largest = std::max(d.largest, delta);
    }
    return d;
}

class RedrawPictureTest : public ::testing::Test {
protected:
    void SetUp() override {
        harness = test_support::GameStart::harness();
        ASSERT_TRUE(harness->ok());
        wholeInTarget = std::make_unique<platform::StageRenderer>(&backend());
    }
    void TearDown() override {
        wholeInTarget.reset();
        harness.reset();
        platform::Singletons::resetForTests();
    }

    platform::SdlRenderBackend& backend() { return harness->app().window().backend(); }
    platform::Matrix base() {
        platform::StageFit f = harness->app().fit();
        return {f.scale, 0, 0, f.scale, f.offsetX, f.offsetY};
    }
    std::vector<std::uint8_t> window() {
        platform::SdlApp& app = harness->app();
        return backend().readPixels(0, 0, app.window().pixelWidth(), app.window().pixelHeight());
    }
    static void overlay(platform::Painter& painter) {
        painter.begin(platform::Matrix{});
        platform::NativeOverlay::instance().render(painter);
    }
    // The last frame's state drawn whole straight into the window, as with full redraws.
    std::vector<std::uint8_t> fullRedraw() {
        platform::Painter whole(&backend());
        whole.renderStage(harness->app().stage(), base());
        overlay(whole);
        whole.flush();
        return window();
    }
    // The same drawn whole into a target of its own, as the changed-part drawing keeps it.
    std::vector<std::uint8_t> wholeTarget() {
        wholeInTarget->invalidate();
        wholeInTarget->render(harness->app().stage(), base(), overlay);
        return window();
    }

    std::unique_ptr<test_support::Harness> harness;
    std::unique_ptr<platform::StageRenderer> wholeInTarget;
};

TEST_F(RedrawPictureTest, ChangedPartDrawingShowsTheSamePixelsAsFullRedraws) {
    platform::SdlApp& app = harness->app();
    ASSERT_FALSE(app.renderer().fullRedraw());
    const int w = app.window().pixelWidth(), h = app.window().pixelHeight();
    std::size_t nextTap = 0;
    int compared = 0, partialFrames = 0, skippedFrames = 0, largest = 0;
    for (int frame = 1; frame <= kLastFrame; ++frame) {
        if (nextTap < kTaps.size() && kTaps[nextTap].frame == frame) {
            harness->tap(kTaps[nextTap].x, kTaps[nextTap].y);
            ++nextTap;
        } else {
            harness->step(1);
        }
        const platform::StageRenderer::FrameStats& stats = app.renderer().stats();
        partialFrames += stats.drawn && !stats.whole;
        skippedFrames += !stats.drawn;
        if (frame % kEvery != 0) continue;
        SCOPED_TRACE("frame " + std::to_string(frame));
        std::vector<std::uint8_t> shown = app.capture();
        ASSERT_EQ(shown.size(), std::size_t(w) * h * 4);

        if (backend().windowKeepsPicture()) {
            // The picture is kept in the window itself: drawn the same way up as a full
            // redraw, so every pixel must match (and the window is left as it was).
            Difference exact = compare(shown, fullRedraw());
            ASSERT_EQ(exact.bytes, 0u) << "first at " << exact.first % w << "," << exact.first / w;
            ++compared;
            continue;
        }
        Difference exact = compare(shown, wholeTarget());
        ASSERT_EQ(exact.bytes, 0u) << "first at " << exact.first % w << "," << exact.first / w;

        Difference edges = compare(shown, fullRedraw());
        EXPECT_LE(edges.largest, kEdgeTolerance)
            << "first at " << edges.first % w << "," << edges.first / w;
        EXPECT_LE(double(edges.bytes), kEdgeShare * w * h);
        largest = std::max(largest, edges.largest);
        ++compared;
    }
    EXPECT_EQ(nextTap, kTaps.size());
    EXPECT_EQ(compared, kLastFrame / kEvery);
    // The play has frames of each kind: parts drawn again, and frames with nothing to draw.
    EXPECT_GT(partialFrames, 20);
    EXPECT_GT(skippedFrames, 20);
    RecordProperty("largest_edge_difference", largest);
}

}  // namespace
