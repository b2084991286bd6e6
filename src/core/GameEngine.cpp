/*
 * Ties the engine's parts together: scenes, bars, overlay, loader, command queue and saved state.
 * init builds them in a fixed order and dispose undoes that; play and stop add and remove the
 * frame listener that drives everything. loadScene stops the engine and requests a file,
 * sceneDataLoadedCb sets up the next scene, and sceneCompleteCb shows it and starts play again.
 * While the command queue is busy, touches on the scene and the inventory are off; when it falls
 * idle, pending state updates are committed and saved.
 */
#include "core/GameEngine.h"

#include <cmath>
#include <utility>

#include "common/Enums.h"
#include "core/Command.h"
#include "core/GameEntity.h"
#include "core/GameInfoBar.h"
#include "core/GameInventory.h"
#include "core/GameScene.h"
#include "core/ImageAnim.h"
#include "infra/data/GameVars.h"
#include "infra/managers/LocaleManager.h"
#include "infra/managers/SoundManager.h"
#include "interfaces/IGameData.h"
#include "platform/assets/AssetManager.h"
#include "platform/display/Image.h"
#include "platform/display/Texture.h"
#include "platform/display/TouchEvent.h"
#include "platform/runtime/NumberText.h"

namespace {

constexpr const char* GAME_STATE_MAP = "GameStateMap";

// Replaces NaN and infinity, so that a game variable that is no usable number cannot spoil
// positions or scale.
double finiteOr(double value, double fallback) {
    return std::isfinite(value) ? value : fallback;
}

}  // namespace

GameEngine::GameEngine(platform::Singleton<GameEngine>::Token) {}

GameEngine::~GameEngine() = default;

std::shared_ptr<GameEngine> GameEngine::instance() {
    return platform::Singleton<GameEngine>::shared();
}

bool GameEngine::hasInstance() {
    return platform::Singleton<GameEngine>::find() != nullptr;
}

void GameEngine::beforeReset() {
    removeEventListeners();
    removeFromParent();
}

void GameEngine::init() {
    // Comes first because opening the state tree below needs the save data that this fills in.
    services_.resolve();
    commands_.resetBusy();
    overlay_.stopShake();
    stateChains_.reset();
    callbackChains_.reset();
    sceneChains_.reset();

    // 1. The shared transparent texture.
    _empty_txtr = platform::Texture::fromPixels(32, 32, std::vector<std::uint8_t>(32 * 32 * 4, 0));

    // 2. The game-state tree.
    state_.open(services_.gameData);

    // 3. Game variables.
    GameVars& vars = GameVars::instance();
    // Read before any child is added: the bars and the busy icon are placed with these paddings,
    // and the inventory reset takes the scale.
    _texturesScale = finiteOr(vars.getNumber(Enums::GAME_VAR_TEXTURES_SCALE), 1);
    _paddingX = finiteOr(vars.getNumber(Enums::GAME_VAR_PADDING_X), 0);
    _paddingY = finiteOr(vars.getNumber(Enums::GAME_VAR_PADDING_Y), 0);

    // 4. Pools.
    scenes_.fillPool(platform::EventHandler(this, &GameEngine::sceneCompleteCb));
    _entitiesPool.init([] { return std::make_shared<GameEntity>(); }, NUM_ENTITIES);

    // 5. Scene-file loader and the lists.
    loader_.open();
    commands_.clear();
    script_.clearSequence();

    // 6. Children, bottom to top; every child exists before the inventory is reset.
    scenes_.addTo(*this);
    overlay_.addMarkers(*this, services_.assetManager, _empty_txtr);

    // Added after the scenes and markers, so the bars are drawn above them, and the busy icon,
    // added next, lies above the bars.
    bars_.addTo(*this, services_.assetManager, _paddingY);

    overlay_.addBusyIcon(*this, services_.assetManager, _empty_txtr, _paddingX, _paddingY,
                         platform::EventHandler(this, &GameEngine::busyTouchCb));

    // Needs both the state tree opened in step 2 and the inventory that addTo has just created.
    bars_.resetInventory(_empty_txtr, services_.assetManager, state_.sceneStates_xml(),
                         _texturesScale, _paddingY);

    // 7. Sound and texts.
    _sfxManager = services_.sfxManager;
    // Set at the end, and tested by dispose, which does nothing before init has finished or when
    // called a second time.
    _isInitialised = true;
}

