/*
 * Turns touch events into calls of the virtual drag, singleTap and doubleTap, and moves the shared
 * map by a speed that decays each frame. init borrows the map, info bar and touch quad from the
 * parent screen and registers the listeners, and dispose undoes this in reverse. Centring works
 * through the map's posX and posY, so inertia and a centring tween must not act at the same time.
 */
#include "game_states/game_state_map/GameMiniStateMapBase.h"

#include <cmath>

#include "core/GameInfoBar.h"
#include "game_states/game_state_map/GameMap.h"
#include "game_states/game_state_map/GameMapScene.h"
#include "game_states/game_state_map/IMapScreen.h"
#include "infra/managers/SoundManager.h"
#include "infra/statesStar/GameStateBase.h"
#include "infra/statesStar/ScreenServices.h"
#include "platform/display/Quad.h"
#include "platform/display/TouchEvent.h"
#include "platform/runtime/Timer.h"
#include "platform/tween/Tween.h"
#include "platform/tween/TweenRunner.h"

namespace game_states {

void GameMiniStateMapBase::init(GameStateMachine* gameStateMachine,
                                GameStateBase* gameStateParent) {
    GameMiniStateBase::init(gameStateMachine, gameStateParent);
    // On any other screen the cast gives null and init stops here; the members stay null, and the
    // other methods check for that.
    _mapScreen = dynamic_cast<IMapScreen*>(gameStateParent);
    if (!_mapScreen) return;
    _sfxManager = services().sfxManager;
    _map = _mapScreen->map();
    _infoBar = _mapScreen->infoBar();
    _touch_quad = _mapScreen->touch_quad();

    // A repeat count of 1 makes the timer complete once, one interval after its start.
    _doubleTap_timer = std::make_shared<platform::Timer>(DOUBLE_TAP_TIME_MSEC, 1);
    _doubleTap_timer->addEventListener(
        platform::event_type::kTimerComplete,
        platform::EventHandler(this, &GameMiniStateMapBase::doubleTapTimerCb));
    gameStateParent->addEventListener(
        platform::event_type::kEnterFrame,
        platform::EventHandler(this, &GameMiniStateMapBase::enterFrameCb));
    if (_touch_quad) {
        _touch_quad->addEventListener(platform::event_type::kTouch,
                                      platform::EventHandler(this, &GameMiniStateMapBase::touchCb));
    }
}

void GameMiniStateMapBase::dispose() {
    // A set _mapScreen shows that init registered the frame listener, so the parent is used only
    // in that case. The listeners must go before the base dispose and before the members are
    // reset.
    if (_mapScreen) {
        _gameStateParent->removeEventListener(
            platform::event_type::kEnterFrame,
            platform::EventHandler(this, &GameMiniStateMapBase::enterFrameCb));
    }
    if (_touch_quad) {
        _touch_quad->removeEventListener(
            platform::event_type::kTouch,
            platform::EventHandler(this, &GameMiniStateMapBase::touchCb));
    }
    if (_doubleTap_timer) {
        _doubleTap_timer->removeEventListener(
            platform::event_type::kTimerComplete,
            platform::EventHandler(this, &GameMiniStateMapBase::doubleTapTimerCb));
        _doubleTap_timer->stop();
    }
    GameMiniStateBase::dispose();
    _doubleTap_timer.reset();
    _touch_quad.reset();
    _infoBar.reset();
    _map.reset();
    _mapScreen = nullptr;
    _sfxManager = nullptr;
}

void GameMiniStateMapBase::enterFrameCb(platform::Event&) {
    // A free speed of 10 moves the map by 9.5, then 9.025 and so on, about 190 units in total.
    // Under a finger the speed only shrinks, so holding still before lifting weakens the fling.
    const double f = _isDragging ? DRAG_DAMPING : FREE_DAMPING;
    _speed_pt.x *= f;
    _speed_pt.y *= f;
    if (!_isDragging && _map) _map->moveBy(_speed_pt);
}

void GameMiniStateMapBase::touchCb(platform::Event& event) {
    auto* touchEvent = dynamic_cast<platform::TouchEvent*>(&event);
    const platform::Touch* touch = touchEvent ? touchEvent->getTouch(_touch_quad.get()) : nullptr;
    if (!touch) return;
    // A touch that began while the map was still unfolding is ignored to its end.
    if (touch->phase() == platform::TouchPhase::Began) {
        // Decided once when the touch begins and kept until the next one, so unfolding in
        // mid-touch does not turn it into a drag.
        _isTouchIgnored = !_mapScreen || !_mapScreen->isUnfolded();
    }
    if (_isTouchIgnored) return;
    switch (touch->phase()) {
        case platform::TouchPhase::Began:
            _isDragging = true;
            _beginPos_pt = touch->getLocation(nullptr);
            // The finger takes over from a running centring tween, which would otherwise keep
            // pulling the map.
            if (_map) platform::TweenRunner::main().removeTweensOf(_map.get());
            break;
        case platform::TouchPhase::Moved: {
            _isDragging = true;
            const platform::Point now = touch->getLocation(nullptr);
            const platform::Point before = touch->getPreviousLocation(nullptr);
            _drag_pt = {now.x - before.x, now.y - before.y};
            drag();
            break;
        }
        case platform::TouchPhase::Ended: {
            _isDragging = false;
            // Drops a single tap still waiting from the previous touch, so that a double tap does
            // not report a single one as well.
            _doubleTap_timer->reset();
            _endPos_pt = touch->getLocation(nullptr);
            // Measured straight from start to end, not along the path: an offset of (12, 9) is 15
            // units and still a tap, 16 is not. A drag that returns to its start therefore counts
            // as a tap.
            const double distance =
                std::hypot(_endPos_pt.x - _beginPos_pt.x, _endPos_pt.y - _beginPos_pt.y);
            if (distance >= MIN_DRAG_DISTANCE) break;
            if (touch->tapCount() > 1) {
                // The last use of this object in the branch, since the override may dispose it.
                doubleTap();
            } else {
                _doubleTap_timer->start();
            }
            break;
        }
        default:
            break;
    }
}

void GameMiniStateMapBase::doubleTapTimerCb(platform::Event&) {
    singleTap();
}

std::shared_ptr<GameMapScene> GameMiniStateMapBase::getMapScene(
    const std::string& sceneName_str) const {
    return _map ? _map->getMapScene(GameMap::displayName(sceneName_str)) : nullptr;
}

void GameMiniStateMapBase::centerScene(const std::string& sceneName_str, bool animated,
                                       int delayFr) {
    if (sceneName_str.empty()) return;
    auto thumbnail = getMapScene(sceneName_str);
    if (!thumbnail) return;
    _isDragging = false;
    // Leftover speed would push the map off target, during the tween or after the jump.
    _speed_pt = {0, 0};
    // 256 is the middle of the 512-unit view. A thumbnail at (384, 192) gives the offset (-192,
    // 16), which brings its centre (448, 240) to (256, 256).
    const double x = 256 - thumbnail->x() - TILE_W / 2;
    const double y = 256 - thumbnail->y() - TILE_H / 2;
    if (animated) {
        auto tween = platform::Tween::create(_map, CENTER_FR);
        tween->animate("posX", x).animate("posY", y).setDelay(delayFr);
        platform::TweenRunner::main().add(tween);
    } else {
        // The jump happens at once; delayFr counts only for the animated way.
        _map->moveTo({x, y});
    }
}

void GameMiniStateMapBase::showMarker(const std::string& sceneName_str, bool, int showDelayFr,
                                      int hideDelayFr) {
    auto thumbnail = getMapScene(sceneName_str);
    if (!thumbnail) return;
    if (_sfxManager) _sfxManager->playSound("_ui_map_mark");
    // The marker takes the thumbnail's centre in content coordinates, so this works while the map
    // is still moving.
    _map->showMarker(thumbnail->x() + TILE_W / 2, thumbnail->y() + TILE_H / 2, showDelayFr,
                     hideDelayFr);
}

}  // namespace game_states
