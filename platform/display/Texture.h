#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/display/RenderBackend.h"
#include "platform/runtime/Properties.h"

namespace platform {

// The GPU pixels that a texture and all its sub-textures share. Keeps a copy of the pixels so
// that a lost GPU context can be restored. Without a backend (unit tests) it still knows its
// size and pixels, and has GPU id 0.
class TextureRoot {
public:
    TextureRoot(int pixelWidth, int pixelHeight, std::vector<std::uint8_t> pixels, bool repeat,
                bool renderTarget = false);
    ~TextureRoot();
    TextureRoot(const TextureRoot&) = delete;
    TextureRoot& operator=(const TextureRoot&) = delete;

    int pixelWidth() const { return pixelWidth_; }
    int pixelHeight() const { return pixelHeight_; }
    bool repeat() const { return repeat_; }
    bool isRenderTarget() const { return renderTarget_; }
    const std::vector<std::uint8_t>& pixels() const { return pixels_; }  // premultiplied RGBA
    // The GPU texture for the current context, made (or made again) on first use; 0 without
    // a backend.
    GpuTextureId gpuId();

private:
    int pixelWidth_;
    int pixelHeight_;
    std::vector<std::uint8_t> pixels_;
    bool repeat_;
    bool renderTarget_;
    GpuTextureId id_ = 0;
    int generation_ = -1;
    RenderBackend* backend_ = nullptr;  // the backend id_ belongs to
};

// A rectangle of a TextureRoot with a scale: its size in stage units is the pixel size divided
// by the scale. Atlas regions are sub-textures of the atlas texture.
class Texture {
public:
    // Pixels are straight (not premultiplied) RGBA; they are premultiplied here. Null when a
    // size is not positive; pixels of the wrong length are cut or padded with transparency.
    static std::shared_ptr<Texture> fromPixels(int pixelWidth, int pixelHeight,
                                               std::vector<std::uint8_t> straightRgba,
                                               double scale = 1, bool repeat = false);
    // A sub-texture of parent; region in the parent's stage units, cut to the parent's area.
    // Null when parent is null.
    static std::shared_ptr<Texture> fromRegion(const std::shared_ptr<Texture>& parent, Rect region);

    Texture(std::shared_ptr<TextureRoot> root, Rect pixelRegion, double scale);

    double width() const { return pixelRegion_.width / scale_; }
    double height() const { return pixelRegion_.height / scale_; }
    double nativeWidth() const { return pixelRegion_.width; }  // pixels
    double nativeHeight() const { return pixelRegion_.height; }
    double scale() const { return scale_; }
    bool repeat() const { return root_->repeat(); }
    // This texture's rectangle in its root, in pixels.
    const Rect& pixelRegion() const { return pixelRegion_; }
    const std::shared_ptr<TextureRoot>& root() const { return root_; }

    // Maps texture coordinates of this texture (0..1 over its region) to the root's 0..1.
    Point toRootUv(Point uv) const;

private:
    std::shared_ptr<TextureRoot> root_;
    Rect pixelRegion_;
    double scale_;
};

// The backend that textures upload to; set by the window layer, null in unit tests.
class RenderContext {
public:
    static RenderBackend* backend();
    static void setBackend(RenderBackend* backend);
};

}  // namespace platform
