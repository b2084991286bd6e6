/*
 * Hands each line to the first that is set of the calling thread's buffer and the shared sink, or
 * else to standard error.
 */
#include "platform/runtime/Log.h"

#include <cstdio>

namespace platform {
namespace {
// Built on first use, so logging during static initialisation finds it ready.
std::function<void(std::string_view)>& sink() {
    static std::function<void(std::string_view)> s;
    return s;
}
thread_local std::vector<std::string>* threadBuffer = nullptr;
}  // namespace

void logLine(std::string_view line) {
    if (threadBuffer) {
        threadBuffer->emplace_back(line);
        return;
    }
    if (sink()) {
        sink()(line);
        return;
    }
    std::fwrite(line.data(), 1, line.size(), stderr);
    std::fputc('\n', stderr);
}

void setLogSink(std::function<void(std::string_view)> s) {
    sink() = std::move(s);
}

// The buffer is not owned and must outlive its use by this thread.
void setThreadLogBuffer(std::vector<std::string>* lines) {
    threadBuffer = lines;
}

}  // namespace platform
