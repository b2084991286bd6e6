#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/display/TextureAtlas.h"
#include "platform/runtime/Log.h"
#include "tests/support/FakeRenderBackend.h"

namespace {

using namespace platform;

std::shared_ptr<Texture> blank(int w, int h, double scale = 1) {
    return Texture::fromPixels(w, h, std::vector<std::uint8_t>(std::size_t(w) * h * 4, 255), scale);
}

class TextureTest : public ::testing::Test {
protected:
    void TearDown() override {
        RenderContext::setBackend(nullptr);
        setLogSink({});
    }
};

TEST_F(TextureTest, FromPixelsPremultipliesAndRejectsBadSizes) {
    auto t = Texture::fromPixels(2, 1, {200, 100, 50, 128, 10, 20, 30, 0});
    ASSERT_TRUE(t);
    EXPECT_EQ(t->root()->pixels(), (std::vector<std::uint8_t>{100, 50, 25, 128, 0, 0, 0, 0}));
    EXPECT_EQ(Texture::fromPixels(0, 4, {}), nullptr);
    // Too few bytes: padded with transparency rather than read past the end.
    setLogSink([](std::string_view) {});
    auto shortOne = Texture::fromPixels(2, 2, {255, 255, 255, 255});
    ASSERT_TRUE(shortOne);
    EXPECT_EQ(shortOne->root()->pixels().size(), 16u);
    EXPECT_EQ(shortOne->root()->pixels()[15], 0);
}

TEST_F(TextureTest, UploadsLazilyOnceAndAgainAfterContextLoss) {
    testing_support::FakeRenderBackend gpu;
    auto t = blank(4, 4);
    EXPECT_EQ(t->root()->gpuId(), 0u);  // no backend yet
    RenderContext::setBackend(&gpu);
    GpuTextureId first = t->root()->gpuId();
    EXPECT_NE(first, 0u);
    EXPECT_EQ(t->root()->gpuId(), first);
    EXPECT_EQ(gpu.createCount, 1);
    gpu.loseContext();
    GpuTextureId second = t->root()->gpuId();
    EXPECT_NE(second, 0u);
    EXPECT_EQ(gpu.createCount, 2);
    ASSERT_NE(gpu.surface(second), nullptr);
    EXPECT_EQ(gpu.surface(second)->pixels, t->root()->pixels());
    t.reset();
    EXPECT_EQ(gpu.textureCount(), 0u);  // given back when the last texture goes
}

TEST_F(TextureTest, SubTextureMapsIntoItsRootAndIsCutToTheParent) {
    auto atlas = blank(200, 100, 2);  // 100 x 50 stage units
    auto sub = Texture::fromRegion(atlas, {10, 5, 20, 10});
    EXPECT_DOUBLE_EQ(sub->width(), 20);
    EXPECT_DOUBLE_EQ(sub->nativeWidth(), 40);
    Point uv = sub->toRootUv({1, 1});
    EXPECT_DOUBLE_EQ(uv.x, 60.0 / 200);
    EXPECT_DOUBLE_EQ(uv.y, 30.0 / 100);
    auto nested = Texture::fromRegion(sub, {5, 0, 100, 100});
    EXPECT_DOUBLE_EQ(nested->pixelRegion().x, 30);
    EXPECT_DOUBLE_EQ(nested->width(), 15);  // cut at the parent's right edge
    EXPECT_DOUBLE_EQ(nested->height(), 10);
}

TEST(TextureAtlasTest, ReadsXmlRegionsInPixelsOfTheAtlasPicture) {
    auto tex = blank(256, 128, 2);
    std::vector<std::string> logged;
    setLogSink([&](std::string_view l) { logged.emplace_back(l); });
    std::string error;
    auto atlas = TextureAtlas::fromXml(tex, R"(<?xml version="1.0"?>
        <TextureAtlas imagePath="ui.png">
          <SubTexture name="btn_up" x="0" y="0" width="64" height="32"/>
          <SubTexture name="btn_down" x="64" y="0" width="64" height="32"/>
          <SubTexture name="arrow" x="128" y="64" width="16" height="16"/>
          <SubTexture name="outside" x="250" y="0" width="16" height="16"/>
          <SubTexture x="0" y="0" width="1" height="1"/>
        </TextureAtlas>)",
                                       &error);
    setLogSink({});
    ASSERT_TRUE(atlas) << error;
    auto up = atlas->getTexture("btn_up");
    ASSERT_TRUE(up);
    EXPECT_DOUBLE_EQ(up->width(), 32);  // texture scale 2: half the pixel size
    EXPECT_DOUBLE_EQ(up->height(), 16);
    EXPECT_EQ(up->root(), tex->root());
    EXPECT_DOUBLE_EQ(atlas->getTexture("arrow")->pixelRegion().x, 128);
    EXPECT_EQ(atlas->getTexture("outside"), nullptr);
    EXPECT_EQ(atlas->getTexture("missing"), nullptr);
    EXPECT_EQ(logged.size(), 2u);  // the region outside and the one without a name

    EXPECT_EQ(atlas->getNames("btn_"), (std::vector<std::string>{"btn_down", "btn_up"}));
    auto buttons = atlas->getTextures("btn_");
    ASSERT_EQ(buttons.size(), 2u);
    EXPECT_EQ(buttons[0], atlas->getTexture("btn_down"));
    EXPECT_EQ(atlas->getNames().size(), 3u);
}

TEST(TextureAtlasTest, BrokenXmlGivesNoAtlas) {
    auto tex = blank(8, 8);
    for (const char* xml : {"<TextureAtlas><SubTexture", "<Other/>", ""}) {
        SCOPED_TRACE(xml);
        std::string error;
        EXPECT_EQ(TextureAtlas::fromXml(tex, xml, &error), nullptr);
        EXPECT_FALSE(error.empty());
    }
}

TEST(TextureAtlasTest, RegionsAddedInCode) {
    auto tex = blank(64, 64, 2);
    TextureAtlas atlas(tex);
    atlas.addRegion("b", {0, 0, 32, 32});
    atlas.addRegion("a", {32, 0, 32, 16});
    EXPECT_EQ(atlas.getNames(), (std::vector<std::string>{"a", "b"}));
    EXPECT_DOUBLE_EQ(atlas.getTexture("a")->height(), 8);
    atlas.addRegion("a", {32, 0, 32, 32});  // replacing drops the old sub-texture
    EXPECT_DOUBLE_EQ(atlas.getTexture("a")->height(), 16);
}

}  // namespace
