/*
 * Checks the way from raw RGBA bytes to textures, sub-textures and named atlas regions, and what
 * ends up on screen. The first tests look at a root texture and its upload to a fake backend; the
 * next ones cut regions out of a texture, directly or by XML. For the last group, pack() trims and
 * turns patterned pictures into a sheet with XML, and expectDrawnAs() compares the drawn window
 * with the untouched pictures, so that a wrong offset, frame or turn shows as wrong pixels.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/display/Image.h"
#include "platform/display/Painter.h"
#include "platform/display/Stage.h"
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
    // Colour is multiplied by alpha / 255: 200 x 128 / 255 is 100 in whole numbers, and with alpha
    // 0 the colour bytes vanish altogether.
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
    // Losing the context makes the old id worthless. The root keeps its pixels in memory, so the
    // next gpuId() call can upload them again without the source.
    gpu.loseContext();
    GpuTextureId second = t->root()->gpuId();
    EXPECT_NE(second, 0u);
    EXPECT_EQ(gpu.createCount, 2);
    ASSERT_NE(gpu.surface(second), nullptr);
    EXPECT_EQ(gpu.surface(second)->pixels, t->root()->pixels());
    t.reset();
    EXPECT_EQ(gpu.textureCount(), 0u);  // given back when the last texture goes
}

TEST_F(TextureTest, ATextureTheBackendRefusedIsNotAskedForAgainInTheSameContext) {
    testing_support::FakeRenderBackend gpu;
    RenderContext::setBackend(&gpu);
    auto t = blank(4, 4);
    gpu.failCreates = true;
    EXPECT_EQ(t->root()->gpuId(), 0u);
    gpu.failCreates = false;  // it would take it now, but every frame asking is what it refused
    EXPECT_EQ(t->root()->gpuId(), 0u);
    // The count covers accepted textures alone. Had the second request reached the backend, which
    // was willing again, it would be 1 here.
    EXPECT_EQ(gpu.createCount, 0);
    gpu.loseContext();
    EXPECT_NE(t->root()->gpuId(), 0u);
    EXPECT_EQ(gpu.createCount, 1);
}

TEST_F(TextureTest, SubTextureMapsIntoItsRootAndIsCutToTheParent) {
    auto atlas = blank(200, 100, 2);  // 100 x 50 stage units
    // Regions are given in stage units of the parent: this one covers pixels 20 to 60 across and
    // 10 to 30 down.
    auto sub = Texture::fromRegion(atlas, {10, 5, 20, 10});
    EXPECT_DOUBLE_EQ(sub->width(), 20);
    EXPECT_DOUBLE_EQ(sub->nativeWidth(), 40);
    Point uv = sub->toRootUv({1, 1});
    EXPECT_DOUBLE_EQ(uv.x, 60.0 / 200);
    EXPECT_DOUBLE_EQ(uv.y, 30.0 / 100);
    // Offsets add up through the parents: 20 + 5 x 2 = pixel 30. Of the 100 units asked for, 20 -
    // 5 = 15 are left in the parent's width and 10 in its height.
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
    // No fixture restores the sink for this test, so it is removed before the first assertion can
    // return and leave it pointing at a dead vector.
    setLogSink({});
    ASSERT_TRUE(atlas) << error;
    auto up = atlas->getTexture("btn_up");
    ASSERT_TRUE(up);
    EXPECT_DOUBLE_EQ(up->width(), 32);  // texture scale 2: half the pixel size
    EXPECT_DOUBLE_EQ(up->height(), 16);
    EXPECT_EQ(up->root(), tex->root());
    EXPECT_DOUBLE_EQ(atlas->getTexture("arrow")->pixelRegion().x, 128);
    // This region would end at 250 + 16 = 266 in a picture 256 pixels wide. The atlas leaves such
    // an entry out, where Texture::fromRegion() cuts a region to fit.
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

// A picture in straight RGBA, 0xRRGGBBAA per pixel, row by row.
struct Picture {
    int w = 0, h = 0;
    std::vector<std::uint32_t> px;
    std::uint32_t at(int x, int y) const { return px[std::size_t(y) * w + x]; }
};

// An opaque picture with a pattern that tells every pixel apart, inside a transparent border
// of the given widths (left, top, right, bottom).
Picture bordered(int w, int h, int left, int top, int right, int bottom, std::uint32_t seed) {
    Picture p{w, h, std::vector<std::uint32_t>(std::size_t(w) * h, 0)};
    for (int y = top; y < h - bottom; ++y) {
        for (int x = left; x < w - right; ++x) {
            // Within a picture red differs from column to column and green from row to row, so a
            // shift, a mirroring or a wrong turn changes the colours. The seed gives each picture
            // its own pattern.
            std::uint32_t r = (seed * 37 + x * 23) & 0xFF, g = (y * 29 + seed) & 0xFF,
                          b = (x * 7 + y * 11 + seed * 3) & 0xFF;
            p.px[std::size_t(y) * w + x] = r << 24 | g << 16 | b << 8 | 0xFF;
        }
    }
    return p;
}

// What a texture packer writes for a set of pictures: each trimmed to its opaque pixels,
// some turned 90 degrees clockwise, side by side in one picture, and the XML that names them.
struct PackedAtlas {
    Picture sheet;
    std::string xml;
};

// Works in two passes, because the sheet can be allocated only once the pictures have been
// measured: the first finds each opaque box and gives it a place in the row, the second copies the
// pixels and writes the XML. The turn list needs one entry per picture, and a picture needs at
// least one opaque pixel to have a box.
PackedAtlas pack(const std::vector<std::pair<std::string, Picture>>& pictures,
                 const std::vector<bool>& turn) {
    struct Placed {
        int left, top, w, h, x;
    };
    std::vector<Placed> placed;
    int sheetW = 0, sheetH = 0;
    for (std::size_t i = 0; i < pictures.size(); ++i) {
        const Picture& p = pictures[i].second;
        // The box starts inside out, so that the first opaque pixel found sets all four sides.
        int x0 = p.w, y0 = p.h, x1 = -1, y1 = -1;
        for (int y = 0; y < p.h; ++y) {
            for (int x = 0; x < p.w; ++x) {
                if ((p.at(x, y) & 0xFF) == 0) continue;
                x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x),
                y1 = std::max(y1, y);
            }
        }
        Placed q{x0, y0, x1 - x0 + 1, y1 - y0 + 1, sheetW};
        // A turned picture takes up its height across the sheet. The extra column stays
        // transparent and keeps neighbours from touching.
        sheetW += (turn[i] ? q.h : q.w) + 1;
        sheetH = std::max(sheetH, turn[i] ? q.w : q.h);
        placed.push_back(q);
    }
    PackedAtlas out{{sheetW, sheetH, std::vector<std::uint32_t>(std::size_t(sheetW) * sheetH)}, ""};
    out.xml =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<TextureAtlas imagePath=\"sheet.png\">\n";
    for (std::size_t i = 0; i < pictures.size(); ++i) {
        const Picture& p = pictures[i].second;
        const Placed& q = placed[i];
        for (int y = 0; y < q.h; ++y) {
            for (int x = 0; x < q.w; ++x) {
                // Turned clockwise: upright (x, y) lands at (h - 1 - y, x).
                int sx = turn[i] ? q.h - 1 - y : x, sy = turn[i] ? x : y;
                // For the 8 x 14 picture that is turned, upright (0, 0) goes to column 13 of row
                // 0, and (7, 13) to column 0 of row 7.
                out.sheet.px[std::size_t(sy) * sheetW + q.x + sx] = p.at(q.left + x, q.top + y);
            }
        }
        const bool trimmed = q.w != p.w || q.h != p.h;
        out.xml += "  <SubTexture name=\"" + pictures[i].first + "\" x=\"" + std::to_string(q.x) +
                   "\" y=\"0\" width=\"" + std::to_string(turn[i] ? q.h : q.w) + "\" height=\"" +
                   std::to_string(turn[i] ? q.w : q.h) + "\"";
        // Width and height above are those of the region as it lies in the sheet, but the frame is
        // that of the upright source. The offsets are negative: borders of 4 and 6 give frameX -4
        // and frameY -6 with an 18 x 22 frame, around a turned region written as 13 x 12.
        if (trimmed) {
            out.xml += " frameX=\"" + std::to_string(-q.left) + "\" frameY=\"" +
                       std::to_string(-q.top) + "\" frameWidth=\"" + std::to_string(p.w) +
                       "\" frameHeight=\"" + std::to_string(p.h) + "\"";
        }
        if (turn[i]) out.xml += " rotated=\"true\"";
        out.xml += "/>\n";
    }
    out.xml += "</TextureAtlas>\n";
    return out;
}

// Alpha is 0 or 255 in these pictures, and transparent pixels are black, so the premultiplying in
// fromPixels() changes nothing and the drawn colours can be compared exactly.
std::shared_ptr<Texture> toTexture(const Picture& p, double scale) {
    std::vector<std::uint8_t> bytes;
    for (std::uint32_t c : p.px) {
        bytes.insert(bytes.end(), {std::uint8_t(c >> 24), std::uint8_t(c >> 16),
                                   std::uint8_t(c >> 8), std::uint8_t(c)});
    }
    return Texture::fromPixels(p.w, p.h, bytes, scale);
}

class PackedAtlasTest : public ::testing::Test {
protected:
    PackedAtlasTest() { RenderContext::setBackend(&gpu); }
    ~PackedAtlasTest() override { RenderContext::setBackend(nullptr); }

    // Draws the image alone on a grey stage, one window pixel per texture pixel (texture
    // scale 2 drawn at twice the stage size), and compares the window with the picture's
    // pixels in the rectangle [x0, x1) x [y0, y1), drawn from window pixel (0, 0).
    void expectDrawnAs(const std::shared_ptr<Image>& image, const Picture& source, int x0, int y0,
                       int x1, int y1) {
        auto stage = std::make_shared<Stage>(64, 64);
        stage->setColor(0x808080);
        stage->addChild(image);
        Painter painter(&gpu);
        painter.renderStage(*stage, Matrix{2, 0, 0, 2, 0, 0});
        image->removeFromParent();
        int wrong = 0;
        // The 60 x 60 area is larger than the pictures, so pixels drawn outside the expected
        // rectangle are caught as well. There, and under transparent pixels, the grey stage must
        // show.
        for (int y = 0; y < 60; ++y) {
            for (int x = 0; x < 60; ++x) {
                std::array<int, 4> want{0x80, 0x80, 0x80, 0xFF};
                if (x < x1 - x0 && y < y1 - y0) {
                    std::uint32_t c = source.at(x0 + x, y0 + y);
                    if ((c & 0xFF) != 0)
                        want = {int(c >> 24), int(c >> 16 & 0xFF), int(c >> 8 & 0xFF), 0xFF};
                }
                if (gpu.windowPixel(x, y) != want && ++wrong <= 3) {
                    ADD_FAILURE() << "pixel " << x << "," << y;
                }
            }
        }
        EXPECT_EQ(wrong, 0);
    }

    testing_support::FakeRenderBackend gpu{64, 64};
};

TEST_F(PackedAtlasTest, TrimmedAndRotatedRegionsDrawAsTheirSourcePictures) {
    // The sizes are all even, so that halving them below still gives whole pixels.
    const std::vector<std::pair<std::string, Picture>> pictures{
        {"plain", bordered(10, 8, 0, 0, 0, 0, 1)},
        {"trimmed", bordered(20, 14, 3, 2, 5, 1, 2)},
        {"turned", bordered(8, 14, 0, 0, 0, 0, 3)},
        {"trimmed_turned", bordered(18, 22, 4, 6, 2, 3, 4)},
        {"one_side", bordered(16, 10, 0, 0, 6, 0, 5)},
    };
    const std::vector<bool> turn{false, false, true, true, false};
    PackedAtlas packed = pack(pictures, turn);
    std::string error;
    auto atlas = TextureAtlas::fromXml(toTexture(packed.sheet, 2), packed.xml, &error);
    ASSERT_TRUE(atlas) << error;

    for (const auto& [name, source] : pictures) {
        SCOPED_TRACE(name);
        auto texture = atlas->getTexture(name);
        ASSERT_TRUE(texture);
        // The frame's size, in stage units at texture scale 2.
        EXPECT_DOUBLE_EQ(texture->width(), source.w / 2.0);
        EXPECT_DOUBLE_EQ(texture->height(), source.h / 2.0);
        auto image = std::make_shared<Image>(texture);
        Rect bounds = image->getBounds(image.get());
        EXPECT_DOUBLE_EQ(bounds.width, source.w / 2.0);
        EXPECT_DOUBLE_EQ(bounds.height, source.h / 2.0);
        expectDrawnAs(image, source, 0, 0, source.w, source.h);

        // A part picked by texture coordinates over the frame, as button strips and 9-slices
        // do: the right half of the lower half.
        image->setTexCoords(0, {0.5, 0.5});
        image->setTexCoords(1, {1, 0.5});
        image->setTexCoords(2, {0.5, 1});
        image->setTexCoords(3, {1, 1});
        // A quarter of the picture on a quad of half the width and height keeps one texel per
        // window pixel. For the 20 x 14 picture this draws source pixels 10 to 19 across and 7 to
        // 13 down.
        image->setScaleX(0.5);
        image->setScaleY(0.5);
        expectDrawnAs(image, source, source.w / 2, source.h / 2, source.w, source.h);
    }
}

}  // namespace