void GameEngine::dispose() {
    if (!_isInitialised) return;
    // Takes the frame listener off first, so that no frame runs on parts that are already torn
    // down.
    stop();
    commands_.clear();
    loader_.cancel();

    bars_.remove();
    overlay_.remove();
    // Closed while the entity pool still exists, so an entity recycled during the closing has a
    // pool to return to.
    scenes_.close();
    _entitiesPool.print();
    _entitiesPool.dispose();
    state_.close();
    _isGameVarChanged = false;

    loader_.close();
    script_.clearSequence();
    _sfxManager = nullptr;
    _empty_txtr.reset();
    _isInitialised = false;
}

std::shared_ptr<GameEntity> GameEngine::getEntity() {
    return _entitiesPool.getObjectAs<GameEntity>();
}

void GameEngine::recycleEntity(const std::shared_ptr<GameEntity>& entity) {
    _entitiesPool.recycleObject(entity);
}

void GameEngine::recycleScene(const std::shared_ptr<GameScene>& scene) {
    scenes_.recycleScene(scene);
}

void GameEngine::addCommand(std::unique_ptr<Command> command) {
    // The interface and touch state are refreshed when the queue returns true; other additions
    // leave them as they are.
    if (commands_.add(std::move(command))) {
        updateUiEnabled();
        updateTouchEnabled();
    }
}

void GameEngine::addStateCommand(std::unique_ptr<Command> command) {
    state_.addStateCommand(std::move(command));
}

// Turns command nodes into commands and queues them in list order. A receiver is found by name:
// "gameEngine" is the engine, "this" is the owner passed in, and any other name is looked up as an
// entity.
void GameEngine::fireCommands(const std::vector<pugi::xml_node>& commands_xml,
                              const std::shared_ptr<GameEntity>& invoker,
                              const std::shared_ptr<GameEntity>& owner) {
    std::shared_ptr<IReceiver> self = std::static_pointer_cast<GameEngine>(shared_from_this());
    auto receiverNamed = [&](const std::string& name) -> std::shared_ptr<IReceiver> {
        if (name == "gameEngine") return self;
        if (name == "this") return owner;
        return getEntityByName(name);
    };
    for (auto& command : Command::fromList(commands_xml, invoker, receiverNamed)) {
        addCommand(std::move(command));
    }
}

void GameEngine::play() {
    // Keeps a repeated call from adding the frame listener again.
    if (_isPlaying) return;
    _isPlaying = true;
    addEventListener(platform::event_type::kEnterFrame,
                     platform::EventHandler(this, &GameEngine::enterFrameCb));
    scenes_.setTouchable(true);
}

void GameEngine::stop() {
    if (!_isPlaying) return;
    _isPlaying = false;
    removeEventListener(platform::event_type::kEnterFrame,
                        platform::EventHandler(this, &GameEngine::enterFrameCb));
    // The marker is animated by the frame callback, which has just been removed, so it would
    // otherwise stand still on screen.
    overlay_.hideTouch();
    scenes_.setTouchable(false);
}

