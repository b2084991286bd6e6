/*
 * Feeds one small XML font description and a blank 64 by 64 page to the bitmap font reader, then
 * checks metrics, skipped glyphs, refusals and the name registry. The fixture redirects the log
 * into a vector, so the tests can count the reader's complaints as well as its results. The page's
 * texture scale divides the metrics, which is why tests choose scale 2 to see the conversion and
 * scale 1 to leave it out. The log sink and the singletons are process-wide and are put back after
 * each test.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/display/BitmapFont.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/Singleton.h"

namespace platform {
namespace {

// Two of the five characters are unusable on purpose. Character 66 starts at 50 and is 20 wide, so
// it would end at 70 on a page 64 wide, and character 67 names page 1 where page 0 is the one
// declared.
constexpr const char* FNT = R"(<?xml version="1.0"?>
<font>
  <info face="Test" size="32"/>
  <common lineHeight="40" base="30" scaleW="64" scaleH="64" pages="1"/>
  <pages><page id="0" file="test_font.png"/></pages>
  <chars count="5">
    <char id="65" x="0" y="0" width="20" height="30" xoffset="1" yoffset="4" xadvance="22" page="0"/>
    <char id="86" x="20" y="0" width="20" height="30" xoffset="0" yoffset="4" xadvance="20" page="0"/>
    <char id="32" x="0" y="0" width="0" height="0" xoffset="0" yoffset="0" xadvance="10" page="0"/>
    <char id="66" x="50" y="50" width="20" height="20" xoffset="0" yoffset="0" xadvance="20" page="0"/>
    <char id="67" x="0" y="0" width="20" height="20" xoffset="0" yoffset="0" xadvance="20" page="1"/>
  </chars>
  <kernings count="1"><kerning first="65" second="86" amount="-4"/></kernings>
</font>)";

class BitmapFontTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The sink captures the fixture, so TearDown has to replace it before the fixture is
        // destroyed; a later log line would otherwise write into a dead vector.
        setLogSink([this](std::string_view line) { logs.emplace_back(line); });
    }
    void TearDown() override {
        setLogSink({});
        platform::Singletons::resetForTests();
    }
    // Four bytes for each pixel, all 255. The size matches scaleW and scaleH in the description.
    static std::shared_ptr<Texture> page(double scale) {
        return Texture::fromPixels(64, 64, std::vector<std::uint8_t>(64 * 64 * 4, 255), scale);
    }
    std::vector<std::string> logs;
};

TEST_F(BitmapFontTest, ReadsMetricsInStageUnitsThroughTheTextureScale) {
    // Scale 2 halves the values in the XML: size 32 becomes 16, line height 40 becomes 20, and the
    // advance of A goes from 22 to 11.
    auto font = BitmapFont::fromXml(FNT, page(2), "test_font");
    ASSERT_TRUE(font);
    EXPECT_DOUBLE_EQ(font->size(), 16);
    EXPECT_DOUBLE_EQ(font->lineHeight(), 20);
    EXPECT_DOUBLE_EQ(font->baseline(), 15);
    EXPECT_EQ(font->advance(U'A'), 11);
    EXPECT_EQ(font->advance(U' '), 5);
    EXPECT_DOUBLE_EQ(font->kerning(U'A', U'V'), -2);
    // Kerning belongs to an ordered pair, so the entry for A then V says nothing about V then A.
    EXPECT_DOUBLE_EQ(font->kerning(U'V', U'A'), 0);
    const BitmapFont::Char* a = font->findChar(U'A');
    ASSERT_TRUE(a);
    EXPECT_DOUBLE_EQ(a->region.width, 20);  // page pixels
    EXPECT_DOUBLE_EQ(a->yOffset, 4);

    // Kerning pulls V towards A in a layout.
    auto r = TextLayout::layout(U"AV", *font, 1, {100, 100, HAlign::Left, VAlign::Top});
    ASSERT_EQ(r.glyphs.size(), 2u);
    // A advances 22 / 2 = 11 and the pair's kerning adds -4 / 2 = -2, which puts V at 9.
    EXPECT_DOUBLE_EQ(r.glyphs[1].x, 9);
}

TEST_F(BitmapFontTest, SkipsCharactersOutsideThePageOrOnAnotherPage) {
    auto font = BitmapFont::fromXml(FNT, page(1), "test_font");
    ASSERT_TRUE(font);
    EXPECT_EQ(font->findChar(U'B'), nullptr);
    EXPECT_EQ(font->findChar(U'C'), nullptr);
    // One line for each skipped character. The font itself still loads, so a bad glyph costs that
    // glyph alone.
    EXPECT_EQ(logs.size(), 2u);
    EXPECT_FALSE(font->advance(U'Z').has_value());
    EXPECT_FALSE(font->advance(U'Z').has_value());
    EXPECT_EQ(logs.size(), 3u);  // a missing glyph is reported once
}

TEST_F(BitmapFontTest, RefusesBrokenDescriptions) {
    const char* broken[] = {
        "<font><info",
        "<font><info size='10'/></font>",
        "<other/>",
        "<font><common lineHeight='x'/></font>",
    };
    for (const char* text : broken) {
        SCOPED_TRACE(text);
        // Each row must produce exactly one line of its own, so the lines of the row before are
        // dropped first.
        logs.clear();
        EXPECT_EQ(BitmapFont::fromXml(text, page(1), "bad"), nullptr);
        ASSERT_EQ(logs.size(), 1u);
        EXPECT_NE(logs[0].find("bitmap font bad"), std::string::npos);
    }
    // A sound description without a page texture gives no font either.
    EXPECT_EQ(BitmapFont::fromXml(FNT, nullptr, "test_font"), nullptr);
}

TEST_F(BitmapFontTest, NamesItsPageFile) {
    EXPECT_EQ(BitmapFont::pageFile(FNT), "test_font.png");
    EXPECT_EQ(BitmapFont::pageFile("<font/>"), "");
}

TEST_F(BitmapFontTest, RegistryFindsFontsByName) {
    // Two separate fonts with equal content under one name, so the removal below can only tell
    // them apart by pointer.
    auto font = BitmapFont::fromXml(FNT, page(2), "main_font");
    auto other = BitmapFont::fromXml(FNT, page(2), "main_font");
    BitmapFontRegistry::add("main_font", font);
    EXPECT_EQ(BitmapFontRegistry::get("main_font"), font);
    EXPECT_EQ(BitmapFontRegistry::get("Main_font"), nullptr);
    BitmapFontRegistry::remove("main_font", other.get());  // not the registered one: kept
    EXPECT_EQ(BitmapFontRegistry::get("main_font"), font);
    BitmapFontRegistry::remove("main_font");
    EXPECT_EQ(BitmapFontRegistry::get("main_font"), nullptr);
}
}  // namespace
}  // namespace platform
