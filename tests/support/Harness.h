#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/sdl/SdlApp.h"

namespace platform {
class Stage;
}

namespace test_support {

// The program headless in this process: SDL's offscreen renderer, the virtual clock, the dummy
// audio driver and a save folder: a fresh temporary one (removed afterwards) unless the test
// names one (kept, so that a later harness plays on from what this one saved). Platform
// singletons are reset when it starts and when it ends, so each test starts from fresh ones.
// One at a time.
class Harness {
public:
    struct Options {
        int width = 1024;  // window pixels
        int height = 600;
        std::string dataDir = ADVENTURE_SOURCE_DATA;
        std::string saveDir;     // empty: a fresh temporary folder
        std::string scriptFile;  // input to replay, as the executable's --script
        bool keepRunningUnfocused = false;
        // Puts what the test needs on the stage; none leaves the stage empty.
        platform::SdlApp::StartHook start;
    };

    Harness();
    explicit Harness(Options options);
    ~Harness();
    Harness(const Harness&) = delete;
    Harness& operator=(const Harness&) = delete;

    // Whether the window and renderer could be made; every other call needs it.
    bool ok() const { return app_ != nullptr; }

    // Runs display frames (loop passes) on the virtual clock.
    void step(int frames = 1);
    // Pointer input at stage units. Each queues its input and steps one frame, in which the
    // input is delivered; tap is a press and a release in the same frame.
    void tap(double x, double y);
    void press(double x, double y);
    void move(double x, double y);
    void release(double x, double y);

    // The current frame drawn again, read back: RGBA straight at window pixels.
    std::array<std::uint8_t, 4> pixel(int x, int y);
    bool screenshot(const std::string& path);

    // A file of the save folder by name, once the saves asked for so far are written; nullopt
    // when it is missing.
    std::optional<std::string> savedFile(const std::string& name) const;
    const std::string& saveDir() const { return saveDir_; }

    platform::SdlApp& app() { return *app_; }
    platform::Stage& stage();

private:
    static void resetSingletons();

    std::string saveDir_;
    bool ownsSaveDir_ = false;
    std::unique_ptr<platform::SdlApp> app_;
    std::vector<std::uint8_t> frame_;  // the last capture, until the next step
};

}  // namespace test_support
