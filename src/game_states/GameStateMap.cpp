#include "game_states/GameStateMap.h"

#include <cstring>
#include <pugixml.hpp>

#include "core/DistortImage.h"
#include "core/GameInfoBar.h"
#include "game_states/GameStatePlay.h"
#include "game_states/game_state_map/GameMap.h"
#include "game_states/game_state_map/GameMapScene.h"
#include "game_states/game_state_map/GameMiniStateMapBrowse.h"
#include "game_states/game_state_map/GameMiniStateMapShowHint.h"
#include "infra/managers/SoundManager.h"
#include "infra/statesStar/GameStateMachine.h"
#include "infra/uiStar/UiButton.h"
#include "interfaces/IGameData.h"
#include "interfaces/InterfaceFactory.h"
#include "platform/display/Quad.h"
#include "platform/display/RenderTexture.h"
#include "platform/tween/Tween.h"

namespace game_states {

void GameStateMap::init(GameStateMachine* gameStateMachine) {
    GameStateBase::init(gameStateMachine);
    const Layout layout = Layout::fromGameVars();
    takeSoundManagers();

    _map = std::make_shared<GameMap>();
    _map->setAssetManager(services().assetManager);
    addChild(_map);
    _map->init();
    _map->setY(MAP_Y);
    _map->setVisible(false);
    centerOnLastVisited();

    _touch_quad = std::make_shared<platform::Quad>(STATE_W, STATE_H);
    _touch_quad->setAlpha(0);
    addChild(_touch_quad);

    _infoBar = std::make_shared<GameInfoBar>();
    _infoBar->setAssetManager(services().assetManager);
    _infoBar->setY(layout.py / 2);
    addChild(_infoBar);
    _infoBar->init(INFOBAR_FONT_SCALE);

    _mapFolds_txtr = platform::RenderTexture::create(STATE_W, STATE_H, 1);
    drawSnapshot();
    addFolds();

    writeComponents(layout);
    buildControls();
    _ui_sprt->setAlpha(0);
    _ui_sprt->setVisible(false);

    dispatchEventWith(platform::event_type::kComplete);
    if (_gameStateMachine && _gameStateMachine->state() == this) {
        _gameStateMachine->setMiniState<GameMiniStateMapBrowse>();
    }
}

// Searches the whole saved state for the first "scenes" node. If the node, its attribute or the
// thumbnail is missing, the map keeps the position its own init gave it.
void GameStateMap::centerOnLastVisited() {
    const pugi::xml_node scenes =
        InterfaceFactory::instance().getGameData().gameState_xml().find_node(
            [](const pugi::xml_node& n) { return std::strcmp(n.name(), "scenes") == 0; });
    const pugi::xml_attribute lastVisited = scenes.attribute("lastVisited");
    if (!lastVisited) return;
    auto thumbnail = _map->getMapScene(GameMap::displayName(lastVisited.value()));
    if (!thumbnail) return;
    // The offset that brings the middle of the thumbnail to 256, 256. With x at 300 and a width of
    // 100 it is 256 - 300 - 50 = -94, and the middle, 350, lands on 256.
    _map->moveTo({256 - thumbnail->x() - GameMapScene::SCENE_W / 2,
                  256 - thumbnail->y() - GameMapScene::SCENE_H / 2});
}

// Called at init and again on closing, since the map may have been moved in between. The old
// picture is cleared first, and the map's own matrix and alpha are passed on so the strips line up
// with it.
void GameStateMap::drawSnapshot() {
    if (!_mapFolds_txtr || !_map) return;
    _mapFolds_txtr->clear();
    _mapFolds_txtr->draw(*_map, _map->transformationMatrix(), _map->alpha());
}

void GameStateMap::addFolds() {
    _mapFolds_sprt = std::make_shared<platform::Sprite>();
    _mapFolds_sprt->setTouchable(false);
    addChild(_mapFolds_sprt);
    // The share of the width that one strip takes. If NUM_FOLDS is 4, strip 1 starts at a quarter
    // of STATE_W and shows the texture from 0.25 to 0.5, so the strips side by side make up the
    // whole picture.
    const double quarter = 1.0 / NUM_FOLDS;
    for (int i = 0; i < NUM_FOLDS; ++i) {
        auto strip = std::make_shared<DistortImage>(_mapFolds_txtr);
        strip->setScaleX(quarter);
        strip->setX(STATE_W * quarter * i);
        strip->setTexCoords(0, {quarter * i, 0});
        strip->setTexCoords(1, {quarter * (i + 1), 0});
        strip->setTexCoords(2, {quarter * i, 1});
        strip->setTexCoords(3, {quarter * (i + 1), 1});
        // Strips start folded, at 1; moveIn brings them to 0, which is flat.
        strip->setFold(1);
        _mapFolds_sprt->addChild(strip);
        _strips[static_cast<std::size_t>(i)] = strip;
    }
}

// An index out of range gives an empty pointer instead of reading past the array. It is a static
// because a reference is returned.
const std::shared_ptr<DistortImage>& GameStateMap::strip(int i) const {
    static const std::shared_ptr<DistortImage> none;
    return i >= 0 && i < NUM_FOLDS ? _strips[static_cast<std::size_t>(i)] : none;
}

void GameStateMap::writeComponents(const Layout& layout) {
    _components_xml.reset();
    pugi::xml_node root = _components_xml.append_child("components");
    appendSmallButton(root, "close_btn", BTN_CLOSE, "close_icon", layout.sf, layout.fromRight(0),
                      layout.rowY());
    appendSmallButton(root, "hint_btn", BTN_HINT, "hint_icon", layout.sf, layout.fromLeft(0),
                      layout.rowY());
}

void GameStateMap::btnClickCb(platform::Event& event) {
    // Once closing, the map is no longer the screen the buttons act on.
    if (!canLeave() || _gameStateMachine->state() != this) return;
    auto* btn = dynamic_cast<UiButton*>(event.target());
    if (!btn) return;
    // Copied before the state changes, as the screen may be disposed during the switch.
    SoundManager* sfx = _sfxManager;
    if (btn->id() == BTN_CLOSE) {
        // The flag and the untouchable buttons come before setState, so a second tap cannot act
        // while the map closes. The hint branch leaves both alone because this screen stays.
        _isLeaving = true;
        if (_ui_sprt) _ui_sprt->setTouchable(false);
        _gameStateMachine->setState<GameStatePlay>(false);
    } else if (btn->id() == BTN_HINT) {
        _gameStateMachine->setMiniState<GameMiniStateMapShowHint>();
    }
    if (sfx) sfx->playSound("_ui_button_click");
}

void GameStateMap::foldStrip(int i, double toFold, int delayFr) {
    auto tween = platform::Tween::create(strip(i), FOLD_FR);
    tween->animate("fold", toFold).setDelay(delayFr);
    platform::TweenRunner::main().add(tween);
}

void GameStateMap::fadeLayer(const std::shared_ptr<platform::DisplayObject>& layer, double toAlpha,
                             int delayFr, std::function<void()> onComplete) {
    auto tween = platform::Tween::create(layer, FOLD_FR);
    // Visibility goes along with the fade: the buttons are invisible after init, and raising their
    // alpha alone would not show them.
    tween->fadeTo(toAlpha).setDelay(delayFr).setFadeWithVisibility(true);
    if (onComplete) tween->onComplete(std::move(onComplete));
    platform::TweenRunner::main().add(tween);
}

void GameStateMap::showMapAfter(bool visible, int frames) {
    auto& tweens = platform::TweenRunner::main();
    if (_mapShow_call) tweens.cancelDelayedCall(*_mapShow_call);
    std::weak_ptr<platform::DisplayObject> weak = shared_from_this();
    _mapShow_call = tweens.delayCall(
        [weak, visible] {
            auto screen = std::static_pointer_cast<GameStateMap>(weak.lock());
            if (!screen) return;
            screen->_mapShow_call.reset();
            if (screen->_map) {
                screen->_map->setVisible(visible);
                if (visible) screen->_map->setAlpha(1);
            }
            // Folding, the strips cover the whole screen from now on: the message bar, still
            // fading out, goes with the map before a strip uncovers the play screen beneath.
            if (!visible && screen->_infoBar) screen->_infoBar->setVisible(false);
        },
        frames);
}

std::function<void()> GameStateMap::reportMovedIn() {
    std::weak_ptr<platform::DisplayObject> weak = shared_from_this();
    return [weak] {
        auto screen = std::static_pointer_cast<GameStateMap>(weak.lock());
        if (!screen) return;
        screen->_isUnfolded = true;
        if (screen->_gameStateMachine) screen->_gameStateMachine->stateMovedInCb(screen.get());
    };
}

void GameStateMap::moveIn(const std::optional<std::string>&) {
    if (_sfxManager) _sfxManager->playSound("_ui_map_open");
    // The strips open one after another from the left. If FOLD_FR is 10, strip 0 starts at frame
    // 10, strip 1 at 20 and strip 2 at 30, each taking 10 frames.
    for (int i = 0; i < NUM_FOLDS; ++i) foldStrip(i, 0, FOLD_FR + FOLD_FR * i);
    showMapAfter(true, SHOWN_FR);
    // The strips fade over the live map, which appears at the same frame, and the end of this fade
    // is what reports the screen as moved in.
    fadeLayer(_mapFolds_sprt, 0, SHOWN_FR, reportMovedIn());
    fadeLayer(_ui_sprt, 1, SHOWN_FR);
}

void GameStateMap::moveOut(const std::string&) {
    if (_sfxManager) _sfxManager->playSound("_ui_map_close");
    if (_infoBar) _infoBar->hide();
    // Redrawn before the strips fade in, so they match what the player sees at that moment.
    drawSnapshot();
    fadeLayer(_mapFolds_sprt, 1, 0);
    fadeLayer(_ui_sprt, 0, 0);
    // The strips need FOLD_FR frames to become opaque, so the live map is hidden exactly when they
    // cover it and no gap shows.
    showMapAfter(false, FOLD_FR);
    for (int i = 0; i < NUM_FOLDS; ++i) {
        // The reverse of the opening: the last strip folds first. With FOLD_FR at 10 and NUM_FOLDS
        // at 4, strip 3 starts at frame 10 and strip 0 at 40.
        foldStrip(i, 1, FOLD_FR + FOLD_FR * (NUM_FOLDS - 1 - i));
    }
    fadeLayer(_mapFolds_sprt, 0, SHOWN_FR, reportMovedOut());
}

void GameStateMap::dispose() {
    destroyControls();
    auto& tweens = platform::TweenRunner::main();
    // The pending call and the tweens are cancelled while their targets still exist, because
    // removeTweensOf looks them up by raw pointer. The parts are disposed and released after that,
    // and the base class comes last.
    if (_mapShow_call) tweens.cancelDelayedCall(*_mapShow_call);
    _mapShow_call.reset();
    for (auto& s : _strips) {
        if (s) tweens.removeTweensOf(s.get());
        s.reset();
    }
    if (_mapFolds_sprt) tweens.removeTweensOf(_mapFolds_sprt.get());
    if (_map) _map->dispose();
    if (_touch_quad) _touch_quad->dispose();
    if (_infoBar) _infoBar->dispose();
    if (_mapFolds_sprt) _mapFolds_sprt->dispose();
    _map.reset();
    _touch_quad.reset();
    _infoBar.reset();
    _mapFolds_sprt.reset();
    _mapFolds_txtr.reset();
    GameStateScreen::dispose();
}

}  // namespace game_states
