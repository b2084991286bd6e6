/*
 * Paints a night landscape in memory, a moon with a halo over a graded sky and two hill ridges,
 * and shares it as one texture. texture() hands out the living copy if there is one, and otherwise
 * has paint fill a 1024 x 768 pixel buffer. The picture depends on the size alone, so a repaint
 * looks the same.
 */
#include "core/BootBackground.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "platform/display/Texture.h"

namespace {
// The stage in units, and the texture scale of the picture.
constexpr double STATE_W = 512;
constexpr double STATE_H = 384;
constexpr double TEXTURES_SCALE_FACTOR = 2;
}  // namespace

std::shared_ptr<platform::Texture> BootBackground::texture() {
    // A weak reference, so the cache does not keep the pixels alive: once the last holder lets go,
    // the next call paints again.
    static std::weak_ptr<platform::Texture> cached;
    if (auto texture = cached.lock()) return texture;
    const int w = static_cast<int>(STATE_W * TEXTURES_SCALE_FACTOR);
    const int h = static_cast<int>(STATE_H * TEXTURES_SCALE_FACTOR);
    auto texture = platform::Texture::fromPixels(w, h, paint(w, h), TEXTURES_SCALE_FACTOR);
    cached = texture;
    return texture;
}

std::vector<std::uint8_t> BootBackground::paint(int w, int h) {
    std::vector<std::uint8_t> px(static_cast<std::size_t>(w) * h * 4);
    auto mix = [](double a, double b, double t) { return a + (b - a) * t; };
    const double moonX = w * 0.74, moonY = h * 0.26, moonR = h * 0.09;
    // The hill lines depend on the column only.
    std::vector<double> farLine(static_cast<std::size_t>(w)), nearLine(farLine.size());
    for (int x = 0; x < w; ++x) {
        farLine[static_cast<std::size_t>(x)] =
            h * (0.70 + 0.05 * std::sin(x * 0.009) + 0.03 * std::sin(x * 0.023));
        nearLine[static_cast<std::size_t>(x)] = h * (0.82 + 0.04 * std::sin(x * 0.006 + 1.7));
    }
    for (int y = 0; y < h; ++y) {
        // Runs from 0 on the top row to 1 on the bottom row, so h must be at least 2.
        const double t = static_cast<double>(y) / (h - 1);
        for (int x = 0; x < w; ++x) {
            double r = mix(0x1B, 0x4A, t), g = mix(0x16, 0x3C, t), b = mix(0x40, 0x6A, t);
            const double d = std::hypot(x - moonX, y - moonY);
            // The 0.5 softens the rim over one pixel: cover is 1 half a pixel inside the radius,
            // 0.5 on it and 0 half a pixel outside.
            const double moon = std::clamp(moonR - d + 0.5, 0.0, 1.0);
            // The halo is 0.25 at the rim and fades to 0 at 3.5 radii from the centre.
            const double glow = std::clamp(1 - (d - moonR) / (moonR * 2.5), 0.0, 1.0) * 0.25;
            r = mix(r, 0xF2, std::max(moon, glow));
            g = mix(g, 0xE8, std::max(moon, glow));
            b = mix(b, 0xC8, std::max(moon, glow));
            const double far = farLine[static_cast<std::size_t>(x)];
            const double near = nearLine[static_cast<std::size_t>(x)];
            if (y >= far) {
                r = 0x2A, g = 0x2E, b = 0x4C;
            }
            // Tested after the far hill because both tests hold down here, and the nearer colour
            // has to win.
            if (y >= near) {
                r = 0x16, g = 0x1A, b = 0x2C;
            }
            // Rows are packed from the top, four bytes a pixel: at width 1024, x = 2 and y = 1
            // start at byte 4104.
            std::uint8_t* p = &px[(static_cast<std::size_t>(y) * w + x) * 4];
            p[0] = static_cast<std::uint8_t>(std::lround(r));
            p[1] = static_cast<std::uint8_t>(std::lround(g));
            p[2] = static_cast<std::uint8_t>(std::lround(b));
            p[3] = 255;
        }
    }
    return px;
}
