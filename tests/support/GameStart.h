#pragma once

namespace platform {
class SdlApp;
}

namespace test_support {

// Starts the real game on a harness's (or the executable's) window, and puts every game
// singleton back to a fresh state afterwards.
class GameStart {
public:
    // A start hook: creates the application object on the app's stage and window size.
    static void start(platform::SdlApp& app);
    // Drops the application object (without saving) and resets the game's singletons. Call
    // before the harness goes.
    static void reset();
};

}  // namespace test_support
