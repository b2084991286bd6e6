#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace platform {

// Writes straight RGBA pixels (rows top down) as a PNG file, for screenshots.
class PngWriter {
public:
    // False (and a log line) when the size does not match the pixels or the file can't be written.
    static bool write(const std::string& path, int width, int height,
                      const std::vector<std::uint8_t>& rgba);
};

}  // namespace platform
