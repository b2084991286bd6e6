/*
 * Draws display objects into a GPU texture through a painter made on first use. Each draw sits
 * between beginDraw and endDraw, and a depth counter lets nested draws share the outermost pair.
 * Only that pair sets the target, flushes the painter, gives the target back to the window and
 * reports the changed content.
 */
#include "platform/display/RenderTexture.h"

#include <cmath>

#include "platform/display/DisplayObject.h"
#include "platform/display/Painter.h"

namespace platform {

namespace {

// Rounds up so that a partly covered pixel is kept: 10.2 units at scale 2 give 21 pixels. Zero,
// negative and non-finite sizes become 1.
int pixelsFor(double units, double scale) {
    double px = std::ceil(units * scale);
    if (!std::isfinite(px) || px < 1) return 1;
    return static_cast<int>(px);
}

double usableScale(double scale) {
    return scale > 0 && std::isfinite(scale) ? scale : 1;
}

}  // namespace

RenderTexture::RenderTexture(double width, double height, double scale)
    : Texture(std::make_shared<TextureRoot>(pixelsFor(width, usableScale(scale)),
                                            pixelsFor(height, usableScale(scale)),
                                            std::vector<std::uint8_t>{}, false, true),
              Rect{0, 0, double(pixelsFor(width, usableScale(scale))),
                   double(pixelsFor(height, usableScale(scale)))},
              usableScale(scale)) {}

RenderTexture::~RenderTexture() = default;

std::shared_ptr<RenderTexture> RenderTexture::create(double width, double height, double scale) {
    return std::make_shared<RenderTexture>(width, height, scale);
}

void RenderTexture::beginDraw() {
    RenderBackend* backend = RenderContext::backend();
    // A nested call only counts: the target and the painter's state belong to the outermost one.
    // Callers check for a null backend first.
    if (bundleDepth_++ > 0) return;
    // A painter is tied to its backend, so a changed backend needs a new one.
    if (!painter_ || painter_->backend() != backend) painter_ = std::make_unique<Painter>(backend);
    backend->setTarget(root()->gpuId());
    // Stage units of the texture to its pixels.
    painter_->begin(Matrix{scale(), 0, 0, scale(), 0, 0});
}

void RenderTexture::endDraw() {
    if (--bundleDepth_ > 0) return;
    painter_->flush();
    painter_->backend()->setTarget(0);
    root()->contentChanged();
}

void RenderTexture::draw(DisplayObject& object, const Matrix& matrix, double alpha) {
    RenderBackend* backend = RenderContext::backend();
    if (!backend || root()->gpuId() == 0) return;
    // The object's own visibility does not matter here (a hidden layer can be captured);
    // hidden descendants stay hidden.
    if (!matrix.isFinite()) return;
    beginDraw();
    // Created only after beginDraw, so each increment of the depth is matched by one endDraw.
    DrawScope scope{*this};
    painter_->pushState(matrix, alpha * object.alpha(), object.blendMode());
    object.render(*painter_);
    painter_->popState();
}

void RenderTexture::draw(DisplayObject& object) {
    draw(object, object.transformationMatrix(), 1);
}

void RenderTexture::drawBundled(const std::function<void()>& fn) {
    RenderBackend* backend = RenderContext::backend();
    if (!backend || root()->gpuId() == 0) {
        fn();  // draws inside do nothing
        return;
    }
    beginDraw();
    DrawScope scope{*this};
    fn();
}

void RenderTexture::clear() {
    RenderBackend* backend = RenderContext::backend();
    if (!backend) return;
    GpuTextureId id = root()->gpuId();
    if (id == 0) return;
    // Quads queued earlier in the bundle must go out before the clear, or they would land on the
    // cleared texture.
    if (bundleDepth_ > 0) painter_->flush();
    backend->setTarget(id);
    backend->clear(0, 0, 0, 0);
    // Inside a bundle the target stays set, because later draws still go into this texture.
    if (bundleDepth_ == 0) backend->setTarget(0);
    root()->contentChanged();
}

void RenderTexture::release() {
    // Ignored during a bundle, while the texture is being drawn into.
    if (bundleDepth_ == 0) root()->releaseGpu();
}

}  // namespace platform
