/*
 * Hands the app's stage and window size in pixels to the game's start function, either directly or
 * as the start hook of a new harness.
 */
#include "tests/support/GameStart.h"

#include "Main.h"
#include "platform/runtime/Singleton.h"
#include "platform/sdl/SdlApp.h"
#include "platform/sdl/SdlWindow.h"

namespace test_support {

void GameStart::start(platform::SdlApp& app) {
    Main::start({app.stagePtr(),
                 static_cast<double>(app.window().pixelWidth()),
                 static_cast<double>(app.window().pixelHeight()),
                 {}});
}

std::unique_ptr<Harness> GameStart::harness(Harness::Options options) {
    platform::Singletons::resetForTests();
    // Replaces a start hook the caller may have set; the other options pass through unchanged.
    options.start = [](platform::SdlApp& app) { start(app); };
    return std::make_unique<Harness>(std::move(options));
}

}  // namespace test_support
