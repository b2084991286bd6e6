/*
 * Checks the easing curves by value and the lookup of curves by name. find() answers null for an
 * unknown name, while byName() falls back to the default curve.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/tween/Easing.h"

using platform::Easing;

namespace {

// Values of the standard easing equations at the start, the midpoint and the end.
struct CurveCase {
    const char* name;
    double atHalf;
};

TEST(Easing, CurvesMatchTheStandardEquations) {
    // At one half, Quad gives 0.5^2 = 0.25, Strong 0.5^5 = 0.03125, and each out curve is one
    // minus its in curve. In names such as "BackOut.easeIn" the part before the dot sets the
    // direction, so this is the out curve, 1.0876975.
    const CurveCase cases[] = {
        {"Linear.easeNone", 0.5},        {"Linear.easeInOut", 0.5},
        {"Quad.easeIn", 0.25},           {"Quad.easeOut", 0.75},
        {"Quad.easeInOut", 0.5},         {"Strong.easeIn", 0.03125},
        {"Strong.easeOut", 0.96875},     {"Strong.easeInOut", 0.5},
        {"Back.easeIn", -0.0876975},     {"Back.easeOut", 1.0876975},
        {"Back.easeInOut", 0.5},         {"Bounce.easeIn", 0.234375},
        {"Bounce.easeOut", 0.765625},    {"Bounce.easeInOut", 0.5},
        {"BackIn.easeNone", -0.0876975}, {"BackOut.easeIn", 1.0876975},
        {"BackInOut.easeOut", 0.5},      {"BounceIn.easeOut", 0.234375},
        {"BounceOut.easeIn", 0.765625},  {"BounceInOut.easeNone", 0.5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Easing::Fn fn = Easing::find(c.name);
        ASSERT_NE(fn, nullptr);
        EXPECT_NEAR(fn(0), 0, 1e-9);
        EXPECT_NEAR(fn(0.5), c.atHalf, 1e-6);
        EXPECT_NEAR(fn(1), 1, 1e-9);
    }
}

TEST(Easing, QuarterPointsSeparateInFromOut) {
    // The first half is 2t^2, so 0.25 gives 0.125, and the second half mirrors it to 0.875.
    EXPECT_NEAR(Easing::quadInOut(0.25), 0.125, 1e-12);
    EXPECT_NEAR(Easing::quadInOut(0.75), 0.875, 1e-12);
    EXPECT_NEAR(Easing::strongInOut(0.25), 16 * 0.25 * 0.25 * 0.25 * 0.25 * 0.25, 1e-12);
    // The three outer arcs of the bounce meet the ground at 1/2.75, 2/2.75 and 2.5/2.75.
    EXPECT_NEAR(Easing::bounceOut(1 / 2.75), 1, 1e-9);
    EXPECT_NEAR(Easing::bounceOut(2 / 2.75), 1, 1e-9);
    EXPECT_NEAR(Easing::bounceOut(2.5 / 2.75), 1, 1e-9);
    // Back overshoots below 0 on the way in and above 1 on the way out.
    EXPECT_LT(Easing::backIn(0.3), 0);
    EXPECT_GT(Easing::backOut(0.7), 1);
}

TEST(Easing, UnknownNamesGiveTheDefault) {
    // Matching is case-sensitive and needs both parts: "BackIn" alone fails, and so does
    // "BackIn.ease", although the suffix of such names does not choose the curve.
    for (const std::string name :
         {"", "Quad", "Quad.easeNone", "Strong.easeNone", "Back.easeNone", "Bounce.easeNone",
          "Bounce.bounce", "Elastic.easeIn", "quad.easeIn", ".", "BackIn", "BackIn.ease",
          "BounceOut.easeOutIn"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(Easing::find(name), nullptr);
        EXPECT_EQ(Easing::byName(name), Easing::byName(Easing::kDefaultName));
    }
    EXPECT_EQ(Easing::byName(Easing::kDefaultName), &Easing::quadOut);
}

}  // namespace
