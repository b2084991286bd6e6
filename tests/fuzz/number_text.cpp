// The number/text module: any text to a number and back, and the integer conversions.

#include <cmath>
#include <cstring>
#include <string>

#include "FuzzTarget.h"
#include "platform/runtime/NumberText.h"

namespace nt = platform::number_text;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const double number = nt::toNumber(fuzz::text(data, size));
    (void)nt::toInt32(number);
    (void)nt::toUint32(number);
    const std::string shortest = nt::toText(number);
    // The shortest text reads back as the same number.
    const double again = nt::toNumber(shortest);
    if (!(again == number || (std::isnan(again) && std::isnan(number)))) __builtin_trap();
    if (size >= sizeof(double)) {
        double raw;
        std::memcpy(&raw, data, sizeof raw);
        (void)nt::toInt32(raw);
        (void)nt::toUint32(raw);
        const double back = nt::toNumber(nt::toText(raw));
        if (!(back == raw || (std::isnan(back) && std::isnan(raw)))) __builtin_trap();
    }
    return 0;
}
