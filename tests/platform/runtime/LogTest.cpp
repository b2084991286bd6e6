/*
 * Gives a worker thread its own log buffer for two of its lines and checks that these bypass the
 * shared sink, which gets the rest.
 */
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "platform/runtime/Log.h"

namespace platform {
namespace {

TEST(LogTest, AThreadLogBufferKeepsThatThreadsLinesOnly) {
    std::vector<std::string> sunk;
    setLogSink([&sunk](std::string_view line) { sunk.emplace_back(line); });
    std::vector<std::string> kept;
    std::thread worker([&kept] {
        setThreadLogBuffer(&kept);
        logLine("one");
        logLine("two");
        setThreadLogBuffer(nullptr);
        logLine("after");
    });
    // The join puts "after" ahead of "main" in sunk.
    worker.join();
    logLine("main");
    setLogSink({});

    EXPECT_EQ(kept, (std::vector<std::string>{"one", "two"}));
    EXPECT_EQ(sunk, (std::vector<std::string>{"after", "main"}));
}

}  // namespace
}  // namespace platform
