#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "platform/display/Stage.h"
#include "platform/display/TextField.h"
#include "platform/runtime/Singleton.h"
#include "tests/support/Harness.h"

namespace platform {
namespace {

using test_support::Harness;

constexpr const char* FNT = R"(<font>
  <info face="Block" size="30"/>
  <common lineHeight="30" base="30" scaleW="64" scaleH="64" pages="1"/>
  <pages><page id="0" file="block.png"/></pages>
  <chars><char id="65" x="0" y="0" width="20" height="30" xoffset="0" yoffset="0" xadvance="22"/></chars>
</font>)";

// A page whose top-left 20 x 30 pixels are opaque white, the rest transparent.
std::shared_ptr<Texture> blockPage() {
    std::vector<std::uint8_t> rgba(64 * 64 * 4, 0);
    for (int y = 0; y < 30; ++y) {
        for (int x = 0; x < 20; ++x) {
            for (int k = 0; k < 4; ++k) rgba[(static_cast<std::size_t>(y) * 64 + x) * 4 + k] = 255;
        }
    }
    return Texture::fromPixels(64, 64, std::move(rgba), 2);
}

void expectColor(Harness& harness, int x, int y, int r, int g, int b) {
    SCOPED_TRACE(std::to_string(x) + "," + std::to_string(y));
    auto p = harness.pixel(x, y);
    EXPECT_LE(std::abs(p[0] - r), 1);
    EXPECT_LE(std::abs(p[1] - g), 1);
    EXPECT_LE(std::abs(p[2] - b), 1);
}

// Text fields on the real renderer: a 1024 x 768 window fits the stage at scale 2.
TEST(SdlFontOnWindowTest, SystemAndBitmapTextDrawInTheirColours) {
    struct ResetFonts {
        ~ResetFonts() { platform::Singletons::resetForTests(); }
    } resetFonts;
    Harness::Options options;
    options.width = 1024;
    options.height = 768;
    options.start = [](SdlApp& app) {
        app.stage().setColor(0x000000);
        TextField::registerBitmapFont("block", BitmapFont::fromXml(FNT, blockPage(), "block"));
        auto system = std::make_shared<TextField>(200, 100, "I", "Verdana", 60, 0xFFFFFFCC);
        app.stage().addChild(system);
        auto bitmap = std::make_shared<TextField>(100, 40, "AA", "block", -1, 0x3366FF);
        bitmap->setX(300);
        bitmap->setY(200);
        bitmap->setHAlign(HAlign::Left);
        bitmap->setVAlign(VAlign::Top);
        app.stage().addChild(bitmap);
    };
    Harness harness(options);
    ASSERT_TRUE(harness.ok());
    harness.step(2);

    // The stem of the bold "I", centred in its box.
    expectColor(harness, 200, 100, 255, 255, 204);
    expectColor(harness, 40, 100, 0, 0, 0);
    // Two 10 x 15 glyph blocks, 11 units apart.
    expectColor(harness, 610, 415, 0x33, 0x66, 0xFF);
    expectColor(harness, 632, 415, 0x33, 0x66, 0xFF);
    expectColor(harness, 621, 415, 0, 0, 0);  // the gap between them
    expectColor(harness, 610, 440, 0, 0, 0);  // below the glyphs
}
}  // namespace
}  // namespace platform
