#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/display/BlendMode.h"

namespace platform {

// One vertex in target pixels, with texture coordinates in 0..1 and a premultiplied colour.
struct Vertex {
    float x, y;
    float u, v;
    std::uint8_t r, g, b, a;
};

using GpuTextureId = std::uint32_t;  // 0 is "no texture" (a plain coloured triangle)

// What the painter needs of the GPU. The SDL backend implements it over SDL's accelerated
// renderer; tests may use a recording fake. Pixels are RGBA, 8 bits each, rows top down,
// premultiplied by alpha.
class RenderBackend {
public:
    virtual ~RenderBackend() = default;

    // A texture of w x h pixels; pixels may be null (cleared to transparent). renderTarget
    // textures can be drawn into. Returns 0 when the texture cannot be made.
    virtual GpuTextureId createTexture(int w, int h, const std::uint8_t* pixels,
                                       bool renderTarget) = 0;
    virtual void updateTexture(GpuTextureId id, const std::uint8_t* pixels) = 0;
    virtual void destroyTexture(GpuTextureId id) = 0;

    // Draws into the texture (a render target) or, with 0, into the window.
    virtual void setTarget(GpuTextureId id) = 0;
    // Clears the whole current target, whatever the clip; components 0..1, not premultiplied.
    virtual void clear(float r, float g, float b, float a) = 0;
    // Limits drawing to a rectangle of the current target's pixels until clearClip(), or until
    // the target changes.
    virtual void setClip(int x, int y, int w, int h) = 0;
    virtual void clearClip() = 0;
    // Triangles from vertices and indices (three per triangle), one texture, one blend mode.
    // The backend clamps texture coordinates to 0..1.
    virtual void drawTriangles(GpuTextureId texture, const Vertex* vertices, int vertexCount,
                               const int* indices, int indexCount, BlendMode mode) = 0;
    // Reads the current target's pixels (RGBA, not premultiplied). Empty when unsupported.
    virtual std::vector<std::uint8_t> readPixels(int x, int y, int w, int h) = 0;
    // Shows the window's frame.
    virtual void present() = 0;
    // Whether the window's pixels are still there, as they were, after a present (the window
    // can then serve as the kept picture of what changed).
    virtual bool windowKeepsPicture() const = 0;

    // Size of the window's drawable area in pixels.
    virtual int outputWidth() const = 0;
    virtual int outputHeight() const = 0;

    // Grows each time the GPU context is lost and made again; textures of older generations
    // are gone and render textures must be redrawn.
    virtual int contextGeneration() const = 0;

    // The longest side a texture may have in pixels; 0 when the backend does not say.
    virtual int maxTextureSide() const { return 0; }
};

}  // namespace platform
