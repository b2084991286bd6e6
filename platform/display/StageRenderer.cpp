/*
 * Records the stage and what lies over it into a display list, compares that with the last frame's
 * list and redraws only the changed parts of a kept picture. render() drives this: it first
 * settles where the picture is kept and whether it is still usable, then replays the recorded
 * quads through drawQuads, and showTarget copies a texture-held picture into the window. The two
 * lists are swapped after a recorded frame, so the next one compares with it. Full redraw mode
 * bypasses the lists.
 */
#include "platform/display/StageRenderer.h"

#include "platform/display/RenderBackend.h"
#include "platform/display/Stage.h"

namespace platform {

namespace {

Vertex corner(float x, float y, float u, float v, std::uint32_t rgb) {
    return {x,
            y,
            u,
            v,
            static_cast<std::uint8_t>((rgb >> 16) & 0xFF),
            static_cast<std::uint8_t>((rgb >> 8) & 0xFF),
            static_cast<std::uint8_t>(rgb & 0xFF),
            255};
}

// Two triangles sharing the edge 1-2, for corners ordered top-left, top-right, bottom-left,
// bottom-right.
constexpr int kQuadIndices[6] = {0, 1, 2, 1, 3, 2};

}  // namespace

StageRenderer::StageRenderer(RenderBackend* backend) : backend_(backend), painter_(backend) {}

// May call the backend, which therefore has to outlive the renderer.
StageRenderer::~StageRenderer() {
    dropTarget();
}

void StageRenderer::setFullRedraw(bool on) {
    if (on == fullRedraw_) return;
    fullRedraw_ = on;
    // Full redraws do not update the lists or the kept picture, so the first frame after a switch
    // cannot rely on them.
    invalidated_ = true;
    if (on) dropTarget();
    previous_.reset(0, 0);
}

void StageRenderer::dropTarget() {
    // A texture from an older context generation is already gone, so its id is only forgotten, not
    // destroyed.
    if (target_ != 0 && backend_ && backend_->contextGeneration() == targetGeneration_) {
        backend_->destroyTexture(target_);
    }
    target_ = 0;
    targetWidth_ = targetHeight_ = 0;
}

// Returns true when the target was just made and holds no picture yet, which obliges the caller to
// draw whole. A failed creation also returns true and leaves target_ at 0, so the next frame tries
// again.
bool StageRenderer::ensureTarget(int width, int height) {
    if (target_ != 0 && width == targetWidth_ && height == targetHeight_ &&
        backend_->contextGeneration() == targetGeneration_) {
        return false;
    }
    dropTarget();
    target_ = backend_->createTexture(width, height, nullptr, true);
    targetWidth_ = width;
    targetHeight_ = height;
    targetGeneration_ = backend_->contextGeneration();
    return true;
}

bool StageRenderer::render(Stage& stage, const Matrix& base,
                           const std::function<void(Painter&)>& drawOnTop) {
    stats_ = {};
    if (!backend_) return false;
    const int width = backend_->outputWidth(), height = backend_->outputHeight();
    if (fullRedraw_) {
        painter_.renderStage(stage, base);
        if (drawOnTop) drawOnTop(painter_);
        painter_.flush();
        stats_ = {true, true, static_cast<long long>(width) * height, 0, 0};
        return true;
    }

    current_.reset(width, height);
    painter_.setRecording(&current_);
    painter_.begin(base);
    painter_.drawObject(stage);
    if (drawOnTop) drawOnTop(painter_);
    // Recording must end here, since the fallback below uses the same painter to draw for real.
    painter_.setRecording(nullptr);

    const bool inWindow = backend_->windowKeepsPicture();
    bool whole = invalidated_ || stage.color() != lastColor_;
    if (inWindow) {
        // The window itself keeps the picture: no target, nothing to copy.
        dropTarget();
        whole = whole || width != windowWidth_ || height != windowHeight_ ||
                backend_->contextGeneration() != windowGeneration_;
        windowWidth_ = width;
        windowHeight_ = height;
        windowGeneration_ = backend_->contextGeneration();
    } else {
        // ensureTarget stands on the left so that it runs even when whole is already true;
        // swapped, the short circuit would skip it.
        whole = ensureTarget(width, height) || whole;
    }
    if (!inWindow && target_ == 0) {
        // No target to keep the picture in: draw straight into the window.
        painter_.renderStage(stage, base);
        // Second call of drawOnTop in this frame, after the recorded one, so it has to produce the
        // same picture when repeated.
        if (drawOnTop) drawOnTop(painter_);
        painter_.flush();
        std::swap(previous_, current_);
        stats_ = {true, true, static_cast<long long>(width) * height, 0, 0};
        return true;
    }
    region_.clear();
    if (!whole) {
        current_.changesSince(previous_, region_);
        if (region_.empty()) {
            std::swap(previous_, current_);
            return false;
        }
        // For 1000 x 500 pixels the limit is 300000: a changed area of 320000 is drawn whole, one
        // of 200000 in clipped passes.
        whole = region_.area() > kWholeShare * width * height;
    }

    backend_->setTarget(inWindow ? 0 : target_);
    const std::uint32_t color = stage.color();
    if (whole) {
        backend_->clear(((color >> 16) & 0xFF) / 255.0f, ((color >> 8) & 0xFF) / 255.0f,
                        (color & 0xFF) / 255.0f, 1.0f);
        drawQuads(nullptr);
        stats_.whole = true;
        stats_.pixels = static_cast<long long>(width) * height;
    } else {
        for (const PixelRect& r : region_.rects()) {
            backend_->setClip(r.x0, r.y0, r.x1 - r.x0, r.y1 - r.y0);
            // A filled quad instead of clear(), which ignores the clip and would wipe the
            // unchanged picture too.
            fillRect(r, color);
            drawQuads(&r);
            stats_.pixels += r.area();
            ++stats_.rects;
        }
        backend_->clearClip();
    }
    if (!inWindow) showTarget();
    std::swap(previous_, current_);
    // Colour and flag are settled only once the kept picture has been redrawn with them.
    lastColor_ = color;
    invalidated_ = false;
    stats_.drawn = true;
    return true;
}

// Replays current_ in recorded order, joining neighbouring quads of equal texture and blend mode
// into one call. Sorting them for larger batches would change what covers what. With a clip, quads
// that miss it are skipped.
void StageRenderer::drawQuads(const PixelRect* clip) {
    vertices_.clear();
    indices_.clear();
    GpuTextureId texture = 0;
    BlendMode blend = BlendMode::Normal;
    auto send = [&] {
        if (vertices_.empty()) return;
        backend_->drawTriangles(texture, vertices_.data(), static_cast<int>(vertices_.size()),
                                indices_.data(), static_cast<int>(indices_.size()), blend);
        vertices_.clear();
        indices_.clear();
    };
    for (const DisplayList::Quad& q : current_.quads()) {
        if (clip && !q.bounds.intersects(*clip)) continue;  // wholly clipped away
        // The batch must go out before texture and blend are overwritten, because send reads both.
        if (!vertices_.empty() && (q.texture != texture || q.blend != blend)) send();
        texture = q.texture;
        blend = q.blend;
        const int at = static_cast<int>(vertices_.size());
        vertices_.insert(vertices_.end(), q.vertices.begin(), q.vertices.end());
        // Indices are relative to the whole batch: the second quad starts at 4 and adds 4, 5, 6,
        // 5, 7, 6.
        for (int i : kQuadIndices) indices_.push_back(at + i);
        // Counts per pass, so a quad that meets two changed rectangles counts twice.
        ++stats_.quads;
    }
    send();
}

void StageRenderer::fillRect(const PixelRect& r, std::uint32_t rgb) {
    const float x0 = static_cast<float>(r.x0), y0 = static_cast<float>(r.y0);
    const float x1 = static_cast<float>(r.x1), y1 = static_cast<float>(r.y1);
    const Vertex quad[4] = {corner(x0, y0, 0, 0, rgb), corner(x1, y0, 0, 0, rgb),
                            corner(x0, y1, 0, 0, rgb), corner(x1, y1, 0, 0, rgb)};
    backend_->drawTriangles(0, quad, 4, kQuadIndices, 6, BlendMode::None);
}

void StageRenderer::showTarget() {
    // The window must be the target before the texture is drawn, or the texture would be drawn
    // into itself.
    backend_->setTarget(0);
    const float w = static_cast<float>(targetWidth_), h = static_cast<float>(targetHeight_);
    const Vertex quad[4] = {corner(0, 0, 0, 0, 0xFFFFFF), corner(w, 0, 1, 0, 0xFFFFFF),
                            corner(0, h, 0, 1, 0xFFFFFF), corner(w, h, 1, 1, 0xFFFFFF)};
    backend_->drawTriangles(target_, quad, 4, kQuadIndices, 6, BlendMode::None);
}

void StageRenderer::showAgain() {
    // When the window keeps the picture, target_ is 0 after a rendered frame, so that case ends
    // here too.
    if (fullRedraw_ || target_ == 0 || backend_->contextGeneration() != targetGeneration_) return;
    showTarget();
}

}  // namespace platform
