#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// Writes one plain line to standard error. Tests may install a sink that sees every line
// (the sink is called instead of writing; pass an empty function to restore stderr).
void logLine(std::string_view line);
void setLogSink(std::function<void(std::string_view)> sink);
// While set, the lines logged on the calling thread are appended to lines instead of being
// written (work done off the main thread keeps its lines for the main thread to log in order).
// nullptr restores normal logging on this thread.
void setThreadLogBuffer(std::vector<std::string>* lines);

}  // namespace platform
