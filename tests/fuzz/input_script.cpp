// The reader of --script files of timed pointer input.

#include <string>

#include "FuzzTarget.h"
#include "platform/display/InputScript.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string error;
    auto script = platform::InputScript::parse(fuzz::text(data, size), &error);
    if (!script) return 0;
    // Taking the steps in a few bites walks them all, in frame order.
    std::uint64_t last = 0;
    for (std::uint64_t frame : {std::uint64_t{1}, std::uint64_t{100}, ~std::uint64_t{0}}) {
        for (const auto& step : script->takeUpTo(frame)) {
            if (step.frame < last) __builtin_trap();
            last = step.frame;
        }
    }
    if (!script->done()) __builtin_trap();
    return 0;
}
