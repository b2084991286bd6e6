#pragma once

#include <string_view>

namespace platform {

// True when name matches [A-Za-z0-9_]+(/[A-Za-z0-9_]+)*: no dots, no leading, trailing or double
// slashes, nothing outside ASCII letters, digits and '_'. Names that come from data or save
// files and become paths are checked with this before they are joined onto a fixed root.
bool isSafeRelativeName(std::string_view name);

}  // namespace platform