void GameEngine::loadScene(const std::string& sceneName_str, const std::string& transType_str,
                           const std::vector<std::string>& transArgs) {
    // Both refusals come before stop, so a load that is turned down leaves the current scene
    // playing and its commands queued.
    if (!sceneChains_.load(sceneName_str)) return;
    if (!loader_.begin(sceneName_str, transType_str, transArgs)) return;
    stop();
    bars_.clearForLoad();
    scenes_.purge();
    commands_.clear();
    // The names of the scene shown are put back when the file cannot be read, so that a later
    // stay does not ask for it again.
    loader_.keepShownSceneNames(state_.sceneStates_xml());
    state_.writeCurrentScene(sceneName_str);
    loader_.keepVisit(state_.sceneStates_xml());
    visitScene(loader_.sceneFileName_str(), true);
    script_.clearSequence();

    // The loader's callbacks hold the engine weakly: one that arrives after the engine is gone
    // does nothing, and a pending request does not keep it alive.
    std::weak_ptr<DisplayObject> weak = weak_from_this();
    loader_.request(
        state_.sceneStates_xml(),
        [weak](const std::shared_ptr<pugi::xml_document>& doc) {
            if (auto engine = std::static_pointer_cast<GameEngine>(weak.lock())) {
                engine->sceneDataLoadedCb(doc);
            }
        },
        [weak] {
            if (auto engine = std::static_pointer_cast<GameEngine>(weak.lock())) {
                // On failure the state is saved and play resumes, because stop above halted the
                // frames and no new scene will restart them.
                engine->state_.saveGameData();
                engine->play();
            }
        });
}

void GameEngine::sceneDataLoadedCb(const std::shared_ptr<pugi::xml_document>& scene_xml) {
    loader_.setScene_xml(scene_xml);
    const std::string& name = loader_.sceneFileName_str();
    // Selects the state node that sceneState_xml hands to setUpNext on the next step.
    state_.selectSceneState(name);
    // When the scene cannot be set up, no complete event is sent.
    if (!scenes_.setUpNext(_empty_txtr, name, *scene_xml, state_.sceneState_xml(),
                           _texturesScale)) {
        return;
    }
    dispatchEventWith(platform::event_type::kComplete);
}

void GameEngine::sceneCompleteCb(platform::Event& event) {
    // A target that is not a GameScene becomes null in the cast; when showReady refuses, neither
    // play nor the transition starts.
    if (!scenes_.showReady(dynamic_cast<GameScene*>(event.target()))) return;
    play();
    // The transition is the one given to loadScene, kept by the loader while the file was read.
    scenes_.moveInScene(loader_.transType_str(), loader_.transArgs_arr());
    // Closes the bar directly rather than through closeInventory, so no closing sound is asked for
    // on a scene change.
    if (inventory()) inventory()->close();
}

void GameEngine::playSfx(const std::string& name_str, double volume, double startTime, int loops) {
    if (name_str.empty() || !_sfxManager) return;
    _sfxManager->playSound(name_str, volume, startTime, loops);
}

void GameEngine::stopSfx(const std::string& name_str, double fadeOutSec) {
    if (name_str.empty() || !_sfxManager) return;
    _sfxManager->stopSound(name_str, fadeOutSec);
}

// Takes a text key, not the text itself: the locale manager supplies what the bar shows.
void GameEngine::showMessage(const std::string& key_str, const std::string& avatar_str) {
    if (key_str.empty() || !bars_.infoBar()) return;
    bars_.showMessage(LocaleManager::instance().getText(key_str), avatar_str);
}

void GameEngine::visitHint(const std::string& hint_str) {
    // Stored even when empty, which clears the current hint without recording a visit or sending
    // an event.
    _hint_str = hint_str;
    if (hint_str.empty()) return;
    state_.visitHint(hint_str);
    dispatchEventWith(Enums::EVT_GAME_ENGINE, false, std::string(Enums::EVT_VISIT_HINT));
}

// Does not write directly: it wraps the change in a command with the engine as receiver and hands
// it to the state's own command list, apart from the main queue.
void GameEngine::updateState(const std::string& sceneName_str, const std::string& entityName_str,
                             const std::string& stateName_str) {
    std::shared_ptr<IReceiver> self = std::static_pointer_cast<GameEngine>(shared_from_this());
    addStateCommand(
        GameStateAccess::makeStateWrite(sceneName_str, entityName_str, stateName_str, self));
}

