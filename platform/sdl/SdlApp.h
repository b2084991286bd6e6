#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/display/StageFit.h"
#include "platform/display/Touch.h"

namespace platform {

class Clock;
class DisplayObject;
class Loop;
class Painter;
class SdlEventSource;
class SdlAudio;
class SdlFontRasterizer;
class SdlImageDecoder;
class SdlWindow;
class Stage;
class StageRenderer;
class TouchProcessor;
class VirtualClock;
class InputScript;

// The program on SDL, wired once for the executable and the test harness: the window and its
// renderer, the loop, the stage with its touch processor, the native overlay, script replay
// and screenshots. The game plugs in through the start hook, which runs once everything is
// set up and either puts things on the stage itself or names a root factory. At the first
// display frame the GPU context exists: the root is made, put on the stage as child 0 and
// "rootCreated" is sent to the stage, then "context3DCreate"; after every loss of the GPU
// context "context3DCreate" is sent again.
//
// Headless runs use SDL's offscreen driver and a virtual clock that advances 1000/60 ms a
// frame (the wall clock follows it from the real time at start), and the dummy audio driver.
// Installs the clocks, the image decoder, the font rasteriser, the audio device and the render
// backend for its own life and takes them away again; without an audio device it runs silent.
class SdlApp {
public:
    struct Options {
        std::string dataDir;  // install folder
        std::string saveDir;  // private storage folder; empty: SDL's preference folder
        int width = 1024;     // window pixels
        int height = 600;
        bool headless = false;
        long long frames = -1;  // display frames to run; negative: until the window closes
        std::string scriptFile;
        std::string screenshotFile;  // written from the last frame
        bool keepRunningUnfocused = false;
        bool fullRedraw = false;  // draw every frame whole and present it, changed or not
    };
    using StartHook = std::function<void(SdlApp&)>;

    // Null, with a log line saying why, when the window cannot be made or the script not read.
    static std::unique_ptr<SdlApp> create(const Options& options, StartHook start);
    ~SdlApp();
    SdlApp(const SdlApp&) = delete;
    SdlApp& operator=(const SdlApp&) = delete;

    // Runs until the frame count is reached, the window is closed or the program exits, then
    // writes the screenshot. Returns the process exit code (1 when the screenshot failed).
    int run();
    // Runs loop passes (one display frame each while the application is active).
    void step(int passes);

    // Makes the root at the first display frame (see above); set it from the start hook.
    void setRootFactory(std::function<std::shared_ptr<DisplayObject>()> factory) {
        rootFactory_ = std::move(factory);
    }
    // Null until the first display frame, or without a root factory.
    const std::shared_ptr<DisplayObject>& root() const { return root_; }

    // A pointer event at a stage position, through the same path as the device's.
    void pointerAtStage(TouchPhase phase, double x, double y);
    // Draws the current state again (nothing advances) and reads the window's pixels, RGBA
    // straight, rows top down. Empty when the renderer cannot read.
    std::vector<std::uint8_t> capture();
    bool screenshot(const std::string& path);

    Stage& stage() { return *stage_; }
    const std::shared_ptr<Stage>& stagePtr() const { return stage_; }
    TouchProcessor& touches() { return *touches_; }
    SdlWindow& window() { return *window_; }
    SdlEventSource& events() { return *events_; }
    Loop& loop() { return *loop_; }
    StageFit fit() const;
    const Options& options() const { return options_; }
    // Display frames run so far.
    std::uint64_t frameCount() const;
    // Null in runs on the real clock.
    VirtualClock* virtualClock() const { return monotonic_.get(); }
    // Draws the window's picture, only what changed unless full redraws were asked for.
    StageRenderer& renderer() { return *renderer_; }

private:
    explicit SdlApp(const Options& options);
    bool setUp(StartHook start);
    void frame();
    // Draws the frame; presents it when asked and the picture changed.
    void render(bool present);
    void onLifecycle(const std::string& type);

    Options options_;
    std::unique_ptr<VirtualClock> monotonic_;
    std::unique_ptr<Clock> wall_;
    std::unique_ptr<SdlWindow> window_;
    std::unique_ptr<SdlImageDecoder> decoder_;
    std::unique_ptr<SdlFontRasterizer> fonts_;
    std::shared_ptr<SdlAudio> audio_;
    std::shared_ptr<Stage> stage_;
    std::unique_ptr<TouchProcessor> touches_;
    std::unique_ptr<SdlEventSource> events_;
    std::unique_ptr<StageRenderer> renderer_;
    std::unique_ptr<Loop> loop_;
    std::unique_ptr<InputScript> script_;
    std::function<std::shared_ptr<DisplayObject>()> rootFactory_;
    std::shared_ptr<DisplayObject> root_;
    int contextGeneration_ = -1;
    bool exiting_ = false;
};

}  // namespace platform
