/*
 * Pins down the helpers of GameUtils, largely through tables of inputs and expected results: time
 * text, scale, random numbers, class names, JSON copies, property setting from text, conditional
 * scene names, fonts and nine-slice cells. The property tests use two kinds of holder, a
 * PropertyRecord that stores its values itself and Thing, whose registry reads and writes real
 * members. The scene tests read variables from the shared GameVars, so they reset the singletons
 * before and after. The last test renders through the harness and reads pixels back.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>

#include "common/GameUtils.h"
#include "infra/data/GameVars.h"
#include "platform/display/Image.h"
#include "platform/display/RenderTexture.h"
#include "platform/display/Stage.h"
#include "platform/display/TextField.h"
#include "platform/display/Texture.h"
#include "platform/runtime/Singleton.h"
#include "tests/support/Harness.h"

namespace {

TEST(GameUtilsTest, TimeToHHMMSS) {
    // Hours appear once there is at least one: 3725000 ms is 1 h 2 min 5 s, so "01:02:05". Hiding
    // a part just leaves it out, so 3605000 without minutes reads "01:05", one hour and five
    // seconds. Fractions of a second are cut, as 59999 shows, and negative, NaN and infinite input
    // gives zero.
    struct Case {
        double ms;
        bool showMM;
        bool showSS;
        const char* text;
    } cases[] = {
        {0, true, true, "00:00"},
        {59999, true, true, "00:59"},
        {3600000, true, true, "01:00:00"},
        {3725000, true, true, "01:02:05"},
        {360000000, true, true, "100:00:00"},
        {5000, false, true, "05"},
        {3605000, false, true, "01:05"},
        {3725000, true, false, "01:02"},
        {-1, true, true, "00:00"},
        {std::nan(""), true, true, "00:00"},
        {INFINITY, true, true, "00:00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ms);
        EXPECT_EQ(GameUtils::timeToHHMMSS(c.ms, c.showMM, c.showSS), c.text);
    }
}

TEST(GameUtilsTest, ScaleFactorCoversTheScreen) {
    // The larger of the two ratios wins: 1024 / 512 = 2 against 600 / 384 = 1.56. In the third
    // case the height decides, 768 / 384 = 2 against 1.56.
    EXPECT_EQ(GameUtils::calcScaleFactor(1024, 600, 512, 384), 2);
    EXPECT_EQ(GameUtils::calcScaleFactor(2560, 1600, 512, 384), 5);
    EXPECT_EQ(GameUtils::calcScaleFactor(800, 768, 512, 384), 2);
}

TEST(GameUtilsTest, RandomIntStaysInsideItsBounds) {
    EXPECT_EQ(GameUtils::calcRandomInt(0, 0), 0);
    bool seen[3] = {false, false, false};
    for (int i = 0; i < 300; ++i) {
        double n = GameUtils::calcRandomInt(1, 3);
        // Has to stop the test on failure, because n - 1 is the index into seen below.
        ASSERT_TRUE(n == 1 || n == 2 || n == 3) << n;
        seen[static_cast<int>(n) - 1] = true;
    }
    EXPECT_TRUE(seen[0] && seen[1] && seen[2]);
}

namespace sample {
struct Inner {};
}  // namespace sample

TEST(GameUtilsTest, ClassNamesAreQualified) {
    EXPECT_EQ(GameUtils::getClassName<sample::Inner>(), "(anonymous namespace)::sample::Inner");
    platform::PropertyRecord record;
    const platform::PropertyHolder& asBase = record;
    EXPECT_EQ(GameUtils::getClassName(asBase), "platform::PropertyRecord");
    EXPECT_EQ(GameUtils::getClassName<GameVars>(), "GameVars");
}

TEST(GameUtilsTest, CloneSharesNothing) {
    nlohmann::json source = {{"perInstall", {{"a", 1}}}, {"list", {1, "x", nullptr}}};
    nlohmann::json copy = GameUtils::clone(source);
    copy["perInstall"]["a"] = 2;
    EXPECT_EQ(source["perInstall"]["a"], 1);
    EXPECT_EQ(copy["list"], source["list"]);
}

// A class with registered properties, one of them null.
class Thing : public platform::PropertyHolder {
public:
    std::string label = "old";
    int count = 3;
    platform::Point pos{1, 2};

    // One registry, built on first use, serves every Thing. The accessors take the holder as an
    // argument, so values stay with the single object.
    const platform::PropertyClass& propertyClass() const override {
        static platform::PropertyClass properties = [] {
            platform::PropertyClass c("Thing", &platform::PropertyHolder::baseClassProperties());
            c.add(
                "label", [](const auto& h) { return platform::PropertyValue(self(h).label); },
                [](auto& h, const auto& v) { self(h).label = std::get<std::string>(v); });
            // An int here but a double to the registry, which makes text parse as a number; the
            // setter cuts the fraction, so 7.9 is stored as 7.
            c.add(
                "count",
                [](const auto& h) { return platform::PropertyValue(double(self(h).count)); },
                [](auto& h, const auto& v) {
                    self(h).count = static_cast<int>(std::get<double>(v));
                });
            c.add(
                "pos", [](const auto& h) { return platform::PropertyValue(self(h).pos); },
                [](auto& h, const auto& v) { self(h).pos = std::get<platform::Point>(v); });
            // The getter returns an empty value, so the property exists but has no type to convert
            // text to.
            c.add(
                "target", [](const auto&) { return platform::PropertyValue(); },
                [](auto&, const auto&) {});
            return c;
        }();
        return properties;
    }

private:
    // The casts are unchecked and hold only because this registry is handed out by Thing alone.
    static Thing& self(platform::PropertyHolder& h) { return static_cast<Thing&>(h); }
    static const Thing& self(const platform::PropertyHolder& h) {
        return static_cast<const Thing&>(h);
    }
};

TEST(GameUtilsTest, SetPropertyIsTypedByTheCurrentValue) {
    platform::PropertyRecord r{{"text", std::string("keep")},
                               {"number", 1.0},
                               {"flag", true},
                               {"point", platform::Point{}},
                               {"rect", platform::Rect{}},
                               {"list", std::vector<std::string>{}},
                               {"typed", platform::TypedList{{"a"}}}};
    GameUtils::setProperty(r, "text", "");
    EXPECT_EQ(r.text("text"), "keep");
    GameUtils::setProperty(r, "text", "new");
    EXPECT_EQ(r.text("text"), "new");
    GameUtils::setProperty(r, "number", "2.5e1");
    EXPECT_EQ(r.number("number"), 25);
    GameUtils::setProperty(r, "number", "abc");
    EXPECT_TRUE(std::isnan(r.number("number")));
    for (const char* falseText : {"True", "1", "yes"}) {
        // Set back to true each round so that a false result can only come from the call below;
        // the default of true makes a lost property fail as well.
        r.put("flag", true);
        GameUtils::setProperty(r, "flag", falseText);
        EXPECT_FALSE(r.flag("flag", true)) << falseText;
    }
    GameUtils::setProperty(r, "flag", "true");
    EXPECT_TRUE(r.flag("flag"));

    // A missing coordinate becomes NaN, not 0.
    GameUtils::setProperty(r, "point", "5");
    auto point = std::get<platform::Point>(*r.getProperty("point"));
    EXPECT_EQ(point.x, 5);
    EXPECT_TRUE(std::isnan(point.y));
    GameUtils::setProperty(r, "rect", "1,2,3,4,5");
    auto rect = std::get<platform::Rect>(*r.getProperty("rect"));
    // Weights give each field its own decimal digit, so one comparison checks all four: 1 + 20 +
    // 300 + 4000 = 4321. The fifth number is ignored.
    EXPECT_EQ(rect.x + rect.y * 10 + rect.width * 100 + rect.height * 1000, 4321);
    GameUtils::setProperty(r, "list", "a,b,,c");
    EXPECT_EQ(std::get<std::vector<std::string>>(*r.getProperty("list")),
              (std::vector<std::string>{"a", "b", "", "c"}));
    GameUtils::setProperty(r, "typed", "x,y");
    EXPECT_EQ(std::get<platform::TypedList>(*r.getProperty("typed")).items,
              std::vector<std::string>{"a"});
    GameUtils::setProperty(r, "unknown", "1");
    EXPECT_FALSE(r.hasProperty("unknown"));
}

TEST(GameUtilsTest, SetPropertiesOnAClassRegistry) {
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_string(R"(<e label="hi" count="7.9" pos_pt="1,1" pos="3,4,9"/>)"));
    Thing a, b;
    GameUtils::setProperties(a, doc.first_child());
    EXPECT_EQ(a.label, "hi");
    EXPECT_EQ(a.count, 7);
    GameUtils::setProperty(b, "pos", "8,9");
    EXPECT_EQ(a.pos.x, 3);
    EXPECT_EQ(a.pos.y, 4);
    EXPECT_EQ(b.pos.x, 8);
}

TEST(GameUtilsTest, ReferenceTypesAndFiltersIntoAnotherObject) {
    Thing entity;
    platform::PropertyRecord args;  // a fresh record of arguments
    // args starts empty and would accept none of these keys by itself; entity supplies the types
    // and is not written to.
    GameUtils::setProperties(args, {{"count", "12"}, {"label", "t"}, {"speed", "3"}}, &entity);
    // Typed by the entity (count is a number there); keys the entity lacks are skipped.
    EXPECT_EQ(args.number("count", -1), 12);
    EXPECT_EQ(args.text("label"), "t");
    EXPECT_FALSE(args.hasProperty("speed"));
    EXPECT_EQ(entity.count, 3);
}

TEST(GameUtilsTest, NullPropertyRaisesTheExactMessageAfterEarlierOnesAreSet) {
    Thing thing;
    try {
        // The pairs are applied in order with no rollback: label is set, target raises, and count
        // is never reached and stays 3.
        GameUtils::setProperties(thing, {{"label", "set first"}, {"target", "x"}, {"count", "9"}});
        FAIL() << "no error";
    } catch (const std::runtime_error& error) {
        EXPECT_STREQ(error.what(), " can't set null property 'target' for [object Thing]");
    }
    EXPECT_EQ(thing.label, "set first");
    EXPECT_EQ(thing.count, 3);
}

TEST(GameUtilsTest, ConditionalSceneNames) {
    platform::Singletons::resetForTests();
    GameVars& vars = GameVars::instance();
    vars.setVar("ab", 5.0);
    vars.setVar("flag", 1.0);
    // A condition is a variable, an operator, a number, then two scene names that each contain a
    // slash; text that never fits this shape comes back unchanged. Comparisons with a missing
    // variable fail, even missing<=0, and lead to the second scene. Whole words count, so xflag is
    // its own, missing variable. The search goes on past a failed start: in the last two rows the
    // first candidate lacks a variable or ends in "c/", and the second one gives e/f.
    struct Case {
        const char* name;
        const char* result;
    } cases[] = {
        {"kitchen/interior", "kitchen/interior"},
        {"flag==1?a/first:b/second", "a/first"},
        {"flag==0?a/first:b/second", "b/second"},
        {"ab<=5?x/y:z/w", "x/y"},
        {"ab<5?x/y:z/w", "z/w"},
        {"ab>=6?x/y:z/w", "z/w"},
        {"ab>4?x/y:z/w", "x/y"},
        {"missing==0?a/b:c/d", "c/d"},
        {"missing<=0?a/b:c/d", "c/d"},
        {"pre fix flag==1?a/b:c/d tail", "a/b"},
        {"flag==1?a/b:c", "flag==1?a/b:c"},
        {"flag=1?a/b:c/d", "flag=1?a/b:c/d"},
        {"flag==x?a/b:c/d", "flag==x?a/b:c/d"},
        {"flag&&1?a/b:c/d", "a/b"},
        {"missing||0?a/b:c/d", "c/d"},
        {"xflag==1?a/b:c/d", "c/d"},
        {"flag==1?a/b:c/d:e/f", "a/b"},
        {"a/b flag<1?x/y:z/w", "z/w"},
        {"==1?a/b:c/d flag==1?e/f:g/h", "e/f"},
        {"flag==1?a/b:c/ flag==1?e/f:g/h", "e/f"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(GameUtils::evalConditionalScene(c.name, vars), c.result);
    }
    platform::Singletons::resetForTests();
}

TEST(GameUtilsTest, LongSceneNamesAreNotParsed) {
    platform::Singletons::resetForTests();
    GameVars& vars = GameVars::instance();
    vars.setVar("flag", 1.0);
    // A damaged save can hold any text: a long name costs no stack and is never resolved.
    const std::string tail = "flag==1?a/b:c/d";
    // tail has 15 characters, so this is 240 + 1 + 15 = 256, and substr(1) trims it to 255, a
    // length that is still parsed.
    const std::string fits = std::string(255 - tail.size(), 'x') + " " + tail;
    EXPECT_EQ(GameUtils::evalConditionalScene(fits.substr(1), vars), "a/b");
    const std::string huge = std::string(40000, 'x') + "==1?" + std::string(40000, 'y') + "/a:b/c";
    EXPECT_EQ(GameUtils::evalConditionalScene(huge, vars), huge);
    const std::string longTail = std::string(300, ' ') + tail;
    EXPECT_EQ(GameUtils::evalConditionalScene(longTail, vars), longTail);
    platform::Singletons::resetForTests();
}

TEST(GameUtilsTest, FontFollowsTheLanguage) {
    platform::TextField field(100, 20);
    GameUtils::setTextFieldFont(field, 0, 1.5);
    EXPECT_EQ(field.fontName(), "main_font");
    EXPECT_EQ(field.fontSize(), -1.5);
    GameUtils::setTextFieldFont(field, 1, 0.5);
    EXPECT_EQ(field.fontName(), "_sans");
    EXPECT_EQ(field.fontSize(), 12);
}

TEST(GameUtilsTest, NineSliceCellSelection) {
    // Index 0 is the first cell, 1 a middle one and 2 the last; with isEnd false there are no caps
    // and every cell is a middle one.
    struct Case {
        int count;
        bool isEnd;
        std::vector<int> grid;
    } cases[] = {
        {4, true, {0, 1, 1, 2}},
        {4, false, {1, 1, 1, 1}},
        {1, true, {1}},  // first and last at once cancel out
        {2, true, {0, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.count);
        std::vector<int> grid;
        for (int i = 0; i < c.count; ++i) grid.push_back(NineSlice::gridIndex(i, c.count, c.isEnd));
        EXPECT_EQ(grid, c.grid);
    }
}

// A 3 x 3 grid of 6-pixel cells, each in its own colour: cell (h, v) has red 40 + 20 h and
// green 40 + 20 v.
std::shared_ptr<platform::Texture> gridTexture() {
    std::vector<std::uint8_t> px(18 * 18 * 4);
    for (int y = 0; y < 18; ++y) {
        for (int x = 0; x < 18; ++x) {
            std::uint8_t* p = &px[(y * 18 + x) * 4];
            p[0] = static_cast<std::uint8_t>(40 + 20 * (x / 6));
            p[1] = static_cast<std::uint8_t>(40 + 20 * (y / 6));
            p[2] = 200;
            p[3] = 255;
        }
    }
    return platform::Texture::fromPixels(18, 18, std::move(px), 2);
}

TEST(GameUtilsTest, NineSliceDrawsTheChosenCells) {
    test_support::Harness::Options options;
    options.width = 1024;
    options.height = 768;  // stage scale 2, no crop: one stage unit is two pixels
    std::shared_ptr<platform::RenderTexture> canvas;
    options.start = [&](platform::SdlApp& app) {
        // 4.5 cells wide (the half cell stays empty), 3 cells high.
        app.stage().setColor(0x333333);
        // 13.5 units at scale 2 are 27 pixels: four cells of 6 and 3 pixels left over.
        canvas = platform::RenderTexture::create(13.5, 9, 2);
        // false and true are the end flags for across and down.
        GameUtils::create9SliceTexture(*canvas, gridTexture(), false, true);
        app.stage().addChild(std::make_shared<platform::Image>(canvas));
    };
    test_support::Harness harness(options);
    ASSERT_TRUE(harness.ok());
    harness.step(1);
    // Open-ended across (every column a middle cell), capped at top and bottom.
    for (int col = 0; col < 4; ++col) {
        for (int row = 0; row < 3; ++row) {
            SCOPED_TRACE(std::to_string(col) + "," + std::to_string(row));
            // Samples the centre of the cell, away from its edges: column 3, row 2 is pixel (21,
            // 15), where green should be 80.
            auto p = harness.pixel(col * 6 + 3, row * 6 + 3);
            EXPECT_NEAR(p[0], 60, 3);
            EXPECT_NEAR(p[1], 40 + 20 * row, 3);
        }
    }
    // x = 25 lies in the leftover strip from 24 to 26; a drawn cell would give a blue of 200
    // there.
    auto strip = harness.pixel(4 * 6 + 1, 3);
    EXPECT_EQ(strip[2], 0x33);  // the stage colour shows through the transparent strip
}
}  // namespace
