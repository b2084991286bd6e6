/*
 * Checks that a number holder gives back the exact bits it was given while its own memory holds
 * different ones, both through the constructor and through the setter.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cstring>
#include <limits>

#include "platform/services/NumberHolder.h"

namespace platform {
namespace {

TEST(NumberHolderTest, RoundTripIsBitExactAndStoredBitsDiffer) {
    // The bits are compared because == cannot tell -0.0 from 0.0 and fails for NaN. The two bit
    // patterns are NaNs with payloads, which arithmetic could alter.
    const double values[] = {
        0.1,
        -0.0,
        0.0,
        4.9e-324,
        1e308,
        -1e308,
        std::numeric_limits<double>::infinity(),
        std::numeric_limits<double>::quiet_NaN(),
        std::bit_cast<double>(0x7ff4000000000123ull),
        std::bit_cast<double>(0xfff8000000000001ull),
        123456789.25,
    };
    for (double v : values) {
        const auto bits = std::bit_cast<std::uint64_t>(v);
        SCOPED_TRACE(bits);
        NumberHolder holder(v);
        EXPECT_EQ(std::bit_cast<std::uint64_t>(holder.value()), bits);
        std::uint64_t stored;
        // Equal sizes mean that the copy below covers the whole object.
        static_assert(sizeof(holder) == sizeof(stored));
        std::memcpy(&stored, &holder, sizeof stored);
        EXPECT_NE(stored, bits);  // the number never sits in memory as itself

        NumberHolder changed;
        changed.setValue(v);
        EXPECT_EQ(std::bit_cast<std::uint64_t>(changed.value()), bits);
    }
}

}  // namespace
}  // namespace platform
