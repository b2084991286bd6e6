/*
 * Checks the conversions between doubles and text, and the wrapping ones to 32-bit integers,
 * against tables of inputs and results. Each loop over a table traces the current row, so a
 * failure names its input or expected text. Finite values written by toText are also read back
 * through toNumber and must compare equal.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/runtime/NumberText.h"

namespace platform {
namespace {

using namespace number_text;
constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

TEST(NumberTextTest, ToNumber) {
    struct Case {
        const char* text;
        double expected;  // NaN: expect NaN
    };
    // Blank text reads as 0, but leftovers after a number give NaN, as in "5px" or "1 2". Values
    // out of range become an infinity or 0 instead of NaN.
    const Case cases[] = {
        {"", 0},
        {"   ", 0},
        {" 5 ", 5},
        {"abc", kNaN},
        {"0x1F", 31},
        {"-0x10", -16},
        {"0x", kNaN},
        {"0xG", kNaN},
        {"1e3", 1000},
        {"1.5e-3", 0.0015},
        {"-2.5", -2.5},
        {"+7", 7},
        {".5", 0.5},
        {"5.", 5},
        {"1e", kNaN},
        {"++5", kNaN},
        {"Infinity", kInf},
        {"-Infinity", -kInf},
        {"infinity", kNaN},
        {"inf", kNaN},
        {"nan", kNaN},
        {"NaN", kNaN},
        {"5px", kNaN},
        {"1 2", kNaN},
        {"1e400", kInf},
        {"-1e400", -kInf},
        {"1e-400", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        double got = toNumber(c.text);
        // NaN is unequal to itself, so EXPECT_EQ could not pass for these rows.
        if (std::isnan(c.expected)) {
            EXPECT_TRUE(std::isnan(got)) << got;
        } else {
            EXPECT_EQ(got, c.expected);
        }
    }
    // -0 equals 0, so the sign bit needs a check of its own.
    EXPECT_TRUE(std::signbit(toNumber("-0")));
    EXPECT_EQ(toNumber("-0"), 0);
}

TEST(NumberTextTest, ToInt32WrapsAndNeverConvertsNonFinite) {
    struct Case {
        double value;
        std::int32_t expected;
    };
    // The fraction is cut toward zero, then the value wraps modulo 2^32 into the signed range:
    // 4294967301 leaves 5, and 2147483648 becomes -2147483648. 1e300 is a multiple of 2^32 and
    // leaves 0.
    const Case cases[] = {
        {kNaN, 0},
        {kInf, 0},
        {-kInf, 0},
        {4294967296.0 + 5, 5},
        {-1, -1},
        {3.9, 3},
        {-3.9, -3},
        {2147483648.0, -2147483647 - 1},
        {-2147483649.0, 2147483647},
        {1e300, 0},
        {-0.0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(toInt32(c.value), c.expected);
    }
    EXPECT_EQ(toUint32(-1), 4294967295u);
    EXPECT_EQ(toUint32(kNaN), 0u);
}

TEST(NumberTextTest, ToTextIsShortestAndReadsBack) {
    struct Case {
        double value;
        const char* expected;
    };
    // The rows pin both switches to an exponent: 0.000001 and 1e20 are written as plain digits,
    // 1e-7 and 1e21 are not.
    const Case cases[] = {
        {124, "124"},
        {0.1, "0.1"},
        {-0.0, "0"},
        {1e21, "1e+21"},
        {kNaN, "NaN"},
        {kInf, "Infinity"},
        {-kInf, "-Infinity"},
        {-1.5, "-1.5"},
        {100000, "100000"},
        {1e20, "100000000000000000000"},
        {123456789012, "123456789012"},
        {0.000001, "0.000001"},
        {1e-7, "1e-7"},
        {1.5e-10, "1.5e-10"},
        {1.5e300, "1.5e+300"},
        {123.456, "123.456"},
        {0.30000000000000004, "0.30000000000000004"},
        {5e-324, "5e-324"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expected);
        std::string text = toText(c.value);
        EXPECT_EQ(text, c.expected);
        if (std::isfinite(c.value)) {
            // Negative zero is written as "0" and still passes, because the two zeros compare
            // equal.
            EXPECT_EQ(toNumber(text), c.value);
        }
    }
}

}  // namespace
}  // namespace platform
