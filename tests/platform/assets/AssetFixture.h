#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace platform::testing {

// A temporary install folder with small generated files, the main task queue stepped by hand
// and every log line captured. Leaves no global changed.
class AssetFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Writes a file under the install folder, making its folders.
    void write(const std::string& relative, std::string_view contents);
    // A PNG of w x h pixels of one straight RGBA colour.
    void writePng(const std::string& relative, int w, int h, std::uint32_t rgba = 0xff0000ff);
    // One pass of the main loop's task queue; returns the number of tasks run.
    int pass();
    // Passes until the queue is empty (at most limit); returns how many were run.
    int drain(int limit = 1000);
    bool logged(std::string_view line) const;
    int countLogged(std::string_view line) const;

    std::filesystem::path root_;
    std::vector<std::string> log_;
};

}  // namespace platform::testing
