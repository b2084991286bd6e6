/*
 * Runs the playing screen: init stacks background, engine and controls, starts the music loop and
 * picks the scene to load, falling back first to the shipped start scene and then to the menu. The
 * engine reports back through two listeners, one turning its notifications into button states or a
 * change to the map, the other passing on its complete event. Clicks go the other way, from the
 * buttons to the engine or the machine. Both paths check _isLeaving, so the first request for
 * another screen closes them. _isMusicFadingOut carries the state of the loop from deactivate to
 * the next activate.
 */
#include "game_states/GameStatePlay.h"

#include "common/Enums.h"
#include "common/GameUtils.h"
#include "core/GameEngine.h"
#include "core/GameStateWriter.h"
#include "game_states/GameStateMap.h"
#include "game_states/GameStateMenu.h"
#include "game_states/ScreenTransitions.h"
#include "infra/data/GameVars.h"
#include "infra/managers/SoundManager.h"
#include "infra/statesStar/GameStateMachine.h"
#include "infra/uiStar/UiButton.h"
#include "interfaces/IGameData.h"
#include "interfaces/InterfaceFactory.h"
#include "platform/assets/AssetManager.h"
#include "platform/runtime/FileStore.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/SafeName.h"
#include "platform/runtime/TaskQueue.h"

