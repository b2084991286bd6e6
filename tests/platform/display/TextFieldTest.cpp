/*
 * Checks where TextField puts its glyphs, in what colour and at what size, for text from
 * registered bitmap fonts and for text drawn by an installed FontRasterizer. The fixture makes a
 * fake backend current, registers one small font, and sends objects through a Painter whose calls
 * the fake records. Tests then read corner positions, texture coordinates and colours from the
 * recorded vertices, four to a glyph for bitmap text and four to the whole field for system text.
 * Backend and rasteriser are process-wide settings, so the fixture unsets both when a test ends.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

#include "platform/display/DisplayObjectContainer.h"
#include "platform/display/Painter.h"
#include "platform/display/TextField.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/Singleton.h"
#include "tests/support/FakeFontRasterizer.h"
#include "tests/support/FakeRenderBackend.h"

namespace platform {
namespace {

// Sizes are in texture pixels. On the scale-2 page A becomes 10 x 15 units with an advance of 11,
// the space advances by 5, and a line is 20 units high.
constexpr const char* FNT = R"(<font>
  <info face="Test" size="32"/>
  <common lineHeight="40" base="30" scaleW="64" scaleH="64" pages="1"/>
  <pages><page id="0" file="test_font.png"/></pages>
  <chars>
    <char id="65" x="0" y="0" width="20" height="30" xoffset="1" yoffset="4" xadvance="22"/>
    <char id="32" x="0" y="0" width="0" height="0" xoffset="0" yoffset="0" xadvance="10"/>
  </chars>
</font>)";

using testing_support::FakeFontRasterizer;

class TextFieldTest : public ::testing::Test {
protected:
    // The page is all opaque white, so a drawn glyph shows the pure vertex colour. Its scale of 2
    // puts two texture pixels in one stage unit, which makes the native size of the 32-pixel font
    // 16 units. Registration ties the font to the name that bitmapField() asks for.
    TextFieldTest() {
        RenderContext::setBackend(&gpu);
        page = Texture::fromPixels(64, 64, std::vector<std::uint8_t>(64 * 64 * 4, 255), 2);
        font = BitmapFont::fromXml(FNT, page, "test_font");
        TextField::registerBitmapFont("test_font", font);
    }
    // Some tests install a rasteriser that lives on their own stack, and the fake backend dies
    // with the fixture, so both global pointers are taken back here before another test can draw
    // through them.
    ~TextFieldTest() override {
        FontRasterizer::install(nullptr);
        platform::Singletons::resetForTests();
        RenderContext::setBackend(nullptr);
    }

    // Draws the object with a uniform base scale (stage units to window pixels).
    void draw(DisplayObject& object, double scale = 1) {
        gpu.calls.clear();
        painter.begin(Matrix{scale, 0, 0, scale, 0, 0});
        painter.drawObject(object);
        painter.flush();
    }
    // Joins the recorded calls in order, so a test need not know how the quads were batched. Four
    // vertices make a quad, hence index 4 is the first corner of the second glyph.
    std::vector<Vertex> vertices() const {
        std::vector<Vertex> all;
        for (const auto& c : gpu.calls) all.insert(all.end(), c.vertices.begin(), c.vertices.end());
        return all;
    }
    static std::shared_ptr<TextField> bitmapField(const std::string& text, double size) {
        auto f = std::make_shared<TextField>(100, 40, text, "test_font", size, 0xFFFFFF);
        f->setHAlign(HAlign::Left);
        f->setVAlign(VAlign::Top);
        return f;
    }

    testing_support::FakeRenderBackend gpu{1024, 768};
    Painter painter{&gpu};
    std::shared_ptr<Texture> page;
    std::shared_ptr<BitmapFont> font;
};

TEST_F(TextFieldTest, BitmapTextDrawsOneBatchedQuadPerGlyphInItsColour) {
    auto field = bitmapField("A A", -1);
    field->setColor(0xFFFFFFCC);
    draw(*field, 2);
    ASSERT_EQ(gpu.calls.size(), 1u);
    const auto& v = gpu.calls[0].vertices;
    ASSERT_EQ(v.size(), 8u);  // the space draws nothing
    // Glyph A at native size: offset (1, 4) pixels of a scale-2 page, 10 x 15 units, window x2.
    EXPECT_FLOAT_EQ(v[0].x, 1);
    // A window position is pixels / 2 for the page, times the draw scale 2, so the offsets 1 and 4
    // come out unchanged. The far corner at (21, 34) is the offset plus the 20 x 30 glyph.
    EXPECT_FLOAT_EQ(v[0].y, 4);
    EXPECT_FLOAT_EQ(v[3].x, 21);
    EXPECT_FLOAT_EQ(v[3].y, 34);
    EXPECT_FLOAT_EQ(v[4].x, 2 * (11 + 5 + 0.5));  // after A and the space
    EXPECT_FLOAT_EQ(v[3].u, 20.0f / 64);
    EXPECT_FLOAT_EQ(v[3].v, 30.0f / 64);
    for (const Vertex& x : v) {
        EXPECT_EQ(x.r, 255);
        EXPECT_EQ(x.g, 255);
        EXPECT_EQ(x.b, 204);  // the byte above 0xRRGGBB is not drawn
        EXPECT_EQ(x.a, 255);
    }
    auto px = gpu.windowPixel(10, 20);
    EXPECT_EQ(px, (std::array<int, 4>{255, 255, 204, 255}));
}

// A negative size is a factor on the native size, a positive one an absolute size in units. So
// -0.75 gives a glyph 10 x 0.75 = 7.5 wide, while 32 is twice the native 16 and gives 20.
TEST_F(TextFieldTest, FontSizeScalesBitmapGlyphsNegativeSizesAsMultiplesOfTheNativeSize) {
    struct Case {
        double size;
        double glyphWidth;
        double advance;
    };
    const Case cases[] = {{-1, 10, 11}, {-0.75, 7.5, 8.25}, {-0.5, 5, 5.5}, {32, 20, 22}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size);
        auto field = bitmapField("AA", c.size);
        EXPECT_DOUBLE_EQ(field->fontSize(), c.size);
        draw(*field);
        auto v = vertices();
        ASSERT_EQ(v.size(), 8u);
        EXPECT_NEAR(v[1].x - v[0].x, c.glyphWidth, 1e-4);
        EXPECT_NEAR(v[4].x - v[0].x, c.advance, 1e-4);
        // The text width adds up advances, not glyph pictures: two letters at native size measure
        // 22 units.
        EXPECT_NEAR(field->textBounds().width, 2 * c.advance, 1e-9);
    }
}

TEST_F(TextFieldTest, TextBoundsFollowTheAlignment) {
    struct Case {
        HAlign h;
        VAlign v;
        Rect bounds;
    };
    // One A measures 11 x 20 units, its advance by the line height. In the 100 x 40 box, centring
    // leaves (100 - 11) / 2 = 44.5 and (40 - 20) / 2 = 10, and right and bottom leave 89 and 20.
    const Case cases[] = {
        {HAlign::Left, VAlign::Top, {0, 0, 11, 20}},
        {HAlign::Center, VAlign::Center, {44.5, 10, 11, 20}},
        {HAlign::Right, VAlign::Bottom, {89, 20, 11, 20}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(TextFormat::hAlignText(c.h));
        auto field = bitmapField("A", -1);
        field->setHAlign(c.h);
        field->setVAlign(c.v);
        Rect b = field->textBounds();
        EXPECT_DOUBLE_EQ(b.x, c.bounds.x);
        EXPECT_DOUBLE_EQ(b.y, c.bounds.y);
        EXPECT_DOUBLE_EQ(b.width, c.bounds.width);
        EXPECT_DOUBLE_EQ(b.height, c.bounds.height);
    }
    EXPECT_DOUBLE_EQ(bitmapField("", -1)->textBounds().width, 0);
}

TEST_F(TextFieldTest, PropertiesAreSetByName) {
    TextField field(10, 10);
    EXPECT_TRUE(field.setProperty("text", std::string("hi")));
    EXPECT_TRUE(field.setProperty("fontName", std::string("main_font")));
    EXPECT_TRUE(field.setProperty("fontSize", -0.75));
    // Numbers travel as doubles, which hold every 32-bit integer exactly: 4294967244 is
    // 0xFFFFFFCC, and it must come back from getProperty() unchanged.
    EXPECT_TRUE(field.setProperty("color", 4294967244.0));
    EXPECT_TRUE(field.setProperty("hAlign", std::string("left")));
    EXPECT_TRUE(field.setProperty("vAlign", std::string("top")));
    EXPECT_TRUE(field.setProperty("bold", true));
    EXPECT_TRUE(field.setProperty("width", 192.0));
    EXPECT_TRUE(field.setProperty("height", 288.0));
    EXPECT_EQ(field.text(), "hi");
    EXPECT_EQ(field.fontName(), "main_font");
    EXPECT_DOUBLE_EQ(field.fontSize(), -0.75);
    EXPECT_EQ(field.color(), 0xFFFFFFCCu);
    EXPECT_EQ(field.hAlign(), HAlign::Left);
    EXPECT_EQ(field.vAlign(), VAlign::Top);
    EXPECT_TRUE(field.bold());
    EXPECT_DOUBLE_EQ(field.boxWidth(), 192);
    EXPECT_DOUBLE_EQ(field.boxHeight(), 288);
    EXPECT_EQ(std::get<std::string>(*field.getProperty("hAlign")), "left");
    EXPECT_DOUBLE_EQ(std::get<double>(*field.getProperty("color")), 4294967244.0);

    // An unknown alignment keeps the old one; a size that is no number is ignored.
    EXPECT_TRUE(field.setProperty("hAlign", std::string("middle")));
    // The call above still returned true, so its result cannot be read as a sign that the value
    // was taken.
    EXPECT_EQ(field.hAlign(), HAlign::Left);
    field.setFontSize(std::nan(""));
    EXPECT_DOUBLE_EQ(field.fontSize(), -0.75);
}

TEST_F(TextFieldTest, BoxIsTheBoundsAndHitAreaAndIsNotTouchableByDefault) {
    auto parent = std::make_shared<Sprite>();
    auto field = std::make_shared<TextField>(100, 40, "A", "test_font");
    parent->addChild(field);
    EXPECT_FALSE(field->touchable());
    EXPECT_EQ(field->hitTest({50, 20}), nullptr);
    field->setTouchable(true);
    EXPECT_EQ(field->hitTest({50, 20}), field.get());
    // The right edge is outside: the hit area runs from 0 up to but not including 100.
    EXPECT_EQ(field->hitTest({100, 20}), nullptr);

    // width() is the box times the scale. After setWidth(300) at scale 2 the box is 300 / 2 = 150
    // and the scale itself stays, so the letters are not stretched further.
    field->setScaleX(2);
    EXPECT_DOUBLE_EQ(field->width(), 200);
    field->setWidth(300);  // sets the box through the scale
    EXPECT_DOUBLE_EQ(field->boxWidth(), 150);
    EXPECT_DOUBLE_EQ(field->scaleX(), 2);
    EXPECT_DOUBLE_EQ(field->height(), 40);
}

TEST_F(TextFieldTest, SystemTextWithoutARasteriserDrawsNothing) {
    TextField field(100, 40, "hello", "_sans");
    draw(field);
    EXPECT_TRUE(gpu.calls.empty());
    EXPECT_DOUBLE_EQ(field.textBounds().width, 0);
}

TEST_F(TextFieldTest, SystemTextIsRasterisedAtTheDeviceScale) {
    FakeFontRasterizer raster;
    FontRasterizer::install(&raster);
    auto parent = std::make_shared<Sprite>();
    parent->setScale(1.5);
    auto field = std::make_shared<TextField>(100, 20, "ab#", "Verdana", 10, 0x336699, true);
    parent->addChild(field);

    draw(*parent, 2);  // device scale 2 x 1.5
    ASSERT_FALSE(raster.requests.empty());
    // The field asks for its font in device pixels: 10 units x 1.5 from the parent x 2 from the
    // painter = 30.
    EXPECT_EQ(raster.requests.back(), (FontRequest{"Verdana", 30, true}));
    ASSERT_EQ(gpu.calls.size(), 1u);
    const auto& v = gpu.calls[0].vertices;
    ASSERT_EQ(v.size(), 4u);
    const auto* texture = gpu.surface(gpu.calls[0].texture);
    ASSERT_TRUE(texture);
    // One texel per window pixel, on whole pixels; two 15-pixel glyphs, '#' left out.
    EXPECT_EQ(texture->w, 30);
    EXPECT_FLOAT_EQ(v[1].x - v[0].x, 30);
    EXPECT_FLOAT_EQ(v[2].y - v[0].y, static_cast<float>(texture->h));
    EXPECT_FLOAT_EQ(v[0].x, std::round(v[0].x));
    EXPECT_EQ(v[0].r, 0x33);
    EXPECT_EQ(v[0].g, 0x66);
    EXPECT_EQ(v[0].b, 0x99);
    // Centred: 10 units of text in a 100-unit box, a 10-unit line in a 20-unit box.
    Rect b = field->textBounds();
    EXPECT_DOUBLE_EQ(b.x, 45);
    EXPECT_DOUBLE_EQ(b.y, 5);
    // 30 texels over the device scale of 3 are 10 units again, so the bounds are in the field's
    // own units, not in pixels.
    EXPECT_DOUBLE_EQ(b.width, 10);
}

TEST_F(TextFieldTest, SystemTextIsCachedUntilWhatItShowsChanges) {
    FakeFontRasterizer raster;
    FontRasterizer::install(&raster);
    auto parent = std::make_shared<Sprite>();
    auto field = std::make_shared<TextField>(100, 20, "ab", "_sans", 10);
    parent->addChild(field);

    draw(*parent, 2);
    const int created = gpu.createCount;
    const int calls = raster.glyphCalls;
    draw(*parent, 2);
    EXPECT_EQ(gpu.createCount, created);
    EXPECT_EQ(raster.glyphCalls, calls);

    field->setColor(0xFF0000);  // tints the same texture
    draw(*parent, 2);
    EXPECT_EQ(gpu.createCount, created);
    EXPECT_EQ(gpu.calls[0].vertices[0].r, 255);
    EXPECT_EQ(gpu.calls[0].vertices[0].g, 0);

    struct Change {
        const char* what;
        std::function<void()> apply;
    };
    // The changes add up and are not undone, so their order matters: the last request checked
    // below has the new font, bold, and 12 units x parent scale 2 x draw scale 2 = 48 pixels.
    const Change changes[] = {
        {"text", [&] { field->setText("abc"); }},  {"font", [&] { field->setFontName("Verdana"); }},
        {"size", [&] { field->setFontSize(12); }}, {"bold", [&] { field->setBold(true); }},
        {"box", [&] { field->setWidth(50); }},     {"scale", [&] { parent->setScale(2); }},
    };
    for (const Change& c : changes) {
        SCOPED_TRACE(c.what);
        int before = gpu.createCount;
        c.apply();
        draw(*parent, 2);
        EXPECT_EQ(gpu.createCount, before + 1);
    }
    EXPECT_EQ(raster.requests.back(), (FontRequest{"Verdana", 48, true}));
}

// One font in the two forms that BMFont tools write: XML, and text lines of key=value pairs.
constexpr const char* TWO_FORMS_XML = R"(<?xml version="1.0"?>
<font>
  <info face="Test Sans" size="-32" bold="0" padding="0,0,0,0" spacing="1,1"/>
  <common lineHeight="40" base="30" scaleW="64" scaleH="64" pages="1" packed="0"/>
  <pages><page id="0" file="two forms.png"/></pages>
  <chars count="3">
    <char id="65" x="0" y="0" width="20" height="30" xoffset="1" yoffset="4" xadvance="22" page="0" chnl="15"/>
    <char id="86" x="20" y="2" width="18" height="28" xoffset="-1" yoffset="6" xadvance="19" page="0" chnl="15"/>
    <char id="32" x="0" y="0" width="0" height="0" xoffset="0" yoffset="0" xadvance="10" page="0" chnl="15"/>
  </chars>
  <kernings count="2">
    <kerning first="65" second="86" amount="-4"/>
    <kerning first="86" second="65" amount="-3"/>
  </kernings>
</font>)";

// Must match the XML above value for value, because the glyph quads are compared exactly. It also
// carries what a line parser has to cope with: CRLF line ends, runs of spaces as padding, a quoted
// value with a space in it, and negative numbers.
constexpr const char* TWO_FORMS_TEXT =
    "info face=\"Test Sans\" size=-32 bold=0 padding=0,0,0,0 spacing=1,1\r\n"
    "common lineHeight=40 base=30 scaleW=64 scaleH=64 pages=1 packed=0\r\n"
    "page id=0 file=\"two forms.png\"\r\n"
    "chars count=3\r\n"
    "char id=65   x=0    y=0    width=20   height=30   xoffset=1    yoffset=4    xadvance=22   "
    "page=0  chnl=15\r\n"
    "char id=86   x=20   y=2    width=18   height=28   xoffset=-1   yoffset=6    xadvance=19   "
    "page=0  chnl=15\r\n"
    "char id=32   x=0    y=0    width=0    height=0    xoffset=0    yoffset=0    xadvance=10   "
    "page=0  chnl=15\r\n"
    "kernings count=2\r\n"
    "kerning first=65  second=86  amount=-4\r\n"
    "kerning first=86  second=65  amount=-3\r\n";

TEST_F(TextFieldTest, TextAndXmlFormsOfOneFontDrawTheSameGlyphQuads) {
    auto fromXml = BitmapFont::fromDescription(TWO_FORMS_XML, page, "two_forms_xml");
    auto fromText = BitmapFont::fromDescription(TWO_FORMS_TEXT, page, "two_forms_text");
    ASSERT_TRUE(fromXml);
    ASSERT_TRUE(fromText);
    EXPECT_EQ(BitmapFont::pageFile(TWO_FORMS_TEXT), "two forms.png");
    EXPECT_EQ(BitmapFont::pageFile(TWO_FORMS_XML), "two forms.png");
    TextField::registerBitmapFont("two_forms_xml", fromXml);
    TextField::registerBitmapFont("two_forms_text", fromText);

    // Returns a copy of the vertices, because the next draw clears the recorded calls.
    auto drawn = [this](const char* fontName) {
        auto field = std::make_shared<TextField>(200, 80, "AVA V\nVA", fontName, 24, 0xFFFFFF);
        draw(*field, 2);
        return vertices();
    };
    const std::vector<Vertex> a = drawn("two_forms_xml");
    const std::vector<Vertex> b = drawn("two_forms_text");
    ASSERT_EQ(a.size(), 6u * 4);  // a quad for every glyph but the space
    ASSERT_EQ(a.size(), b.size());
    for (std::size_t i = 0; i < a.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(a[i].x, b[i].x);
        EXPECT_EQ(a[i].y, b[i].y);
        EXPECT_EQ(a[i].u, b[i].u);
        EXPECT_EQ(a[i].v, b[i].v);
    }
    // Kerning and size are in stage units of the scale-2 page: -4 pixels become -2, and the size
    // of -32 loses its sign and becomes 16.
    EXPECT_DOUBLE_EQ(fromText->kerning(U'A', U'V'), -2);
    EXPECT_DOUBLE_EQ(fromText->size(), 16);
}

TEST_F(TextFieldTest, ADescriptionOfNeitherFormIsRefusedWithAPlainReason) {
    std::vector<std::string> logs;
    setLogSink([&logs](std::string_view line) { logs.emplace_back(line); });
    EXPECT_EQ(BitmapFont::fromDescription("BMF\x03\x01\x02", page, "binary.fnt"), nullptr);
    EXPECT_FALSE(BitmapFont::isDescription("BMF\x03"));
    // The sink refers to the local vector, so it is removed before the assertions, one of which
    // can leave the test early.
    setLogSink({});
    ASSERT_EQ(logs.size(), 1u);
    EXPECT_NE(logs[0].find("binary.fnt: neither the XML nor the text form"), std::string::npos);
}

}  // namespace
}  // namespace platform
