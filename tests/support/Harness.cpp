/*
 * Runs the SDL application in headless mode for a test and turns test calls into pointer input,
 * frames and read-backs. Construction resets the shared platform state, picks the save folder and
 * creates the app; destruction undoes this in reverse. Input is queued on the app and takes effect
 * in the step that follows it, and a captured frame is reused until the next step.
 */
#include "tests/support/Harness.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "platform/assets/ImageDecoder.h"
#include "platform/display/BitmapFontRegistry.h"
#include "platform/display/NativeOverlay.h"
#include "platform/display/Stage.h"
#include "platform/media/AudioDevice.h"
#include "platform/runtime/Clock.h"
#include "platform/runtime/ErrorHub.h"
#include "platform/runtime/FileStore.h"
#include "platform/runtime/Lifecycle.h"
#include "platform/runtime/SaveWriter.h"
#include "platform/runtime/Singleton.h"
#include "platform/runtime/TaskQueue.h"
#include "platform/sdl/SdlWindow.h"
#include "platform/services/AdColony.h"
#include "platform/services/AdMob.h"
#include "platform/services/BackendService.h"
#include "platform/services/Chartboost.h"
#include "platform/services/RatePrompt.h"
#include "platform/services/Vungle.h"
#include "platform/tween/TweenRunner.h"

namespace test_support {

using platform::TouchPhase;

namespace {

std::string makeTempFolder() {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "adventure-harness-XXXXXX").string();
    // mkdtemp replaces the X characters in place, so the pattern then holds the real folder name.
    // A failure gives an empty string.
    if (!mkdtemp(pattern.data())) return {};
    return pattern;
}
}  // namespace

Harness::Harness() : Harness(Options{}) {}

Harness::Harness(Options options)
    : saveDir_(options.saveDir.empty() ? makeTempFolder() : options.saveDir),
      ownsSaveDir_(options.saveDir.empty()) {
    resetSingletons();
    // Has to be set before the app is created, since SDL reads the variable when it opens audio.
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    platform::SdlApp::Options app;
    app.dataDir = options.dataDir;
    app.saveDir = saveDir_;
    app.width = options.width;
    app.height = options.height;
    app.headless = true;
    app.scriptFile = options.scriptFile;
    app.keepRunningUnfocused = options.keepRunningUnfocused;
    app_ = platform::SdlApp::create(app, std::move(options.start));
}

Harness::~Harness() {
    // The app goes first, while the singletons it may still use exist, and the folder last, after
    // whatever they write on the way out.
    app_.reset();
    resetSingletons();
    std::error_code ec;
    // The folder name is empty when none could be made. The error code keeps a failed removal from
    // throwing out of the destructor.
    if (ownsSaveDir_ && !saveDir_.empty()) std::filesystem::remove_all(saveDir_, ec);
}

void Harness::resetSingletons() {
    platform::Singletons::resetForTests();
    platform::ImageDecoder::install(nullptr);
    platform::Clocks::install(nullptr, nullptr);
}

platform::Stage& Harness::stage() {
    return app_->stage();
}

void Harness::step(int frames) {
    // Drops the cached capture, which would otherwise answer pixel() with the picture from before
    // the step.
    frame_.clear();
    app_->step(frames);
}

void Harness::tap(double x, double y) {
    app_->pointerAtStage(TouchPhase::Began, x, y);
    app_->pointerAtStage(TouchPhase::Ended, x, y);
    step(1);
}

void Harness::press(double x, double y) {
    app_->pointerAtStage(TouchPhase::Began, x, y);
    step(1);
}

void Harness::move(double x, double y) {
    app_->pointerAtStage(TouchPhase::Moved, x, y);
    step(1);
}

void Harness::release(double x, double y) {
    app_->pointerAtStage(TouchPhase::Ended, x, y);
    step(1);
}

std::array<std::uint8_t, 4> Harness::pixel(int x, int y) {
    int w = app_->window().pixelWidth(), h = app_->window().pixelHeight();
    // Captures once for a run of pixel checks between two steps.
    if (frame_.empty()) frame_ = app_->capture();
    // A failed or short capture is caught here as well as a point outside the window: the test is
    // marked failed and the caller gets zeros instead of a read out of range.
    if (x < 0 || y < 0 || x >= w || y >= h ||
        frame_.size() != static_cast<std::size_t>(w) * h * 4) {
        ADD_FAILURE() << "no pixel at " << x << "," << y << " of a " << w << "x" << h << " frame";
        return {0, 0, 0, 0};
    }
    const std::uint8_t* p = &frame_[(static_cast<std::size_t>(y) * w + x) * 4];
    return {p[0], p[1], p[2], p[3]};
}

bool Harness::screenshot(const std::string& path) {
    return app_->screenshot(path);
}

// Flushes only when a save writer already exists, so asking for a file does not create one.
std::optional<std::string> Harness::savedFile(const std::string& name) const {
    // What the game has saved so far, written.
    if (auto* writer = platform::Singleton<platform::SaveWriter>::find()) writer->flush();
    return platform::FileStore::readFile((std::filesystem::path(saveDir_) / name).string());
}

}  // namespace test_support
