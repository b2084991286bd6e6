#pragma once

#include <functional>
#include <optional>

class SoundManager;

namespace platform {
class AssetManager;
}

// The application's services that the screens and their mini states play with: the root object
// hands them to its state machine, which hands them to every screen it makes. Not owned; the
// application keeps them until its screens have gone. Null or empty where there is none.
struct ScreenServices {
    // The full screen and the stage's viewport on it, in pixels.
    struct Screen {
        double screenW = 0;  // long side
        double screenH = 0;  // short side
        double viewportW = 0;
        double viewportH = 0;
    };

    platform::AssetManager* assetManager = nullptr;
    SoundManager* musicManager = nullptr;
    SoundManager* sfxManager = nullptr;
    // The play time in milliseconds: the stored time plus the running span.
    std::function<double()> gameTimeMs;
    std::optional<Screen> screen;
    // Once the player has been shown that the game's files are damaged: the window layer's.
    std::function<void()> filesDamaged;
};
