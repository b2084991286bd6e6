#pragma once

#include <cstddef>
#include <string_view>

namespace platform {

// Longer names are refused: no name the game writes comes near it.
inline constexpr std::size_t MAX_SAFE_NAME_LENGTH = 255;

// True when name matches [A-Za-z0-9_]+(/[A-Za-z0-9_]+)*: no dots, no leading, trailing or double
// slashes, nothing outside ASCII letters, digits and '_', at most MAX_SAFE_NAME_LENGTH long. Names
// that come from data or save files and become paths are checked with this before they are joined
// onto a fixed root.
bool isSafeRelativeName(std::string_view name);

}  // namespace platform
