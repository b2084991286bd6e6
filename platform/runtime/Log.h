#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace platform {

// Writes one plain line to standard error. Tests may install a sink that sees every line
// (the sink is called instead of writing; pass an empty function to restore stderr).
void logLine(std::string_view line);
void setLogSink(std::function<void(std::string_view)> sink);

}  // namespace platform
