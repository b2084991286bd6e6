#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/display/PointerRouter.h"
#include "platform/display/StageFit.h"
#include "platform/display/Touch.h"

namespace platform {

class DisplayObject;
class InputScript;
class RenderBackend;
class Stage;
class StageRenderer;
class TouchProcessor;

// The display frame that a loop pass runs while the display runs: the one order of the
// program, whichever host drives it (the window on SDL, the headless test host):
//   1. GPU context: at the first frame the root is made, put on the stage as child 0 and
//      "rootCreated" is sent to the stage, then "context3DCreate"; after every loss of the
//      context "context3DCreate" is sent again;
//   2. scripted input due by this frame goes in, as the device's would;
//   3. the native overlay's queued clicks, then the queued touches, are delivered;
//   4. "enterFrame" to every listening object on the stage, in tree order;
//   5. the frame tweens advance one frame (completions included);
//   6. the stage and the overlay are drawn, only what changed (see StageRenderer), and shown
//      when the picture changed;
//   7. loaded textures that no frame drew for kIdleTextureFrames give back their GPU memory
//      (see TextureRoot::endFrame).
// Each step is guarded: an error ends the step and goes to the error hub. Knows no window:
// the render backend is injected, and the host feeds pointer input through pointers().
class DisplayFrame {
public:
    using RootFactory = std::function<std::shared_ptr<DisplayObject>()>;

    // Five seconds at 60 frames a second: longer than any transition between two screens.
    static constexpr std::uint64_t kIdleTextureFrames = 300;

    // The backend is not owned and must outlive the frame.
    explicit DisplayFrame(RenderBackend& backend);
    // Disposes the stage.
    ~DisplayFrame();
    DisplayFrame(const DisplayFrame&) = delete;
    DisplayFrame& operator=(const DisplayFrame&) = delete;

    // One display frame; number counts display frames from 1 (scripted input is taken up to it).
    void run(std::uint64_t number);
    // Draws the stage and the overlay into the window's picture; shows it when present is set
    // and the picture changed.
    void render(bool present);
    // Draws the current state whole and shows it, nothing advancing: the picture of a stopped
    // display, shown again where the window lost it.
    void repaint();
    // Draws the current state again (nothing advances) and reads the window's pixels, RGBA
    // straight, rows top down. Empty when the backend cannot read.
    std::vector<std::uint8_t> capture();

    // Makes the root at the first frame (see above).
    void setRootFactory(RootFactory factory) { rootFactory_ = std::move(factory); }
    // Null until the first frame, or without a root factory.
    const std::shared_ptr<DisplayObject>& root() const { return root_; }
    // Timed input to replay, by display frame.
    void setScript(std::unique_ptr<InputScript> script);

    // A pointer event at a stage position, through the same path as the device's.
    void pointerAtStage(TouchPhase phase, double x, double y);

    // The stage fitted to the backend's output.
    StageFit fit() const;
    Stage& stage() { return *stage_; }
    const std::shared_ptr<Stage>& stagePtr() const { return stage_; }
    TouchProcessor& touches() { return *touches_; }
    PointerRouter& pointers() { return pointers_; }
    RenderBackend& backend() { return backend_; }
    StageRenderer& renderer() { return *renderer_; }

private:
    void contextEvents();

    RenderBackend& backend_;
    std::shared_ptr<Stage> stage_;
    std::unique_ptr<TouchProcessor> touches_;
    PointerRouter pointers_;
    std::unique_ptr<StageRenderer> renderer_;
    std::unique_ptr<InputScript> script_;
    RootFactory rootFactory_;
    std::shared_ptr<DisplayObject> root_;
    int contextGeneration_ = -1;
};

}  // namespace platform
