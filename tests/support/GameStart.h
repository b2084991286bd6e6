#pragma once

#include <memory>

#include "tests/support/Harness.h"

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
    // The real game on a headless harness of these options (the start hook is this one's),
    // every singleton fresh before it starts. ok() of the harness says whether it did.
    static std::unique_ptr<Harness> harness(Harness::Options options = {});
};

}  // namespace test_support
