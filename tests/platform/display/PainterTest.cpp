#include <gtest/gtest.h>

#include <limits>
#include <vector>

#include "platform/display/Image.h"
#include "platform/display/Painter.h"
#include "platform/display/RenderTexture.h"
#include "platform/display/Stage.h"
#include "platform/display/StageFit.h"
#include "tests/support/FakeRenderBackend.h"

namespace {

using namespace platform;
using testing_support::FakeRenderBackend;

// A texture of one straight colour per pixel, given as 0xRRGGBBAA.
std::shared_ptr<Texture> texture(int w, int h, std::vector<std::uint32_t> rgba, double scale = 1,
                                 bool repeat = false) {
    std::vector<std::uint8_t> px;
    for (std::uint32_t c : rgba) {
        px.insert(px.end(), {std::uint8_t(c >> 24), std::uint8_t(c >> 16), std::uint8_t(c >> 8),
                             std::uint8_t(c)});
    }
    return Texture::fromPixels(w, h, px, scale, repeat);
}

std::shared_ptr<Texture> solid(std::uint32_t rgba, int size = 4) {
    return texture(size, size, std::vector<std::uint32_t>(std::size_t(size) * size, rgba));
}

class PainterTest : public ::testing::Test {
protected:
    PainterTest() { RenderContext::setBackend(&gpu); }
    ~PainterTest() override { RenderContext::setBackend(nullptr); }

    void render(const Matrix& base = {}) {
        gpu.calls.clear();
        painter.renderStage(*stage, base);
    }
    std::shared_ptr<Image> addImage(const std::shared_ptr<Texture>& t, double x = 0, double y = 0) {
        auto image = std::make_shared<Image>(t);
        image->setX(x);
        image->setY(y);
        stage->addChild(image);
        return image;
    }
    std::array<int, 4> pixel(int x, int y) { return gpu.windowPixel(x, y); }

