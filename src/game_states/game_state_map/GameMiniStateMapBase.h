#pragma once

#include <memory>
#include <string>

#include "infra/statesStar/GameMiniStateBase.h"
#include "platform/runtime/Properties.h"

class GameInfoBar;
class SoundManager;

namespace platform {
class Event;
class Quad;
class Timer;
}  // namespace platform

namespace game_states {

class GameMap;
class GameMapScene;
class IMapScreen;

// What the map's mini states share: the touches on the map screen's touch quad turned into
// drags, single taps (250 ms after they end, unless another touch ends first) and double taps;
// the map's inertia, which shrinks every frame and moves the map while no finger is down; and
// centring on and marking a scene. Draws nothing. On a screen that is not the map it does
// nothing at all.
class GameMiniStateMapBase : public GameMiniStateBase {
public:
    static constexpr double DOUBLE_TAP_TIME_MSEC = 250;
    static constexpr double MIN_DRAG_DISTANCE = 16;  // stage units a tap may travel
    static constexpr double TILE_W = 128;
    static constexpr double TILE_H = 96;
    static constexpr double DRAG_DAMPING = 0.65;  // per frame while a finger is down
    static constexpr double FREE_DAMPING = 0.95;  // per frame after it has lifted
    static constexpr int CENTER_FR = 30;
    static constexpr int MARK_SHOW_DELAY_FR = 60;
    static constexpr int MARK_HIDE_DELAY_FR = 240;

    void init(GameStateMachine* gameStateMachine, GameStateBase* gameStateParent) override;
    void dispose() override;

    // Brings the scene's thumbnail (hidden ones too) to the screen's centre, over 30 frames
    // after the delay when animated, else at once; stops the inertia. Nothing for an empty
    // name or a scene without a thumbnail.
    void centerScene(const std::string& sceneName_str, bool animated = true, int delayFr = 0);
    // Plays "_ui_map_mark" and shows the map's marker on the scene's thumbnail; nothing for a
    // scene without one. animated changes nothing.
    void showMarker(const std::string& sceneName_str, bool animated = true,
                    int showDelayFr = MARK_SHOW_DELAY_FR, int hideDelayFr = MARK_HIDE_DELAY_FR);
    // The thumbnail of a scene name (with its "/"), or null.
    std::shared_ptr<GameMapScene> getMapScene(const std::string& sceneName_str) const;

    platform::Point speed_pt() const { return _speed_pt; }
    bool isDragging() const { return _isDragging; }

protected:
    // Each may dispose this mini state: nothing of it is used after they return.
    virtual void singleTap() {}
    virtual void doubleTap() {}
    virtual void drag() {}

    IMapScreen* mapScreen() const { return _mapScreen; }

    SoundManager* _sfxManager = nullptr;
    std::shared_ptr<GameMap> _map;
    std::shared_ptr<GameInfoBar> _infoBar;
    std::shared_ptr<platform::Quad> _touch_quad;
    std::shared_ptr<platform::Timer> _doubleTap_timer;
    platform::Point _beginPos_pt;
    platform::Point _endPos_pt;
    platform::Point _drag_pt;
    platform::Point _speed_pt;
    bool _isDragging = true;
    bool _isTouchIgnored = false;  // the touch in progress began before the map unfolded

private:
    void enterFrameCb(platform::Event& event);
    void touchCb(platform::Event& event);
    void doubleTapTimerCb(platform::Event& event);

    IMapScreen* _mapScreen = nullptr;
};

}  // namespace game_states
