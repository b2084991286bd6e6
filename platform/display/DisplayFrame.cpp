/*
 * Runs one pass of the display: run() reports context changes, feeds and delivers input, moves
 * listeners and tweens on, and draws last, so the picture shows the state this pass produced.
 * fit() is computed afresh at each use, so drawing and pointer conversion follow the current
 * output and stage sizes. Drawing goes through render(), whether it comes from run(), repaint() or
 * capture().
 */
#include "platform/display/DisplayFrame.h"

#include "platform/display/InputScript.h"
#include "platform/display/NativeOverlay.h"
#include "platform/display/Painter.h"
#include "platform/display/RenderBackend.h"
#include "platform/display/Stage.h"
#include "platform/display/StageRenderer.h"
#include "platform/display/Texture.h"
#include "platform/display/TouchProcessor.h"
#include "platform/runtime/ErrorHub.h"
#include "platform/runtime/Event.h"
#include "platform/tween/TweenRunner.h"

namespace platform {

// The initialisers rely on the declaration order in the class: touches_ needs stage_ made, and
// pointers_ takes the raw pointer out of touches_. The lambda keeps this, so the frame must stay
// at its address.
DisplayFrame::DisplayFrame(RenderBackend& backend)
    : backend_(backend),
      stage_(std::make_shared<Stage>()),
      touches_(std::make_unique<TouchProcessor>(*stage_)),
      pointers_([this] { return fit(); }, touches_.get()),
      renderer_(std::make_unique<StageRenderer>(&backend)) {}

DisplayFrame::~DisplayFrame() {
    // The stage is shared, so a holder of stagePtr() can outlive this frame; disposing it here
    // tears it down without waiting for the last owner.
    stage_->dispose();
    root_.reset();
}

void DisplayFrame::setScript(std::unique_ptr<InputScript> script) {
    script_ = std::move(script);
}

void DisplayFrame::run(std::uint64_t number) {
    ErrorHub& errors = ErrorHub::instance();
    contextEvents();
    if (script_) {
        for (const InputScript::Step& s : script_->takeUpTo(number)) {
            pointerAtStage(s.phase, s.x, s.y);
        }
    }
    errors.guard("touch", [] { NativeOverlay::instance().deliverQueued(); });
    errors.guard("touch", [this] { touches_->advance(); });
    errors.guard("frame", [this] { stage_->advanceFrame(); });
    errors.guard("tween", [] { TweenRunner::main().advanceFrame(); });
    errors.guard("render", [this] { render(true); });
    TextureRoot::endFrame(kIdleTextureFrames);
}

void DisplayFrame::contextEvents() {
    int generation = backend_.contextGeneration();
    if (generation == contextGeneration_) return;
    ErrorHub& errors = ErrorHub::instance();
    bool first = contextGeneration_ < 0;
    // Stored before anything is dispatched, so an error in a listener does not make the next frame
    // announce the same context again. Going from -1 to 1 makes the root; going from 1 to 2 only
    // sends the context event.
    contextGeneration_ = generation;
    if (first && rootFactory_) {
        errors.guard("frame", [this] {
            root_ = rootFactory_();
            if (!root_) return;
            stage_->addChildAt(root_, 0);
            stage_->dispatchEventWith(event_type::kRootCreated);
        });
    }
    errors.guard("frame", [this] { stage_->dispatchEventWith(event_type::kContextCreated); });
}

void DisplayFrame::render(bool present) {
    StageFit f = fit();
    // With scale 2 and offsetX 10, stage x 5 lands on window x 20. The overlay starts again from a
    // plain Matrix, so the stage's fit does not apply to it.
    bool drawn = renderer_->render(*stage_, Matrix{f.scale, 0, 0, f.scale, f.offsetX, f.offsetY},
                                   [](Painter& painter) {
                                       painter.begin(Matrix{});
                                       NativeOverlay::instance().render(painter);
                                   });
    if (present && drawn) backend_.present();
}

void DisplayFrame::repaint() {
    renderer_->invalidate();
    ErrorHub::instance().guard("render", [this] { render(true); });
}

std::vector<std::uint8_t> DisplayFrame::capture() {
    std::vector<std::uint8_t> pixels;
    ErrorHub::instance().guard("render", [&] {
        render(false);
        renderer_->showAgain();  // the window's picture may be older than the last present
        pixels = backend_.readPixels(0, 0, backend_.outputWidth(), backend_.outputHeight());
    });
    return pixels;
}

void DisplayFrame::pointerAtStage(TouchPhase phase, double x, double y) {
    // The router takes window positions, so the stage position is converted first.
    Point w = fit().toWindow({x, y});
    pointers_.pointer(PointerRouter::Source::Injected, phase, w.x, w.y);
}

StageFit DisplayFrame::fit() const {
    return StageFit::compute(backend_.outputWidth(), backend_.outputHeight(), stage_->stageWidth(),
                             stage_->stageHeight());
}

}  // namespace platform
