#pragma once

namespace platform {
class AssetManager;
class Stage;
}  // namespace platform

class GameLogic;
class SoundManager;

// The application object as the shell and the tests reach it (through Main::instance()); the game
// below the shell is handed its services instead. The services are null until the root object
// exists; none of them is owned by callers.
class IMainBase {
public:
    virtual ~IMainBase() = default;

    virtual void init() = 0;
    virtual void startGame() = 0;
    virtual void endGame() = 0;

    // The display framework's stage (512 x 384 units).
    virtual platform::Stage* displayFramework() const = 0;
    virtual platform::AssetManager* assetManager() const = 0;
    virtual SoundManager* musicManager() const = 0;
    virtual SoundManager* sfxManager() const = 0;
    virtual GameLogic* gameLogic() const = 0;
    // The long and the short side of the full screen, in pixels.
    virtual double screenW() const = 0;
    virtual double screenH() const = 0;
};