    FakeRenderBackend gpu{64, 64};
    Painter painter{&gpu};
    std::shared_ptr<Stage> stage = std::make_shared<Stage>(64, 64);
};

using Rgba = std::array<int, 4>;

TEST_F(PainterTest, BatchesConsecutiveQuadsOfOneTextureRootAndBlendMode) {
    auto atlasA = solid(0xFF0000FF, 8);
    auto atlasB = solid(0x00FF00FF, 8);
    auto a1 = Texture::fromRegion(atlasA, {0, 0, 4, 4});
    auto a2 = Texture::fromRegion(atlasA, {4, 4, 4, 4});
    auto group = std::make_shared<Sprite>();
    stage->addChild(group);
    for (int i = 0; i < 100; ++i) {
        auto img = std::make_shared<Image>(i % 2 ? a1 : a2);
        img->setRotation(i * 0.1);
        img->setAlpha(0.5 + (i % 5) * 0.1);
        group->addChild(img);
    }
    render();
    ASSERT_EQ(gpu.calls.size(), 1u);  // two sub-textures of one root, nested in a sprite
    EXPECT_EQ(gpu.calls[0].vertices.size(), 400u);
    EXPECT_EQ(gpu.calls[0].indices.size(), 600u);
    EXPECT_EQ(painter.drawCallCount(), 1);

    // Another root, plain colour and another blend mode each start a new call.
    addImage(atlasB);
    addImage(a1);
    stage->addChild(std::make_shared<Quad>(4, 4));
    addImage(a1)->setBlendMode(BlendMode::Add);
    addImage(a1)->setBlendMode(BlendMode::Add);
    render();
    ASSERT_EQ(gpu.calls.size(), 5u);
    EXPECT_EQ(gpu.calls[1].texture, atlasB->root()->gpuId());
    EXPECT_EQ(gpu.calls[3].texture, 0u);
    EXPECT_EQ(gpu.calls[4].mode, BlendMode::Add);
    EXPECT_EQ(gpu.calls[4].vertices.size(), 8u);
}

TEST_F(PainterTest, VerticesAreInWindowPixelsOfTheFittedStage) {
    auto full = std::make_shared<Stage>();
    StageFit fit = StageFit::compute(1024, 600);
    auto img = std::make_shared<Image>(solid(0xFFFFFFFF));  // 4 x 4 units
    img->setX(10);
    img->setY(20);
    full->addChild(img);
    painter.renderStage(*full, Matrix{fit.scale, 0, 0, fit.scale, fit.offsetX, fit.offsetY});
    ASSERT_EQ(gpu.calls.size(), 1u);
    const auto& v = gpu.calls[0].vertices;
    EXPECT_FLOAT_EQ(v[0].x, 20);
    EXPECT_FLOAT_EQ(v[0].y, 40 - 84);
    EXPECT_FLOAT_EQ(v[3].x, 28);
    EXPECT_FLOAT_EQ(v[3].y, 48 - 84);
}

TEST_F(PainterTest, AlphaMultipliesDownTheTreeIntoPremultipliedColours) {
    auto group = std::make_shared<Sprite>();
    group->setAlpha(0.5);
    stage->addChild(group);
    auto quad = std::make_shared<Quad>(8, 8, 0xFF8000);
    quad->setVertexAlpha(3, 0.5);
    group->addChild(quad);
    render();
    ASSERT_EQ(gpu.calls.size(), 1u);
    const auto& v = gpu.calls[0].vertices;
    EXPECT_EQ((Rgba{v[0].r, v[0].g, v[0].b, v[0].a}), (Rgba{128, 64, 0, 128}));
    EXPECT_EQ((Rgba{v[3].r, v[3].g, v[3].b, v[3].a}), (Rgba{64, 32, 0, 64}));
    // On black: straight colour comes back, at the covered share.
    EXPECT_EQ(pixel(1, 1), (Rgba{128, 64, 0, 255}));
}

TEST_F(PainterTest, HiddenTransparentAndNonFiniteObjectsAreNotDrawn) {
    auto t = solid(0xFFFFFFFF);
    addImage(t)->setVisible(false);
    addImage(t)->setAlpha(0);
    addImage(t)->setX(std::numeric_limits<double>::quiet_NaN());
    addImage(t)->setScaleX(std::numeric_limits<double>::infinity());
    render();
    EXPECT_TRUE(gpu.calls.empty());
    EXPECT_EQ(pixel(1, 1), (Rgba{0, 0, 0, 255}));
}

TEST_F(PainterTest, TextureCoordinatesAreClampedForATextureThatDoesNotRepeat) {
    auto atlas = texture(2, 1, {0xFF0000FF, 0x0000FFFF});
    auto img = addImage(Texture::fromRegion(atlas, {1, 0, 1, 1}));
    img->setTexCoords(0, {-1, -1});
    img->setTexCoords(3, {3, 2});
    render();
    ASSERT_EQ(gpu.calls.size(), 1u);
    for (const Vertex& v : gpu.calls[0].vertices) {
        EXPECT_GE(v.u, 0.5f);  // never leaves the sub-texture
        EXPECT_LE(v.u, 1.0f);
        EXPECT_GE(v.v, 0.0f);
        EXPECT_LE(v.v, 1.0f);
    }
}

TEST_F(PainterTest, RepeatingTextureIsDrawnAsTiles) {
    // A 2 x 1 texture (red, blue) over a 16 x 4 image, repeated twice across and down.
    auto t = texture(2, 1, {0xFF0000FF, 0x0000FFFF}, 1, true);
    auto img = addImage(t);
    img->setWidth(16);
    img->setHeight(4);
    img->setTexCoords(1, {2, 0});
    img->setTexCoords(2, {0, 2});
    img->setTexCoords(3, {2, 2});
    render();
    ASSERT_EQ(gpu.calls.size(), 1u);
    EXPECT_EQ(gpu.calls[0].vertices.size(), 16u);  // four tiles
    for (const Vertex& v : gpu.calls[0].vertices) {
        EXPECT_GE(v.u, 0.0f);
        EXPECT_LE(v.u, 1.0f);
    }
    // Each tile is 8 pixels wide: red, blue, red, blue in 4-pixel bands.
    const int expectedRed[] = {255, 0, 255, 0};
    for (int band = 0; band < 4; ++band) {
        SCOPED_TRACE(band);
        EXPECT_EQ(pixel(band * 4 + 1, 3)[0], expectedRed[band]);
        EXPECT_EQ(pixel(band * 4 + 1, 0)[0], expectedRed[band]);
    }
    // Half a tile off the start: the first band is blue.
    img->setTexCoords(0, {0.5, 0});
    img->setTexCoords(2, {0.5, 2});
    render();
    EXPECT_EQ(pixel(1, 1)[2], 255);
}

TEST_F(PainterTest, BlendModes) {
    struct Case {
        BlendMode mode;
        Rgba expected;  // 50% grey quad of alpha 0.5 over a mid-blue background
    };
    const Case cases[] = {
        {BlendMode::Normal, {64, 64, 128, 255}},
        {BlendMode::Add, {64, 64, 192, 255}},
        {BlendMode::Multiply, {0, 0, 96, 255}},
        {BlendMode::None, {128, 128, 128, 128}},  // replaces: read back unpremultiplied
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.mode));
        stage->removeChildren();
        stage->setColor(0x000080);
        auto q = std::make_shared<Quad>(8, 8, 0x808080);
        q->setAlpha(0.5);
        q->setBlendMode(c.mode);
        stage->addChild(q);
        render();
        Rgba p = pixel(1, 1);
        for (int k = 0; k < 4; ++k) EXPECT_NEAR(p[k], c.expected[k], 1) << k;
    }
}