namespace game_states {

// shared_from_this yields a pointer to a base type, hence the cast. The screen must already be
// owned by a shared_ptr.
std::weak_ptr<GameStatePlay> GameStatePlay::weakSelf() {
    return std::static_pointer_cast<GameStatePlay>(shared_from_this());
}

void GameStatePlay::init(GameStateMachine* gameStateMachine) {
    platform::logLine("GAME STATE PLAY");
    GameStateBase::init(gameStateMachine);
    addBackground("GameStatePlay", "bck_play");

    _gameEngine = GameEngine::instance();
    // Added after the background and before buildControls, so the engine lies between the two.
    addChild(_gameEngine);
    _gameEngine->offerServices(
        {services().assetManager, services().sfxManager, nullptr, services().gameTimeMs});
    _gameEngine->init();
    // Both listeners are in place before loadScene, so nothing the engine announces while loading
    // is missed.
    _gameEngine->addEventListener(Enums::EVT_GAME_ENGINE,
                                  platform::EventHandler(this, &GameStatePlay::gameEngineCb));
    _gameEngine->addEventListener(
        platform::event_type::kComplete,
        platform::EventHandler(this, &GameStatePlay::gameEngineCompleteCb));

    writeComponents(Layout::fromGameVars());
    buildControls();

    takeSoundManagers();
    if (_sfxManager) _sfxManager->stopSound("_game_start", GAME_START_FADE_OUT_SEC);
    playMusic();

    // Searches the current game state at any depth. Without a "scenes" node the name comes out
    // empty.
    pugi::xml_node scenes = InterfaceFactory::instance().getGameData().gameState_xml().find_node(
        [](pugi::xml_node n) { return std::string_view(n.name()) == "scenes"; });
    std::string sceneName_str = scenes.attribute("currentScene").value();
    if (!firstScene(sceneName_str)) {
        // A saved scene that cannot be loaded would bring every Play back here: start from the
        // game's first scene instead, keeping the rest of the progress.
        const std::string shipped_str = shippedFirstScene();
        // The shipped name is tried when it differs from the one that just failed; firstScene must
        // accept it too.
        if (!shipped_str.empty() && shipped_str != sceneName_str && firstScene(shipped_str)) {
            platform::logLine("GameStatePlay: the saved scene \"" + shortened(sceneName_str) +
                              "\" cannot be loaded; starting from the first scene \"" +
                              shipped_str + "\"");
            sceneName_str = shipped_str;
        }
    }
    if (!firstScene(sceneName_str)) {
        // Reported on the next pass, when the machine has finished building this screen.
        auto self = weakSelf();
        platform::TaskQueue::main().post([self, sceneName_str] {
            if (auto screen = self.lock()) screen->firstSceneFailedCb(sceneName_str);
        });
        return;
    }
    // The engine gets the name as stored; the resolved form from firstScene serves here as a test.
    _gameEngine->loadScene(sceneName_str, "", {});
}

// Resolves a conditional name against the game variables, then requires a safe relative name and
// an existing file in the install folder. The name check comes before the path is put together.
std::optional<std::string> GameStatePlay::firstScene(const std::string& name) const {
    const std::string resolved = GameUtils::evalConditionalScene(name, GameVars::instance());
    // The inventory's items have a scene file of their own, which is no scene to play.
    if (!platform::isSafeRelativeName(resolved) ||
        resolved == GameStateWriter::INVENTORY_SCENE_NAME) {
        return std::nullopt;
    }
    const std::string path = platform::FileStore::instance().installPath(
        std::string(GameEngine::SCENES_FOLDER) + resolved + ".xml");
    if (!platform::FileStore::exists(path)) return std::nullopt;
    return resolved;
}

// Reads the asset manager's "gameState" document instead of the game data's tree, so saved
// progress has no say. Empty without a manager, document or node.
std::string GameStatePlay::shippedFirstScene() const {
    platform::AssetManager* assets = services().assetManager;
    std::shared_ptr<pugi::xml_document> shipped = assets ? assets->getXml("gameState") : nullptr;
    if (!shipped) return {};
    pugi::xml_node scenes =
        shipped->find_node([](pugi::xml_node n) { return std::string_view(n.name()) == "scenes"; });
    return scenes.attribute("currentScene").value();
}

// A name of 100 characters becomes its first 80 plus "...", 83 in all; one of 80 stays whole.
std::string GameStatePlay::shortened(const std::string& name) {
    constexpr std::size_t shown = 80;
    return name.size() <= shown ? name : name.substr(0, shown) + "...";
}

void GameStatePlay::firstSceneFailedCb(const std::string& sceneName_str) {
    platform::logLine("GameStatePlay: the first scene \"" + shortened(sceneName_str) +
                      "\" cannot be loaded; back to the menu");
    // A click may have asked for another screen before this task ran. canLeave comes first because
    // it also rules out a null machine.
    if (!canLeave() || _gameStateMachine->state() != this) return;
    leaveFor<GameStateMenu>();
}

// Clears the old XML so that the document keeps a single root. With both paddings 0 the home
// button is centred at 488, 360 and the inventory button at 24, 360.
void GameStatePlay::writeComponents(const Layout& layout) {
    _components_xml.reset();
    pugi::xml_node root = _components_xml.append_child("components");
    appendSmallButton(root, "home_btn", BTN_HOME, "home_icon", layout.sf, layout.fromRight(0),
                      layout.rowY());
    appendSmallButton(root, "inventory_btn", BTN_INVENTORY, "inventory_closed", layout.sf,
                      layout.fromLeft(0), layout.rowY(), true);
}

void GameStatePlay::enableUi(bool isEnabled) {
    if (!_ui_sprt) return;
    // Goes through the direct children and skips those that are no UiComponent.
    for (int i = 0; i < _ui_sprt->numChildren(); ++i) {
        if (auto* control = dynamic_cast<UiComponent*>(_ui_sprt->getChildAt(i).get())) {
            control->setIsEnabled(isEnabled);
        }
    }
}

void GameStatePlay::playMusic() {
    if (!_musicManager) return;
    // Starting the loop also clears the fade flag, so the next activate leaves a playing channel
    // alone.
    _musicManager->playSound("bck_loop", 1, 0, MUSIC_LOOPS);
    _isMusicFadingOut = false;
}

// Passes the engine's complete event on as the screen's own.
void GameStatePlay::gameEngineCompleteCb(platform::Event&) {
    dispatchEventWith(platform::event_type::kComplete);
}

void GameStatePlay::gameEngineCb(platform::Event& event) {
    if (_isLeaving) return;
    const std::string data = event.dataText();
    if (data == Enums::EVT_INVENTORY_OPENED || data == Enums::EVT_INVENTORY_CLOSED) {
        if (UiButton* inventory = button("inventory_btn")) {
            // The button follows what the engine reports, not the click, so it stays right when
            // the inventory opens or closes by another route.
            inventory->setIsSelected(data == Enums::EVT_INVENTORY_OPENED);
        }
    } else if (data == Enums::EVT_ENABLE_UI) {
        enableUi(true);
    } else if (data == Enums::EVT_DISABLE_UI) {
        enableUi(false);
    } else if (data == Enums::EVT_SET_GAME_STATE_MAP) {
        if (canLeave()) leaveFor<GameStateMap>();
    }
}

void GameStatePlay::btnClickCb(platform::Event& event) {
    if (!canLeave()) return;
    auto* btn = dynamic_cast<UiButton*>(event.target());
    if (!btn) return;
    // Copied first because leaveFor may dispose this screen, and dispose clears _sfxManager.
    SoundManager* sfx = _sfxManager;
    if (btn->id() == BTN_HOME) {
        leaveFor<GameStateMenu>();
    } else if (btn->id() == BTN_INVENTORY) {
        platform::logLine("toggleInventory");
        if (_gameEngine) _gameEngine->toggleInventory();
    }
    // The screen may be on its way out: only the application's sound manager is used now.
    if (sfx) sfx->playSound("_ui_button_click");
}

void GameStatePlay::moveIn(const std::optional<std::string>& oldStateName_str) {
    // An empty old name does not equal the map's, so a first screen fades in as well.
    if (oldStateName_str == MAP_STATE_NAME) return;
    setAlpha(0);
    ScreenTransitions::fade(shared_from_this(), 1, TRANSITION_FRAMES);
}

void GameStatePlay::moveOut(const std::string& newStateName_str) {
    if (newStateName_str == MAP_STATE_NAME) return;
    ScreenTransitions::fade(shared_from_this(), 0, TRANSITION_FRAMES, reportMovedOut());
}

void GameStatePlay::activate() {
    if (_gameEngine) _gameEngine->activate();
    // A channel that is fading out after a deactivate does not count as playing.
    if (_musicManager && (_isMusicFadingOut || !_musicManager->isSoundPlaying("bck_loop"))) {
        playMusic();
    }
}

// The flag is needed because the loop may still count as playing during its fade; activate then
// restarts it.
void GameStatePlay::deactivate() {
    if (_gameEngine) _gameEngine->deactivate();
    if (_musicManager) {
        _musicManager->stopSound("bck_loop", MUSIC_FADE_OUT_SEC);
        _isMusicFadingOut = true;
    }
}

// Stops or resumes the engine alone; the music is not touched here.
void GameStatePlay::setIsPause(bool isPause) {
    if (!_gameEngine) return;
    if (isPause) {
        _gameEngine->stop();
    } else {
        _gameEngine->play();
    }
}

// The listeners go before the engine is disposed, so its last events cannot reach a screen being
// taken down. The music is stopped before the base call, which clears _musicManager.
void GameStatePlay::dispose() {
    destroyControls();
    if (_gameEngine) {
        _gameEngine->removeEventListener(
            Enums::EVT_GAME_ENGINE, platform::EventHandler(this, &GameStatePlay::gameEngineCb));
        _gameEngine->removeEventListener(
            platform::event_type::kComplete,
            platform::EventHandler(this, &GameStatePlay::gameEngineCompleteCb));
        _gameEngine->dispose();
        _gameEngine->removeFromParent();
        _gameEngine.reset();
    }
    if (_musicManager) _musicManager->stopSound("bck_loop", MUSIC_FADE_OUT_SEC);
    GameStateScreen::dispose();
}

}  // namespace game_states