void GameEngine::writeState(const std::string& sceneName_str, const std::string& entityName_str,
                            const std::string& stateName_str) {
    // The callback lets the state code ask how many uses of an item are held without knowing the
    // bars.
    state_.writeState(sceneName_str, entityName_str, stateName_str,
                      [this](const std::string& itemName) { return bars_.heldUses(itemName); });
}

void GameEngine::updateUiEnabled() {
    bool isBusy = commands_.isBusy();
    if (inventory()) inventory()->setEnabled(!isBusy);
    overlay_.setBusy(isBusy);
    dispatchEventWith(Enums::EVT_GAME_ENGINE, false,
                      std::string(isBusy ? Enums::EVT_DISABLE_UI : Enums::EVT_ENABLE_UI));
}

void GameEngine::updateTouchEnabled() {
    // Scenes take touches when the engine is playing and no command keeps it busy; either
    // condition alone is not enough.
    scenes_.showTakesTouches(_isPlaying && !commands_.isBusy());
}

void GameEngine::enterFrameCb(platform::Event&) {
    // Holds the engine for the whole pass, in case a command or listener releases the last other
    // reference to it.
    std::shared_ptr<DisplayObject> keep = shared_from_this();

    // 1. The command queue, walked while it grows.
    commands_.runDue(_frame);
    // 2. Pending state writes count down.
    state_.tickStateCommands(_frame);
    // 3-4. The scene and the inventory.
    if (scene()) scene()->tick(_frame);
    if (inventory()) inventory()->tick(_frame);
    // 5-7. The touch marker, the busy icon and the shake.
    overlay_.tick(_frame, scenes_.layer());

    // 8. Idle switch.
    if (commands_.fallIdle()) {
        // The chain counters start afresh once the queue has run dry.
        stateChains_.reset();
        callbackChains_.reset();
        updateUiEnabled();
        updateTouchEnabled();
        // Reads and clears the flag in one step, so several variables changed during one busy
        // stretch lead to a single save here.
        const bool varsChanged = std::exchange(_isGameVarChanged, false);
        // The commit stands on the left of || so that it runs even when a variable has changed;
        // the other way round, short-circuiting would skip it.
        if (commitStateUpdates() > 0 || varsChanged) state_.saveGameData();
    }
    // A scene shown idle ends a chain of scene loads; a load asked for in this pass stopped
    // the engine.
    if (_isPlaying && !commands_.isBusy()) sceneChains_.reset();

    // 9.
    ++_frame;
}

void GameEngine::setGameVar(const std::string& key_str, const std::string& val_str) {
    // A false result ends the call with no save, neither now nor later.
    if (!ScriptServices::setGameVar(key_str, val_str)) return;
    // While busy, the save waits for the idle switch in enterFrameCb; when idle, no such switch is
    // coming, so it is done at once.
    if (commands_.isBusy()) {
        _isGameVarChanged = true;
    } else {
        state_.saveGameData();
    }
}

void GameEngine::fastForward() {
    // The queue reports the steps it skips, and the pending state writes count down by the same
    // number, so both keep their timing relative to each other. _frame itself is not moved on
    // here.
    commands_.fastForward(_frame, [this](int steps) { state_.tickStateCommands(_frame, steps); });
}

void GameEngine::busyTouchCb(platform::Event& event) {
    auto* touchEvent = dynamic_cast<platform::TouchEvent*>(&event);
    platform::Image* busy = overlay_.busyIcon();
    if (!touchEvent || !busy) return;
    // Reacts when a touch on the icon ends, so pressing or dragging alone does not skip ahead.
    if (touchEvent->getTouch(busy, platform::TouchPhase::Ended)) fastForward();
}

void GameEngine::setGameState(const std::string& stateName_str) {
    // Just this one state name is announced; any other is ignored without an event.
    if (stateName_str != GAME_STATE_MAP) return;
    dispatchEventWith(Enums::EVT_GAME_ENGINE, false, std::string(Enums::EVT_SET_GAME_STATE_MAP));
}
