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
class DisplayFrame;
class DisplayObject;
class Loop;
class SdlEventSource;
class SdlAudio;
class SdlFontRasterizer;
class SdlImageDecoder;
class SdlWindow;
class Stage;
class StageRenderer;
class TouchProcessor;
class VirtualClock;

// The program on SDL, wired once for the executable and the test harness: the window and its
// renderer, the loop and the display frame it runs (the stage with its touch processor, the
// native overlay, script replay), and screenshots. The game plugs in through the start hook,
// which runs once everything is set up and either puts things on the stage itself or names a
// root factory, which the display frame calls at the first frame (see DisplayFrame).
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
    void setRootFactory(std::function<std::shared_ptr<DisplayObject>()> factory);
    // Null until the first display frame, or without a root factory.
    const std::shared_ptr<DisplayObject>& root() const;

    // A pointer event at a stage position, through the same path as the device's.
    void pointerAtStage(TouchPhase phase, double x, double y);
    // Draws the current state again (nothing advances) and reads the window's pixels, RGBA
    // straight, rows top down. Empty when the renderer cannot read.
    std::vector<std::uint8_t> capture();
    bool screenshot(const std::string& path);

    Stage& stage();
    const std::shared_ptr<Stage>& stagePtr() const;
    DisplayFrame& frame() { return *frame_; }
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
    StageRenderer& renderer();

private:
    explicit SdlApp(const Options& options);
    bool setUp(StartHook start);

    Options options_;
    std::unique_ptr<VirtualClock> monotonic_;
    std::unique_ptr<Clock> wall_;
    std::unique_ptr<SdlWindow> window_;
    std::unique_ptr<SdlImageDecoder> decoder_;
    std::unique_ptr<SdlFontRasterizer> fonts_;
    std::shared_ptr<SdlAudio> audio_;
    std::unique_ptr<DisplayFrame> frame_;
    std::unique_ptr<SdlEventSource> events_;
    std::unique_ptr<Loop> loop_;
    bool exiting_ = false;
};

}  // namespace platform
