#pragma once

#include <functional>
#include <memory>

#include "IMainBase.h"
#include "infra/statesStar/ScreenServices.h"
#include "platform/runtime/Properties.h"

namespace platform {
class Event;
class NativeBitmap;
class Texture;
}  // namespace platform

// The application object: fits the stage to the screen, shows the splash on the native layer
// until the first frames have been drawn, creates the asset manager, the two sound managers and
// the root object GameLogic, and turns the life-cycle events into pause, resume and saving.
// The root is created on the first loop pass after construction, never inside startGame.
class MainBase : public IMainBase {
public:
    static constexpr double STATE_W = 512;
    static constexpr double STATE_H = 384;
    static constexpr double TEXTURES_SCALE_FACTOR = 2;

    // What the window layer gives the application: its stage, the full screen in pixels, and
    // what to do once the player has been told that the game's files are damaged (may be empty).
    struct Host {
        std::shared_ptr<platform::Stage> stage;
        double fullScreenWidth = 0;
        double fullScreenHeight = 0;
        std::function<void()> filesDamaged;
    };

    // The fit of the stage to a full screen, in pixels and stage units.
    struct Geometry {
        double screenW = 0;  // long side, pixels
        double screenH = 0;  // short side, pixels
        double scale = 1;
        double paddingX = 0;  // stage units cut off, both sides together
        double paddingY = 0;
        double splashScale = 1;
        double splashX = 0;  // pixels
        double splashY = 0;
        platform::Rect viewport;  // pixels
    };
    static Geometry calcGeometry(double fullScreenWidth, double fullScreenHeight);

    static constexpr int SPLASH_DELAY_FRAMES = 15;
    static constexpr int SPLASH_FADE_FRAMES = 15;

    explicit MainBase(Host host);
    ~MainBase() override;
    MainBase(const MainBase&) = delete;
    MainBase& operator=(const MainBase&) = delete;

    void init() override { startGame(); }
    void startGame() override;
    void endGame() override {}

    platform::Stage* displayFramework() const override { return host_.stage.get(); }
    platform::AssetManager* assetManager() const override { return _assetManager.get(); }
    SoundManager* musicManager() const override { return _musicManager.get(); }
    SoundManager* sfxManager() const override { return _sfxManager.get(); }
    GameLogic* gameLogic() const override { return _gameLogic.get(); }
    double screenW() const override { return geometry_.screenW; }
    double screenH() const override { return geometry_.screenH; }
    const Geometry& geometry() const { return geometry_; }
    // The splash while it is on the native layer, else null.
    platform::NativeBitmap* splash() const { return _bck_bmp.get(); }

    // Saves both files, disposes the services and the root, and leaves the stage.
    void dispose();

protected:
    void rootCreatedCb();
    void contextCreatedCb(platform::Event& event);
    void activateCb(platform::Event& event);
    void deactivateCb(platform::Event& event);
    void exitCb(platform::Event& event);
    void saveGameData();

private:
    // What the screens are handed: the services, the root's play time and the screen.
    ScreenServices screenServices() const;
    void listenToLifecycle(bool listen);
    void removeSplash();

    Host host_;
    Geometry geometry_;
    std::unique_ptr<platform::AssetManager> _assetManager;
    std::unique_ptr<SoundManager> _musicManager;
    std::unique_ptr<SoundManager> _sfxManager;
    std::shared_ptr<GameLogic> _gameLogic;
    std::shared_ptr<platform::NativeBitmap> _bck_bmp;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
    bool contextSeen_ = false;
    bool disposed_ = false;
};
