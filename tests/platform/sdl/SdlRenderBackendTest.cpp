/*
 * Tests the SDL render backend against a real 64x48 window by drawing rectangles and reading
 * single pixels back. The fixture makes a window, borrows its backend, and offers rect to draw and
 * pixel to read. Colours go into rect premultiplied and come out of pixel straight, which is why
 * inputs and expected values differ for translucent cases. Drawing goes to the current target, so
 * tests that draw into a texture switch back to target 0, the window, before they show it.
 */
#include <SDL2/SDL.h>
#include <gtest/gtest.h>
#include <malloc.h>
#if defined(__SANITIZE_ADDRESS__)
// The sanitizer's allocator, which serves every malloc of a sanitized program, counts here.
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();
#endif

#include <array>
#include <cstdint>
#include <vector>

#include "platform/display/Texture.h"
#include "platform/sdl/SdlWindow.h"

namespace platform {
namespace {

using Rgba = std::array<int, 4>;

class SdlRenderBackendTest : public ::testing::Test {
protected:
    void SetUp() override {
        window_ = SdlWindow::create({64, 48, true, "test"});
        ASSERT_NE(window_, nullptr);
        backend_ = &window_->backend();
    }

    Rgba pixel(int x, int y) {
        auto px = backend_->readPixels(x, y, 1, 1);
        // A failed read becomes -1s, which cannot pass for a colour: the tests expect an alpha of
        // 128 or 255, or else zeros at tolerance 0.
        if (px.size() != 4) return {-1, -1, -1, -1};
        return {px[0], px[1], px[2], px[3]};
    }

    // A rectangle of two triangles; colour premultiplied by the caller.
    void rect(GpuTextureId tex, float x0, float y0, float x1, float y1,
              std::array<std::uint8_t, 4> c, BlendMode mode = BlendMode::Normal, float u0 = 0,
              float v0 = 0, float u1 = 1, float v1 = 1) {
        Vertex v[4] = {{x0, y0, u0, v0, c[0], c[1], c[2], c[3]},
                       {x1, y0, u1, v0, c[0], c[1], c[2], c[3]},
                       {x0, y1, u0, v1, c[0], c[1], c[2], c[3]},
                       {x1, y1, u1, v1, c[0], c[1], c[2], c[3]}};
        // The corners are numbered top-left, top-right, bottom-left, bottom-right, and the two
        // triangles share the diagonal from 1 to 2.
        int idx[6] = {0, 1, 2, 1, 3, 2};
        backend_->drawTriangles(tex, v, 4, idx, 6, mode);
    }

    static void expectNear(Rgba actual, Rgba expected, int tolerance = 2) {
        for (int i = 0; i < 4; ++i) {
            EXPECT_NEAR(actual[i], expected[i], tolerance)
                << "component " << i << " of (" << actual[0] << "," << actual[1] << "," << actual[2]
                << "," << actual[3] << ")";
        }
    }

    std::unique_ptr<SdlWindow> window_;
    // Owned by window_, so it is valid until the window is reset.
    SdlRenderBackend* backend_ = nullptr;
};

TEST_F(SdlRenderBackendTest, InstallsItselfAsTheRenderContextForTheWindowsLife) {
    EXPECT_EQ(RenderContext::backend(), backend_);
    EXPECT_EQ(backend_->outputWidth(), 64);
    EXPECT_EQ(backend_->outputHeight(), 48);
    // The backend goes with its window, so backend_ must not be used from here on.
    window_.reset();
    EXPECT_EQ(RenderContext::backend(), nullptr);
}

TEST_F(SdlRenderBackendTest, PlainTrianglesLandOnTheirPixelsOnly) {
    backend_->clear(0, 0, 1, 1);
    rect(0, 10, 10, 20, 20, {255, 0, 0, 255});
    expectNear(pixel(15, 15), {255, 0, 0, 255});
    // The top and left edges belong to the rectangle and the bottom and right ones do not: 10 is
    // red, while 9 and 20 keep the background.
    expectNear(pixel(10, 10), {255, 0, 0, 255});
    expectNear(pixel(20, 20), {0, 0, 255, 255});
    expectNear(pixel(9, 15), {0, 0, 255, 255});
}

TEST_F(SdlRenderBackendTest, BlendModesWorkOnPremultipliedColours) {
    struct Case {
        BlendMode mode;
        std::array<std::uint8_t, 4> src;  // premultiplied
        Rgba expected;                    // over a background of (100, 100, 100)
    };
    // Normal gives 128 + 100 * (1 - 128 / 255) = 178 for red and 50 for the other channels. Add
    // gives 100 + 100 = 200 for red, and Multiply gives 128 * 100 / 255 = 50 for green.
    const Case cases[] = {
        {BlendMode::Normal, {128, 0, 0, 128}, {178, 50, 50, 255}},
        {BlendMode::Auto, {128, 0, 0, 128}, {178, 50, 50, 255}},
        {BlendMode::Add, {100, 50, 0, 255}, {200, 150, 100, 255}},
        {BlendMode::Multiply, {255, 128, 0, 255}, {100, 50, 0, 255}},
        {BlendMode::None, {128, 0, 0, 128}, {128, 0, 0, 255}},  // replaces; the window is opaque
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.mode));
        // Cleared anew for each case, so that one mode's result is not the background of the next.
        backend_->clear(100 / 255.0f, 100 / 255.0f, 100 / 255.0f, 1);
        rect(0, 0, 0, 64, 48, c.src, c.mode);
        expectNear(pixel(30, 30), c.expected);
    }
}

