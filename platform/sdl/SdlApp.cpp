#include "platform/sdl/SdlApp.h"

#include <SDL2/SDL.h>

#include <cstdlib>

#include "platform/display/NativeOverlay.h"
#include "platform/display/Painter.h"
#include "platform/display/Stage.h"
#include "platform/display/StageRenderer.h"
#include "platform/display/TouchProcessor.h"
#include "platform/runtime/Clock.h"
#include "platform/runtime/ErrorHub.h"
#include "platform/runtime/Event.h"
#include "platform/runtime/FileStore.h"
#include "platform/runtime/Lifecycle.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/Loop.h"
#include "platform/sdl/InputScript.h"
#include "platform/sdl/PngWriter.h"
#include "platform/sdl/SdlAudio.h"
#include "platform/sdl/SdlEventSource.h"
#include "platform/sdl/SdlFontRasterizer.h"
#include "platform/sdl/SdlImageDecoder.h"
#include "platform/sdl/SdlWindow.h"
#include "platform/tween/TweenRunner.h"

namespace platform {

namespace {

// Wall time of a headless run: the real time at start plus the virtual time since.
class FollowingWallClock final : public Clock {
public:
    FollowingWallClock(const Clock& monotonic, double originMs)
        : monotonic_(monotonic), originMs_(originMs - monotonic.nowMs()) {}
    double nowMs() const override { return originMs_ + monotonic_.nowMs(); }

private:
    const Clock& monotonic_;
    double originMs_;
};

constexpr int kLifecycleTag = 1;

std::string preferenceFolder() {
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
    if (!app->setUp(std::move(start))) return nullptr;
    return app;
}

bool SdlApp::setUp(StartHook start) {
    if (!options_.scriptFile.empty()) {
        auto text = FileStore::readFile(options_.scriptFile);
        if (!text) {
            logLine("script not read: " + options_.scriptFile);
            return false;
        }
        std::string error;
        auto script = InputScript::parse(*text, &error);
        if (!script) {
            logLine("script " + options_.scriptFile + ": " + error);
            return false;
        }
        script_ = std::make_unique<InputScript>(std::move(*script));
    }

    if (options_.headless) {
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

    stage_ = std::make_shared<Stage>();
    touches_ = std::make_unique<TouchProcessor>(*stage_);
    events_ = std::make_unique<SdlEventSource>(
        window_->windowId(), [this] { return fit(); }, touches_.get());
    renderer_ = std::make_unique<StageRenderer>(&window_->backend());
    renderer_->setFullRedraw(options_.fullRedraw);
    events_->setExposedHandler([this] { renderer_->invalidate(); });
    loop_ = std::make_unique<Loop>(
        events_.get(), [this] { frame(); }, monotonic_.get());

    Lifecycle& life = Lifecycle::instance();
    life.setKeepRunningUnfocused(options_.keepRunningUnfocused);
    for (const char* type :
         {event_type::kActivate, event_type::kDeactivate, event_type::kExiting}) {
        std::string name = type;
        life.addEventListener(
            name, EventHandler(this, kLifecycleTag, [this, name](Event&) { onLifecycle(name); }));
    }
    loop_->setDisplayRunning(life.isActive());

    if (start) ErrorHub::instance().guard("start", [&] { start(*this); });
    return true;
}

SdlApp::~SdlApp() {
    for (const char* type :
         {event_type::kActivate, event_type::kDeactivate, event_type::kExiting}) {
        Lifecycle::instance().removeEventListener(type, EventHandler(this, kLifecycleTag, {}));
    }
    if (stage_) stage_->dispose();
    root_.reset();
    loop_.reset();
    renderer_.reset();
    events_.reset();
    touches_.reset();
    stage_.reset();
    if (decoder_ && ImageDecoder::installed() == decoder_.get()) ImageDecoder::install(nullptr);
    if (fonts_ && FontRasterizer::installed() == fonts_.get()) FontRasterizer::install(nullptr);
    fonts_.reset();
    if (audio_ && AudioDevice::current() == audio_) AudioDevice::install(nullptr);
    audio_.reset();
    window_.reset();
    if (monotonic_) Clocks::install(nullptr, nullptr);
}

void SdlApp::onLifecycle(const std::string& type) {
    if (type == event_type::kActivate) {
        loop_->setDisplayRunning(true);
    } else if (type == event_type::kDeactivate) {
        loop_->setDisplayRunning(false);
    } else if (type == event_type::kExiting) {
        exiting_ = true;
    }
}

StageFit SdlApp::fit() const {
    return StageFit::compute(window_->pixelWidth(), window_->pixelHeight(), stage_->stageWidth(),
                             stage_->stageHeight());
}

std::uint64_t SdlApp::frameCount() const {
    return loop_->frameCount();
}

void SdlApp::frame() {
    ErrorHub& errors = ErrorHub::instance();
    int generation = window_->backend().contextGeneration();
    if (generation != contextGeneration_) {
        bool first = contextGeneration_ < 0;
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
    if (script_) {
        for (const InputScript::Step& s : script_->takeUpTo(loop_->frameCount())) {
            pointerAtStage(s.phase, s.x, s.y);
        }
    }
    errors.guard("touch", [] { NativeOverlay::instance().deliverQueued(); });
    errors.guard("touch", [this] { touches_->advance(); });
    errors.guard("frame", [this] { stage_->advanceFrame(); });
    errors.guard("tween", [] { TweenRunner::main().advanceFrame(); });
    errors.guard("render", [this] { render(true); });
}

void SdlApp::render(bool present) {
    StageFit f = fit();
    bool drawn = renderer_->render(*stage_, Matrix{f.scale, 0, 0, f.scale, f.offsetX, f.offsetY},
                                   [](Painter& painter) {
                                       painter.begin(Matrix{});
                                       NativeOverlay::instance().render(painter);
                                   });
    if (present && drawn) window_->backend().present();
}

void SdlApp::step(int passes) {
    for (int i = 0; i < passes; ++i) loop_->runPass();
}

int SdlApp::run() {
    loop_->run([this] {
        return exiting_ || events_->quitRequested() ||
               (options_.frames >= 0 &&
                loop_->frameCount() >= static_cast<std::uint64_t>(options_.frames));
    });
    if (options_.screenshotFile.empty()) return 0;
    return screenshot(options_.screenshotFile) ? 0 : 1;
}

void SdlApp::pointerAtStage(TouchPhase phase, double x, double y) {
    Point w = fit().toWindow({x, y});
    events_->pointer(phase, w.x, w.y);
}

std::vector<std::uint8_t> SdlApp::capture() {
    std::vector<std::uint8_t> pixels;
    ErrorHub::instance().guard("render", [&] {
        render(false);
        renderer_->showAgain();  // the window's picture may be older than the last present
        pixels = window_->backend().readPixels(0, 0, window_->pixelWidth(), window_->pixelHeight());
    });
    return pixels;
}

bool SdlApp::screenshot(const std::string& path) {
    return PngWriter::write(path, window_->pixelWidth(), window_->pixelHeight(), capture());
}

}  // namespace platform
