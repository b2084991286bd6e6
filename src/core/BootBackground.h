#pragma once

#include <cstdint>
#include <memory>
#include <vector>

namespace platform {
class Texture;
}

// The boot background built into the program: a dusk sky over two rows of hills with a pale
// moon, painted at twice the stage resolution (texture scale 2). Shown as the splash and behind
// the boot screen.
class BootBackground {
public:
    BootBackground() = delete;

    // The same texture on every call while one is held.
    static std::shared_ptr<platform::Texture> texture();
    // The picture in w x h pixels, straight RGBA.
    static std::vector<std::uint8_t> paint(int w, int h);
};