TEST_F(SdlRenderBackendTest, TexturedGeometryWithCoordinatesOutsideTheTextureIsClampedNotRefused) {
    // A 2x1 texture: left texel green, right texel white (premultiplied, opaque).
    const std::uint8_t px[] = {0, 255, 0, 255, 255, 255, 255, 255};
    GpuTextureId tex = backend_->createTexture(2, 1, px, false);
    ASSERT_NE(tex, 0u);
    backend_->clear(0, 0, 0, 1);
    // u from -1 to 0.25 clamps to the green texel almost everywhere.
    rect(tex, 0, 0, 64, 48, {255, 255, 255, 255}, BlendMode::Normal, -1, -3, 0.25f, 4);
    // At x 8, u is about -0.83. Even at the quad's right edge u is 0.25, the centre of the green
    // texel, so filtering mixes in no white.
    expectNear(pixel(8, 20), {0, 255, 0, 255});
    backend_->destroyTexture(tex);
}

TEST_F(SdlRenderBackendTest, TranslucentRenderTargetContentDoesNotDarkenWhenDrawn) {
    GpuTextureId target = backend_->createTexture(32, 32, nullptr, true);
    ASSERT_NE(target, 0u);
    backend_->setTarget(target);
    rect(0, 0, 0, 32, 32, {128, 0, 0, 128});  // red at half alpha into a transparent target
    // The target holds red 128 at alpha 128, and reading divides the alpha out again: 128 * 255 /
    // 128 = 255.
    expectNear(pixel(5, 5), {255, 0, 0, 128});
    backend_->setTarget(0);
    backend_->clear(1, 1, 1, 1);
    rect(target, 0, 0, 32, 32, {255, 255, 255, 255});
    // Half red over white: (255, 127, 127); straight-alpha handling would give (191, 63, 63).
    expectNear(pixel(16, 16), {255, 127, 127, 255});
}

// Bytes the process's allocator has handed out and not had back (the software GL driver keeps
// textures there).
std::size_t allocatedBytes() {
#if defined(__SANITIZE_ADDRESS__)
    return __sanitizer_get_current_allocated_bytes();
#else
    // Large blocks may be mapped outside the heap. These count in hblkhd and not in uordblks, so a
    // texture of several MiB could be missed without the sum.
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
#endif
}

