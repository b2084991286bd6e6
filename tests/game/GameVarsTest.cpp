/*
 * Checks how GameVars stores numbers, text and null under a key and how its typed reads convert
 * them. The tests write through setVar, then compare the raw variant from getVar with the results
 * of getNumber, getInt and getText. The store is a singleton, so it is reset after each test.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>

#include "infra/data/GameVars.h"
#include "platform/runtime/Singleton.h"

namespace {

class GameVarsTest : public ::testing::Test {
protected:
    void TearDown() override { platform::Singletons::resetForTests(); }
    // Fetched anew for each test, because gtest builds a fresh fixture every time; it is not kept
    // across the reset in TearDown.
    GameVars& vars = GameVars::instance();
};

TEST_F(GameVarsTest, NumbersReadBackBitForBit) {
    const double cases[] = {0.1,   -0.0,        std::numeric_limits<double>::denorm_min(),
                            1e308, -123456.789, std::numeric_limits<double>::infinity()};
    for (double value : cases) {
        SCOPED_TRACE(value);
        vars.setVar("k", value);
        auto back = vars.getVar("k");
        ASSERT_TRUE(back && std::holds_alternative<double>(*back));
        // Compares bits because 0.0 == -0.0 holds, so an ordinary comparison would miss a lost
        // sign.
        EXPECT_EQ(std::bit_cast<std::uint64_t>(std::get<double>(*back)),
                  std::bit_cast<std::uint64_t>(value));
    }
}

// A key that was never set has no value and reads as NaN, while a stored null reads as 0 and as
// the text "null".
TEST_F(GameVarsTest, AbsentDiffersFromNull) {
    EXPECT_FALSE(vars.getVar("game_var_hint").has_value());
    EXPECT_TRUE(std::isnan(vars.getNumber("game_var_hint")));

    vars.setVar("game_var_hint", GameVars::Value{});
    auto held = vars.getVar("game_var_hint");
    ASSERT_TRUE(held.has_value());
    EXPECT_TRUE(std::holds_alternative<std::monostate>(*held));
    EXPECT_EQ(vars.getNumber("game_var_hint"), 0);
    EXPECT_EQ(vars.getText("game_var_hint"), "null");
}

TEST_F(GameVarsTest, ValuesReplaceEachOtherAcrossKinds) {
    vars.setVar("k", "text");
    vars.setVar("k", 4.5);
    EXPECT_EQ(std::get<double>(*vars.getVar("k")), 4.5);
    vars.setVar("k", 7.0);
    EXPECT_EQ(std::get<double>(*vars.getVar("k")), 7.0);
    vars.setVar("k", GameVars::Value{});
    EXPECT_TRUE(std::holds_alternative<std::monostate>(*vars.getVar("k")));
    vars.setVar("k", 0);  // a whole-number literal is a number
    EXPECT_EQ(std::get<double>(*vars.getVar("k")), 0);
    vars.setVar("k", "again");
    EXPECT_EQ(std::get<std::string>(*vars.getVar("k")), "again");
    EXPECT_EQ(vars.vars_dict().size(), 1u);
}

// getInt cuts toward zero, so -3.9 gives -3, and wraps at 32 bits: 4294967297 is 2^32 + 1 and
// gives 1. NaN and infinity give 0.
TEST_F(GameVarsTest, TypedReadsGoThroughOneConversion) {
    struct Case {
        GameVars::Value value;
        double number;  // NaN: expect NaN
        int integer;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const Case cases[] = {
        {std::string(""), 0, 0},
        {std::string("12.75"), 12.75, 12},
        {std::string("abc"), nan, 0},
        {-3.9, -3.9, -3},
        {4294967297.0, 4294967297.0, 1},
        {std::numeric_limits<double>::infinity(), std::numeric_limits<double>::infinity(), 0},
    };
    for (const Case& c : cases) {
        vars.setVar("k", c.value);
        SCOPED_TRACE(vars.getText("k"));
        // NaN is unequal to itself, so it needs a check of its own.
        if (std::isnan(c.number)) {
            EXPECT_TRUE(std::isnan(vars.getNumber("k")));
        } else {
            EXPECT_EQ(vars.getNumber("k"), c.number);
        }
        EXPECT_EQ(vars.getInt("k"), c.integer);
    }
    EXPECT_EQ(vars.getInt("never_set"), 0);
}
}  // namespace
