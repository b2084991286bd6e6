#pragma once

namespace platform {
class SdlApp;
}

namespace test_support {

// Starts the real game on a harness's (or the executable's) window. platform::Singletons
// puts every singleton, the application object first, back to a fresh state afterwards.
class GameStart {
public:
    // A start hook: creates the application object on the app's stage and window size.
    static void start(platform::SdlApp& app);
};

}  // namespace test_support