TEST_F(SdlRenderBackendTest, ADestroyedRenderTargetLeavesNothingBehindAndItsSizeStillDraws) {
    constexpr int kSide = 1024;  // 4 MiB of pixels
    constexpr std::size_t kBytes = std::size_t(kSide) * kSide * 4;
    auto drawInto = [this](GpuTextureId target, std::array<std::uint8_t, 4> colour) {
        backend_->setTarget(target);
        backend_->clear(0, 0, 0, 0);
        rect(0, 0, 0, kSide, kSide, colour);
        backend_->setTarget(0);
    };
    GpuTextureId first = backend_->createTexture(kSide, kSide, nullptr, true);
    ASSERT_NE(first, 0u);
    drawInto(first, {0, 0, 255, 255});
    pixel(0, 0);  // waits for the drawing
    // Taken while the target still exists, as the level that memory has to fall below.
    const std::size_t withTarget = allocatedBytes();
    backend_->destroyTexture(first);
    // The driver lets go of what it drew into at its next drawing.
    backend_->clear(0, 0, 0, 1);
    rect(0, 0, 0, 8, 8, {255, 0, 0, 255});
    pixel(0, 0);
    // At least half of the target's 4 MiB must have come back. The other half is slack for
    // whatever else was allocated in the meantime.
    EXPECT_LT(allocatedBytes() + kBytes / 2, withTarget);

    // Another target of that size is drawn into and shown as before.
    GpuTextureId second = backend_->createTexture(kSide, kSide, nullptr, true);
    ASSERT_NE(second, 0u);
    drawInto(second, {0, 255, 0, 255});
    backend_->clear(0, 0, 0, 1);
    // The coordinates end at 64 / 1024 and 48 / 1024, so that one texel falls on one window pixel.
    rect(second, 0, 0, 64, 48, {255, 255, 255, 255}, BlendMode::Normal, 0, 0, 64.0f / kSide,
         48.0f / kSide);
    expectNear(pixel(10, 10), {0, 255, 0, 255});
    backend_->destroyTexture(second);
}

TEST_F(SdlRenderBackendTest, ReadPixelsUndoesPremultiplication) {
    GpuTextureId target = backend_->createTexture(4, 4, nullptr, true);
    backend_->setTarget(target);
    backend_->clear(0.4f, 0.8f, 0.2f, 0.5f);
    // clear takes straight colour, as 0.4 * 255 = 102 shows. At half alpha it is stored as about
    // 51, and dividing by the alpha doubles a rounding error, hence the wider tolerance.
    expectNear(pixel(1, 1), {102, 204, 51, 128}, 3);
    backend_->clear(0, 0, 0, 0);
    // With zero alpha there is nothing to divide by, and the result must be exact zeros.
    expectNear(pixel(1, 1), {0, 0, 0, 0}, 0);
}

TEST_F(SdlRenderBackendTest, AContextResetStartsANewGenerationAndDropsItsTextures) {
    const std::uint8_t px[] = {255, 255, 255, 255};
    GpuTextureId tex = backend_->createTexture(1, 1, px, false);
    ASSERT_NE(backend_->sdlTexture(tex), nullptr);
    int before = backend_->contextGeneration();
    for (Uint32 type : {SDL_RENDER_TARGETS_RESET, SDL_RENDER_DEVICE_RESET}) {
        SDL_Event event{};
        event.type = type;
        SDL_PushEvent(&event);
    }
    // Nothing polls these events, so the backend has to notice them while they are being pushed,
    // as an SDL event watch does. Flushing keeps them from a later reader of the queue.
    SDL_FlushEvents(SDL_RENDER_TARGETS_RESET, SDL_RENDER_DEVICE_RESET);
    // Both kinds of reset count as a generation of their own, hence two.
    EXPECT_EQ(backend_->contextGeneration(), before + 2);
    EXPECT_EQ(backend_->sdlTexture(tex), nullptr);
    // Drawing or destroying a texture of the old generation is harmless.
    backend_->clear(0, 0, 0, 1);
    // The stale id must draw nothing. If it were treated as no texture, the rectangle would turn
    // the window white.
    rect(tex, 0, 0, 64, 48, {255, 255, 255, 255});
    expectNear(pixel(5, 5), {0, 0, 0, 255});
    backend_->destroyTexture(tex);
    // The old id is not handed out again, so whoever still holds it cannot end up with another
    // picture.
    EXPECT_NE(backend_->createTexture(1, 1, px, false), tex);
}

TEST(SdlWindowTest, WindowsCanBeMadeAgainAndTheirBackendsNeverShareIdsOrGenerations) {
    auto first = SdlWindow::create({32, 32, true, "a"});
    ASSERT_NE(first, nullptr);
    const std::uint8_t px[] = {255, 255, 255, 255};
    GpuTextureId a = first->backend().createTexture(1, 1, px, false);
    // Read out now, because resetting the window takes its backend along.
    int generation = first->backend().contextGeneration();
    first.reset();
    auto second = SdlWindow::create({32, 32, true, "b"});
    ASSERT_NE(second, nullptr);
    // Ids and generations differ across windows, one after the other. Otherwise an id kept from
    // the first window could name a texture of the second.
    EXPECT_NE(second->backend().createTexture(1, 1, px, false), a);
    EXPECT_NE(second->backend().contextGeneration(), generation);
}

}  // namespace
}  // namespace platform
