/*
 * Keeps texture pixels in memory and on the GPU, and maps rectangles of them to texture
 * coordinates. A root uploads lazily, when gpuId() is called, and uploads again once the backend
 * or its context generation differs from the one recorded with its id. Roots with a pixel source
 * drop their memory copy after upload and join a shared list, from which endFrame() frees those
 * left unused for too long; the next gpuId() call restores them. Textures are light views that
 * share a root, so an atlas and its regions cost one upload.
 */
#include "platform/display/Texture.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <mutex>
#include <unordered_set>
#include <utility>

#include "platform/runtime/Log.h"

namespace platform {

namespace {

RenderBackend* currentBackend = nullptr;
// Roots are made on loading threads too.
std::atomic<std::size_t> gpuBytes{0};

// Uploaded roots with a source, which endFrame() may release. Roots are listed on the main
// thread but may be destroyed on another.
std::mutex idleMutex;
// Plain pointers that own nothing: a listed root must take itself out before it dies, which its
// destructor does.
std::unordered_set<TextureRoot*> idleCandidates;
// Advanced by endFrame() and copied to lastUse_ by gpuId(); the difference is how many frames a
// root has been idle.
std::uint64_t frameNumber = 0;

}  // namespace

RenderBackend* RenderContext::backend() {
    return currentBackend;
}
void RenderContext::setBackend(RenderBackend* backend) {
    currentBackend = backend;
}

// Negative sizes become 0, so that the byte counts computed from them as std::size_t cannot wrap
// round to huge values. Pixels are stored as given, so they must already be premultiplied.
TextureRoot::TextureRoot(int pixelWidth, int pixelHeight, std::vector<std::uint8_t> pixels,
                         bool repeat, bool renderTarget)
    : pixelWidth_(std::max(pixelWidth, 0)),
      pixelHeight_(std::max(pixelHeight, 0)),
      pixels_(std::move(pixels)),
      repeat_(repeat),
      renderTarget_(renderTarget) {}

// Leaves the list before anything else is torn down, so endFrame() cannot meet a half-destroyed
// root. The flag spares untracked roots the lock.
TextureRoot::~TextureRoot() {
    if (idleTracked_) {
        std::lock_guard<std::mutex> lock(idleMutex);
        idleCandidates.erase(this);
    }
    releaseGpu();
}

std::size_t TextureRoot::uploadedBytes() {
    return gpuBytes;
}

void TextureRoot::endFrame(std::uint64_t idleFrames) {
    ++frameNumber;
    std::lock_guard<std::mutex> lock(idleMutex);
    for (TextureRoot* root : idleCandidates) {
        // With idleFrames 60, a root last used in frame 100 survives frame 160 and is released in
        // frame 161. It stays listed afterwards with id 0, which this test skips, so a new upload
        // need not list it again.
        if (root->id_ != 0 && frameNumber - root->lastUse_ > idleFrames) root->releaseGpu();
    }
}

void TextureRoot::trackIdle() {
    // A render target is left out because its contents were drawn, and no source could bring them
    // back.
    if (idleTracked_ || !source_ || renderTarget_) return;
    std::lock_guard<std::mutex> lock(idleMutex);
    idleCandidates.insert(this);
    idleTracked_ = true;
}

void TextureRoot::releaseGpu() {
    if (id_ == 0) return;
    // Only a texture of the live context on the backend still installed can be given back.
    RenderBackend* backend = RenderContext::backend();
    // After a context loss or a change of backend the id is merely forgotten, since the same
    // number could mean another texture there. The byte count is corrected in either case.
    if (backend && backend == backend_ && backend->contextGeneration() == generation_) {
        backend->destroyTexture(id_);
    }
    if (counted_) gpuBytes -= std::size_t(pixelWidth_) * pixelHeight_ * 4;
    counted_ = false;
    id_ = 0;
}

// On a root already uploaded the memory copy goes at once; otherwise it is kept for the first
// upload, after which gpuId() drops it.
void TextureRoot::setSource(PixelSource source) {
    source_ = std::move(source);
    if (source_ && id_ != 0) {
        dropUploaded();
        trackIdle();
    }
}

std::vector<std::uint8_t> TextureRoot::takePixels() {
    return std::exchange(pixels_, {});
}

void TextureRoot::dropUploaded() {
    // Swapping with a temporary frees the memory, whereas clear() would keep the capacity.
    std::vector<std::uint8_t>().swap(pixels_);
}

GpuTextureId TextureRoot::gpuId() {
    RenderBackend* backend = RenderContext::backend();
    if (!backend) return 0;
    // Stamped before the early returns, so that a texture already on the GPU also counts as used
    // in this frame.
    lastUse_ = frameNumber;
    const bool sameContext = backend == backend_ && backend->contextGeneration() == generation_;
    if (id_ != 0 && sameContext) return id_;
    // A texture the backend refused is not asked for again in the same context.
    if (refused_ && sameContext) return 0;
    const std::size_t bytes = std::size_t(pixelWidth_) * pixelHeight_ * 4;
    if (counted_) gpuBytes -= bytes;  // the old texture went with its context
    counted_ = false;
    // Declared outside the branch because data may point into it until createTexture() has run.
    std::vector<std::uint8_t> restored;
    const std::uint8_t* data = pixels_.empty() ? nullptr : pixels_.data();
    if (!data && source_ && !renderTarget_) {
        restored = source_();
        if (restored.size() == bytes) {
            // A source gives straight colours, while pixels_ was premultiplied beforehand, so just
            // the restored copy needs this step.
            Texture::premultiply(pixelWidth_, pixelHeight_, restored);
            data = restored.data();
        } else {
            logLine("texture of " + std::to_string(pixelWidth_) + "x" +
                    std::to_string(pixelHeight_) + " not restored: its source gave " +
                    std::to_string(restored.size()) + " bytes");
        }
    }
    id_ = backend->createTexture(pixelWidth_, pixelHeight_, data, renderTarget_);
    // Recorded even when no texture was made, because the refusal above holds only for this
    // backend and generation; a new context is asked again.
    backend_ = backend;
    generation_ = backend->contextGeneration();
    refused_ = id_ == 0;
    if (id_ != 0) {
        gpuBytes += bytes;
        counted_ = true;
        if (source_) {
            dropUploaded();
            trackIdle();
        }
    }
    return id_;
}

void Texture::premultiply(int pixelWidth, int pixelHeight, std::vector<std::uint8_t>& rgba) {
    std::size_t expected = static_cast<std::size_t>(pixelWidth) * pixelHeight * 4;
    if (rgba.size() != expected) {
        logLine("texture pixels: " + std::to_string(rgba.size()) + " bytes for " +
                std::to_string(pixelWidth) + "x" + std::to_string(pixelHeight));
        rgba.resize(expected, 0);
    }
    for (std::size_t i = 0; i < expected; i += 4) {
        unsigned a = rgba[i + 3];
        if (a == 255) continue;  // most pixels of the art: nothing changes
        if (a == 0) {
            rgba[i] = rgba[i + 1] = rgba[i + 2] = 0;
            continue;
        }
        // Adding 127 rounds to the nearest value: 200 at alpha 128 is (25600 + 127) / 255 = 100.
        // The two cases above are shortcuts, as the formula would give the unchanged colour for
        // alpha 255 and 0 for alpha 0.
        for (std::size_t k = 0; k < 3; ++k) {
            rgba[i + k] = static_cast<std::uint8_t>((rgba[i + k] * a + 127) / 255);
        }
    }
}

std::shared_ptr<Texture> Texture::fromPixels(int pixelWidth, int pixelHeight,
                                             std::vector<std::uint8_t> straightRgba, double scale,
                                             bool repeat) {
    // Checked before premultiply(), where a negative size would turn into an enormous buffer
    // length.
    if (pixelWidth <= 0 || pixelHeight <= 0) return nullptr;
    if (!(scale > 0) || !std::isfinite(scale)) scale = 1;
    premultiply(pixelWidth, pixelHeight, straightRgba);
    auto root =
        std::make_shared<TextureRoot>(pixelWidth, pixelHeight, std::move(straightRgba), repeat);
    return std::make_shared<Texture>(std::move(root),
                                     Rect{0, 0, double(pixelWidth), double(pixelHeight)}, scale);
}

std::shared_ptr<Texture> Texture::fromRegion(const std::shared_ptr<Texture>& parent, Rect region) {
    if (!parent) return nullptr;
    const Rect& pr = parent->pixelRegion();
    double s = parent->scale();
    double x0 = std::clamp(pr.x + region.x * s, pr.x, pr.x + pr.width);
    double y0 = std::clamp(pr.y + region.y * s, pr.y, pr.y + pr.height);
    // The lower limit is x0, so a region outside the parent shrinks to width 0 and never turns
    // negative. For a parent 100 pixels wide at scale 2, x = 40 and width 20 give 80 to 120, cut
    // to 80 to 100.
    double x1 = std::clamp(pr.x + (region.x + region.width) * s, x0, pr.x + pr.width);
    double y1 = std::clamp(pr.y + (region.y + region.height) * s, y0, pr.y + pr.height);
    return std::make_shared<Texture>(parent->root(), Rect{x0, y0, x1 - x0, y1 - y0}, s);
}

// A frame without a positive size is treated as none, which lets contentRect() divide by it.
Texture::Texture(std::shared_ptr<TextureRoot> root, Rect pixelRegion, double scale, bool rotated,
                 std::optional<Rect> frame)
    : root_(std::move(root)),
      pixelRegion_(pixelRegion),
      scale_(scale > 0 ? scale : 1),
      rotated_(rotated),
      frame_(frame && frame->width > 0 && frame->height > 0 ? frame : std::nullopt) {}

// The frame's x and y are negated offsets: x = -10 in a frame 100 wide, with 50 stored pixels,
// gives a start of 0.1 and a width of 0.5.
Rect Texture::contentRect() const {
    if (!frame_) return {0, 0, 1, 1};
    return {-frame_->x / frame_->width, -frame_->y / frame_->height, uprightWidth() / frame_->width,
            uprightHeight() / frame_->height};
}

Point Texture::toRootUv(Point uv) const {
    double w = root_->pixelWidth(), h = root_->pixelHeight();
    if (w <= 0 || h <= 0) return {0, 0};
    // Turned clockwise when stored: the upright top-left corner is the stored top-right one.
    if (rotated_) uv = {1 - uv.y, uv.x};
    // For a region at x = 64, 32 wide, in a root 256 wide, u = 0.5 gives (64 + 16) / 256 = 0.3125.
    return {(pixelRegion_.x + uv.x * pixelRegion_.width) / w,
            (pixelRegion_.y + uv.y * pixelRegion_.height) / h};
}

}  // namespace platform
