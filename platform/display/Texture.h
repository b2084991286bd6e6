#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/display/RenderBackend.h"
#include "platform/runtime/Properties.h"

namespace platform {

// The GPU pixels that a texture and all its sub-textures share. A root that knows where its
// pixels came from (a source, such as its file) keeps no copy of them once they are on the GPU:
// after a lost context it makes them again from the source. A root without a source keeps its
// pixels, since nothing else could restore them. Without a backend (unit tests) it still knows
// its size and pixels, and has GPU id 0.
class TextureRoot {
public:
    // Makes the pixels again: straight (not premultiplied) RGBA of the root's size, or empty
    // when it cannot. Runs on the main thread, when the GPU texture is made.
    using PixelSource = std::function<std::vector<std::uint8_t>()>;

    TextureRoot(int pixelWidth, int pixelHeight, std::vector<std::uint8_t> pixels, bool repeat,
                bool renderTarget = false);
    ~TextureRoot();
    TextureRoot(const TextureRoot&) = delete;
    TextureRoot& operator=(const TextureRoot&) = delete;

    int pixelWidth() const { return pixelWidth_; }
    int pixelHeight() const { return pixelHeight_; }
    bool repeat() const { return repeat_; }
    bool isRenderTarget() const { return renderTarget_; }
    // Premultiplied RGBA; empty once uploaded when the root has a source.
    const std::vector<std::uint8_t>& pixels() const { return pixels_; }
    // From now on the pixels are dropped once uploaded and made again from source when needed.
    void setSource(PixelSource source);
    bool hasSource() const { return static_cast<bool>(source_); }
    // Hands over the pixels kept in memory, leaving none: for a root on the GPU whose pixels
    // the caller frees elsewhere. Pixels are made from the source (if set) when needed again.
    std::vector<std::uint8_t> takePixels();
    // The GPU texture for the current context, made (or made again) on first use; 0 without
    // a backend.
    GpuTextureId gpuId();

    // Gives the GPU texture back now. It is made again on next use: from the source or the
    // kept pixels, and transparent for a render target (whose owner draws it again).
    void releaseGpu();

    // Grows whenever the pixels on the GPU change without the texture being made again (a
    // render texture drawn into or cleared), so that what shows it knows to draw again.
    std::uint64_t contentVersion() const { return contentVersion_; }
    void contentChanged() { ++contentVersion_; }

    // Bytes of the roots' textures on the GPU.
    static std::size_t uploadedBytes();

    // Ends a display frame: a root with a source whose GPU texture was not asked for in the
    // last idleFrames frames gives it back (a screen or atlas that nothing shows); it is made
    // again from the source when next drawn. Main thread only.
    static void endFrame(std::uint64_t idleFrames);

private:
    void dropUploaded();
    void trackIdle();

    int pixelWidth_;
    int pixelHeight_;
    std::vector<std::uint8_t> pixels_;
    PixelSource source_;
    bool repeat_;
    bool renderTarget_;
    std::uint64_t contentVersion_ = 0;
    bool counted_ = false;  // id_ is counted in the uploaded bytes
    GpuTextureId id_ = 0;
    std::uint64_t lastUse_ = 0;  // the frame gpuId() was last asked for
    bool idleTracked_ = false;   // listed for endFrame()
    int generation_ = -1;
    bool refused_ = false;              // the backend made no texture of it in generation_
    RenderBackend* backend_ = nullptr;  // the backend id_ belongs to
};

// A rectangle of a TextureRoot with a scale: its size in stage units is the pixel size divided
// by the scale. Atlas regions are sub-textures of the atlas texture. A region may be stored
// turned 90 degrees clockwise in its root (rotated), and may be trimmed: its pixels are then
// only the opaque part of a larger frame, and the texture reports the frame's size.
class Texture {
public:
    // Pixels are straight (not premultiplied) RGBA; they are premultiplied here. Null when a
    // size is not positive; pixels of the wrong length are cut or padded with transparency.
    static std::shared_ptr<Texture> fromPixels(int pixelWidth, int pixelHeight,
                                               std::vector<std::uint8_t> straightRgba,
                                               double scale = 1, bool repeat = false);
    // Straight RGBA of w x h pixels premultiplied in place; cut or padded to the size.
    static void premultiply(int pixelWidth, int pixelHeight, std::vector<std::uint8_t>& rgba);
    // A sub-texture of parent; region in the parent's stage units, cut to the parent's area.
    // Null when parent is null. The parent is taken as upright and untrimmed.
    static std::shared_ptr<Texture> fromRegion(const std::shared_ptr<Texture>& parent, Rect region);

    // pixelRegion: the rectangle in the root as stored (for a rotated region, turned). frame:
    // for a trimmed region, the frame in the upright region's pixels, its x and y being minus
    // the offset of the stored pixels inside it (so at most 0).
    Texture(std::shared_ptr<TextureRoot> root, Rect pixelRegion, double scale, bool rotated = false,
            std::optional<Rect> frame = std::nullopt);

    // The frame's size when trimmed, else the upright region's.
    double width() const { return nativeWidth() / scale_; }
    double height() const { return nativeHeight() / scale_; }
    double nativeWidth() const { return frame_ ? frame_->width : uprightWidth(); }  // pixels
    double nativeHeight() const { return frame_ ? frame_->height : uprightHeight(); }
    double scale() const { return scale_; }
    bool repeat() const { return root_->repeat(); }
    bool rotated() const { return rotated_; }
    const std::optional<Rect>& frame() const { return frame_; }
    // Where the stored pixels lie in the texture, as fractions 0..1 of its width and height:
    // the whole of it unless trimmed.
    Rect contentRect() const;
    // This texture's rectangle in its root, in pixels, as stored.
    const Rect& pixelRegion() const { return pixelRegion_; }
    const std::shared_ptr<TextureRoot>& root() const { return root_; }

    // Maps texture coordinates over the stored pixels, upright (0..1 over contentRect()), to
    // the root's 0..1.
    Point toRootUv(Point uv) const;

private:
    double uprightWidth() const { return rotated_ ? pixelRegion_.height : pixelRegion_.width; }
    double uprightHeight() const { return rotated_ ? pixelRegion_.width : pixelRegion_.height; }

    std::shared_ptr<TextureRoot> root_;
    Rect pixelRegion_;
    double scale_;
    bool rotated_ = false;
    std::optional<Rect> frame_;
};

// The backend that textures upload to; set by the window layer, null in unit tests.
class RenderContext {
public:
    static RenderBackend* backend();
    static void setBackend(RenderBackend* backend);
};

}  // namespace platform
