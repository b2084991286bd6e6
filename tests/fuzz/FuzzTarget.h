#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

// Every fuzz target defines this entry point. Under libFuzzer (clang, ADVENTURE_FUZZ) it is
// called with generated inputs; in the normal test build ReplayMain calls it with each file of
// the target's regression corpus.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace fuzz {

inline std::string_view text(const std::uint8_t* data, std::size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

// Splits the input at the first "\n----\n" into two parts (the second empty without one).
inline std::pair<std::string_view, std::string_view> split(std::string_view input) {
    constexpr std::string_view mark = "\n----\n";
    const std::size_t at = input.find(mark);
    if (at == std::string_view::npos) return {input, {}};
    return {input.substr(0, at), input.substr(at + mark.size())};
}

}  // namespace fuzz
