/*
 * Builds the program in dependency order, runs its loop and takes it down again. setUp() reads the
 * input script, then makes the clocks, window, decoders, audio, display frame, event source and
 * loop, and last hands the app to the start hook. While running, the loop draws on the event
 * source and calls the display frame, to which the stage and root calls forward. Several parts are
 * registered with process-wide holders, so the destructor withdraws them before the objects go.
 */
#include "platform/sdl/SdlApp.h"

#include <SDL2/SDL.h>

#include <cstdlib>

#include "platform/display/DisplayFrame.h"
#include "platform/display/InputScript.h"
#include "platform/display/Stage.h"
#include "platform/display/StageRenderer.h"
#include "platform/runtime/Clock.h"
#include "platform/runtime/ErrorHub.h"
#include "platform/runtime/Event.h"
#include "platform/runtime/FileStore.h"
#include "platform/runtime/Lifecycle.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/Loop.h"
#include "platform/sdl/PngWriter.h"
#include "platform/sdl/SdlAudio.h"
#include "platform/sdl/SdlEventSource.h"
#include "platform/sdl/SdlFontRasterizer.h"
#include "platform/sdl/SdlImageDecoder.h"
#include "platform/sdl/SdlWindow.h"

namespace platform {

namespace {

// Wall time of a headless run: the real time at start plus the virtual time since.
class FollowingWallClock final : public Clock {
public:
    // Subtracting the clock's present reading makes the sum begin at originMs: with an origin of
    // 5000 and a reading of 0 now, a later reading of 250 gives 5250.
    FollowingWallClock(const Clock& monotonic, double originMs)
        : monotonic_(monotonic), originMs_(originMs - monotonic.nowMs()) {}
    double nowMs() const override { return originMs_ + monotonic_.nowMs(); }

private:
    // Held by reference, so the monotonic clock must live longer; SdlApp declares monotonic_
    // before wall_, so wall_ is destroyed first.
    const Clock& monotonic_;
    double originMs_;
};

constexpr int kExitingTag = 1;

std::string preferenceFolder() {
    // SDL allocates the path, hence the copy and SDL_free. Without a path the folder is empty.
    char* path = SDL_GetPrefPath("", "adventure");
    if (!path) return {};
    std::string folder(path);
    SDL_free(path);
    return folder;
}

}  // namespace

SdlApp::SdlApp(const Options& options) : options_(options) {}

std::unique_ptr<SdlApp> SdlApp::create(const Options& options, StartHook start) {
    std::unique_ptr<SdlApp> app(new SdlApp(options));
    // A failed setUp() destroys the half-built app here, so the destructor has to cope with
    // members that are still null.
    if (!app->setUp(std::move(start))) return nullptr;
    return app;
}

bool SdlApp::setUp(StartHook start) {
    // Read and parsed before anything is opened, so a bad script ends the start without a window.
    std::unique_ptr<InputScript> script;
    if (!options_.scriptFile.empty()) {
        auto text = FileStore::readFile(options_.scriptFile);
        if (!text) {
            logLine("script not read: " + options_.scriptFile);
            return false;
        }
        std::string error;
        auto parsed = InputScript::parse(*text, &error);
        if (!parsed) {
            logLine("script " + options_.scriptFile + ": " + error);
            return false;
        }
        script = std::make_unique<InputScript>(std::move(*parsed));
    }

    if (options_.headless) {
        // Must come before SdlAudio::open(), because SDL picks its driver when the audio subsystem
        // starts. The 1 replaces a value already in the environment.
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        monotonic_ = std::make_unique<VirtualClock>(0);
        wall_ = std::make_unique<FollowingWallClock>(*monotonic_, SystemWallClock().nowMs());
        Clocks::install(monotonic_.get(), wall_.get());
    }

    window_ = SdlWindow::create({options_.width, options_.height, options_.headless, "Adventure"});
    if (!window_) return false;

    FileStore& files = FileStore::instance();
    files.setInstallDir(options_.dataDir);
    files.setStorageDir(options_.saveDir.empty() ? preferenceFolder() : options_.saveDir);

    decoder_ = std::make_unique<SdlImageDecoder>();
    ImageDecoder::install(decoder_.get());
    fonts_ = std::make_unique<SdlFontRasterizer>();
    if (fonts_->ready()) {
        FontRasterizer::install(fonts_.get());
    } else {
        logLine("system fonts not found: system texts draw nothing");
    }

    audio_ = SdlAudio::open();
    if (audio_) AudioDevice::install(audio_);

    frame_ = std::make_unique<DisplayFrame>(window_->backend());
    frame_->setScript(std::move(script));
    // Takes the frame's pointers, so it is made after frame_ and reset before it.
    events_ = std::make_unique<SdlEventSource>(window_->windowId(), frame_->pointers());
    frame_->renderer().setFullRedraw(options_.fullRedraw);
    // The callback looks loop_ up when a frame runs, by which time this assignment is done. On the
    // real clock the last argument is null.
    loop_ = std::make_unique<Loop>(
        events_.get(), [this] { frame_->run(loop_->frameCount()); }, monotonic_.get());
    // The window lost part of its picture: the next frame draws it whole, or, while the
    // display is stopped, the last picture is drawn again without advancing the game.
    loop_->setRepaint([this] { frame_->repaint(); });
    events_->setExposedHandler([this] {
        frame_->renderer().invalidate();
        loop_->requestRepaint();
    });

    Lifecycle& life = Lifecycle::instance();
    life.setKeepRunningUnfocused(options_.keepRunningUnfocused);
    life.addEventListener(event_type::kExiting,
                          EventHandler(this, kExitingTag, [this](Event&) { exiting_ = true; }));
    loop_->followLifecycle();

    // Last, because the hook may already use the stage, the loop or step(). Setup still succeeds
    // when the hook throws.
    if (start) ErrorHub::instance().guard("start", [&] { start(*this); });
    return true;
}

SdlApp::~SdlApp() {
    // The lifecycle outlives the app and the listener holds this. The function is left empty:
    // owner and tag identify the handler.
    Lifecycle::instance().removeEventListener(event_type::kExiting,
                                              EventHandler(this, kExitingTag, {}));
    // Users go before what they use: the loop calls the events and the frame, and the frame draws
    // through the window's backend.
    loop_.reset();
    events_.reset();
    frame_.reset();
    // Withdrawn only while still the installed one, so a decoder that somebody else installed
    // since stays in place.
    if (decoder_ && ImageDecoder::installed() == decoder_.get()) ImageDecoder::install(nullptr);
    if (fonts_ && FontRasterizer::installed() == fonts_.get()) FontRasterizer::install(nullptr);
    fonts_.reset();
    if (audio_ && AudioDevice::current() == audio_) AudioDevice::install(nullptr);
    // Sounds and asset loads may keep the device beyond the app; the mixer closes here.
    if (audio_) audio_->close();
    audio_.reset();
    window_.reset();
    // monotonic_ exists only in headless runs; other runs installed no clocks and leave them
    // alone.
    if (monotonic_) Clocks::install(nullptr, nullptr);
}

void SdlApp::setRootFactory(std::function<std::shared_ptr<DisplayObject>()> factory) {
    frame_->setRootFactory(std::move(factory));
}

const std::shared_ptr<DisplayObject>& SdlApp::root() const {
    return frame_->root();
}

Stage& SdlApp::stage() {
    return frame_->stage();
}

const std::shared_ptr<Stage>& SdlApp::stagePtr() const {
    return frame_->stagePtr();
}

StageRenderer& SdlApp::renderer() {
    return frame_->renderer();
}

StageFit SdlApp::fit() const {
    return frame_->fit();
}

std::uint64_t SdlApp::frameCount() const {
    return loop_->frameCount();
}

void SdlApp::step(int passes) {
    for (int i = 0; i < passes; ++i) loop_->runPass();
}

int SdlApp::run() {
    loop_->run([this] {
        // A negative frame count is ruled out before the cast, which would turn -1 into a huge
        // number. Frames already run through step() count too: with frames at 60 and 10 stepped,
        // 50 remain.
        return exiting_ || events_->quitRequested() ||
               (options_.frames >= 0 &&
                loop_->frameCount() >= static_cast<std::uint64_t>(options_.frames));
    });
    if (options_.screenshotFile.empty()) return 0;
    return screenshot(options_.screenshotFile) ? 0 : 1;
}

void SdlApp::pointerAtStage(TouchPhase phase, double x, double y) {
    frame_->pointerAtStage(phase, x, y);
}

std::vector<std::uint8_t> SdlApp::capture() {
    return frame_->capture();
}

bool SdlApp::screenshot(const std::string& path) {
    // Sized in the window's pixels, not the stage's. When the renderer cannot read, capture() is
    // empty, the writer refuses it and run() returns 1.
    return PngWriter::write(path, window_->pixelWidth(), window_->pixelHeight(), capture());
}

}  // namespace platform
