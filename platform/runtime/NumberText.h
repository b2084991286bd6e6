#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace platform {

// The one conversion between texts and numbers. Every number read from content, save files or
// settings goes through here; nothing converts NaN or an infinity to an integer anywhere else.
namespace number_text {

// A decimal number with optional sign, fraction and exponent, or "0x" hexadecimal, with white
// space at the ends ignored. Empty (or white space only) gives 0; anything else that is not a
// number gives NaN; "Infinity"/"-Infinity" give the infinities.
double toNumber(std::string_view text);

// The number's whole part wrapped to 32 bits the way a script engine's int() does it;
// NaN and the infinities give 0.
std::int32_t toInt32(double value);
std::uint32_t toUint32(double value);

// The shortest text that reads back as the same number: whole numbers without a fraction
// ("124"), "NaN", "Infinity", "-Infinity"; -0 prints as "0".
std::string toText(double value);

}  // namespace number_text
}  // namespace platform
