/*
 * Hands finished RGBA pixels to stb_image_write, after refusing a picture whose byte count does
 * not fit its size.
 */
#include "platform/sdl/PngWriter.h"

#include <stb/stb_image_write.h>

#include "platform/runtime/Log.h"

namespace platform {

bool PngWriter::write(const std::string& path, int width, int height,
                      const std::vector<std::uint8_t>& rgba) {
    // Widened before multiplying: 2 by 3 pixels need 24 bytes. An empty capture stops here.
    if (width <= 0 || height <= 0 || rgba.size() != static_cast<std::size_t>(width) * height * 4) {
        logLine("screenshot not written: no picture for " + path);
        return false;
    }
    if (!stbi_write_png(path.c_str(), width, height, 4, rgba.data(), width * 4)) {
        logLine("screenshot not written: " + path);
        return false;
    }
    return true;
}

}  // namespace platform