TEST_F(PainterTest, TranslucentRenderTextureContentDoesNotDarken) {
    auto rt = RenderTexture::create(8, 8);
    auto white = std::make_shared<Quad>(8, 8, 0xFFFFFF);
    white->setAlpha(0.5);
    rt->clear();
    rt->draw(*white, Matrix{}, 1);
    // Read back the render texture itself: white at half alpha, not grey.
    gpu.setTarget(rt->root()->gpuId());
    auto px = gpu.readPixels(2, 2, 1, 1);
    gpu.setTarget(0);
    EXPECT_EQ((Rgba{px[0], px[1], px[2], px[3]}), (Rgba{255, 255, 255, 128}));

    // Drawn over black it is the same as the quad drawn directly.
    addImage(rt);
    render();
    Rgba viaTexture = pixel(2, 2);
    stage->removeChildren();
    stage->addChild(white);
    render();
    EXPECT_EQ(viaTexture, pixel(2, 2));
    EXPECT_NEAR(viaTexture[0], 128, 1);
}

TEST_F(PainterTest, RenderTextureDrawsWithTheGivenTransformAndBundles) {
    auto rt = RenderTexture::create(16, 16, 2);  // 32 x 32 pixels
    auto red = std::make_shared<Quad>(4, 4, 0xFF0000);
    red->setX(100);          // its own position is not used by draw with a matrix
    red->setVisible(false);  // nor its own visibility
    rt->drawBundled([&] {
        rt->draw(*red, Matrix{1, 0, 0, 1, 8, 0}, 1);
        rt->draw(*red, Matrix{1, 0, 0, 1, 0, 8}, 1);
    });
    // Both quads in one call into the render texture, in its pixels.
    ASSERT_EQ(gpu.calls.size(), 1u);
    EXPECT_EQ(gpu.calls[0].target, rt->root()->gpuId());
    EXPECT_EQ(gpu.calls[0].vertices.size(), 8u);
    EXPECT_FLOAT_EQ(gpu.calls[0].vertices[0].x, 16);
    const auto* surface = gpu.surface(rt->root()->gpuId());
    auto at = [&](int x, int y) { return surface->pixels[(std::size_t(y) * 32 + x) * 4]; };
    EXPECT_EQ(at(17, 1), 255);
    EXPECT_EQ(at(1, 17), 255);
    EXPECT_EQ(at(1, 1), 0);

    // Lost with the context: a new, empty texture that the owner fills again.
    gpu.loseContext();
    const auto* fresh = gpu.surface(rt->root()->gpuId());
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(fresh->pixels[(std::size_t(1) * 32 + 17) * 4], 0);
}

}  // namespace
