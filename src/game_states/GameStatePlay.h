#pragma once

#include <memory>
#include <optional>
#include <pugixml.hpp>
#include <string>

#include "game_states/GameStateScreen.h"

class GameEngine;

namespace platform {
class Event;
}

namespace game_states {

// The screen the game is played on: hosts the engine over a background, with the home and
// inventory buttons above it, plays the music loop and turns the engine's notifications into
// button states. It reports ready when the engine has set up its first scene. Once it has
// asked the machine for another screen it takes no further clicks or engine requests.
class GameStatePlay : public GameStateScreen {
public:
    static constexpr int BTN_HOME = 0;
    static constexpr int BTN_INVENTORY = 1;
    static constexpr int MUSIC_LOOPS = 0x7FFFFFFF;
    static constexpr double MUSIC_FADE_OUT_SEC = 1;
    static constexpr double GAME_START_FADE_OUT_SEC = 5;
    // The qualified name of the map screen, between which and this screen nothing moves.
    static constexpr const char* MAP_STATE_NAME = "game_states::GameStateMap";

    void init(GameStateMachine* gameStateMachine) override;
    void dispose() override;
    void moveIn(const std::optional<std::string>& oldStateName_str) override;
    void moveOut(const std::string& newStateName_str) override;
    void activate() override;
    void deactivate() override;
    void setIsPause(bool isPause) override;

    void btnClickCb(platform::Event& event) override;
    // Enables or disables every control of the screen.
    void enableUi(bool isEnabled);

private:
    void writeComponents(const Layout& layout);
    void gameEngineCb(platform::Event& event);
    void gameEngineCompleteCb(platform::Event& event);
    void playMusic();
    // The scene the game-state tree names as current, when its file can be loaded.
    // The resolved name of the scene called name when its file can be loaded, else none.
    std::optional<std::string> firstScene(const std::string& name) const;
    // The current scene of the shipped game-state tree: where a new game starts.
    std::string shippedFirstScene() const;
    // A name cut to a length that fits a log line.
    static std::string shortened(const std::string& name);
    void firstSceneFailedCb(const std::string& sceneName_str);
    std::weak_ptr<GameStatePlay> weakSelf();

    std::shared_ptr<GameEngine> _gameEngine;
    // "bck_loop" was last told to fade out, so a channel that still counts is on its way out.
    bool _isMusicFadingOut = false;
};

}  // namespace game_states
