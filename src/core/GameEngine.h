#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <pugixml.hpp>
#include <string>
#include <utility>
#include <vector>

#include "core/CallbackChainGuard.h"
#include "core/CommandQueue.h"
#include "core/EngineBars.h"
#include "core/EngineOverlay.h"
#include "core/EngineServices.h"
#include "core/GameStateAccess.h"
#include "core/IReceiver.h"
#include "core/ObjectPool.h"
#include "core/SceneChainGuard.h"
#include "core/SceneLoader.h"
#include "core/ScenesLayer.h"
#include "core/ScriptServices.h"
#include "core/StateChainGuard.h"
#include "core/TransitionTypes.h"
#include "platform/display/DisplayObjectContainer.h"
#include "platform/runtime/Singleton.h"

namespace platform {
class AssetManager;
class Event;
class Image;
class Texture;
}  // namespace platform

class Command;
class GameEntity;
class GameInfoBar;
class GameInventory;
class GameScene;
class IGameData;
class ImageAnim;
class SoundManager;

// The one object that plays the adventure while the play screen is shown, and the face that
// commands, entities, scenes and the play screen call. It holds the message bar, the inventory
// bar and the entity pool, runs the per-frame pass, and hands the rest to its parts: the
// command queue (CommandQueue), the scene files (SceneLoader), the shown scenes (ScenesLayer),
// the game-state tree and its deferred writes (GameStateAccess), and the touch marker, busy
// icon and shake (EngineOverlay). A singleton; each stay on the play screen is bracketed by
// init and dispose. The per-frame handler runs on "enterFrame" while playing.
class GameEngine : public platform::Sprite, public IReceiver, public TransitionTypes {
public:
    static constexpr unsigned NUM_ENTITIES = 128;
    static constexpr unsigned SHAKE_FRAMES = EngineOverlay::SHAKE_FRAMES;
    static constexpr const char* SCENES_FOLDER = SceneLoader::SCENES_FOLDER;

    using Services = EngineServices;

    explicit GameEngine(platform::Singleton<GameEngine>::Token);
    ~GameEngine() override;
    static std::shared_ptr<GameEngine> instance();
    // Whether the engine has been made (instance() makes it on first use).
    static bool hasInstance();
    // Before a reset of the singleton (tests): no more listeners, off its parent.
    void beforeReset();
    // Services to use instead of the application's (tests, tools); kept until a reset.
    void setServices(const Services& services) { services_ = services; }
    // The application's services, for those not set yet (the play screen, before init).
    void offerServices(const Services& services) { services_.fillFrom(services); }

    std::shared_ptr<GameScene> scene() const { return scenes_.scene(); }
    // Empty when nothing is selected.
    std::string selectedItemName_str() const { return bars_.selectedItemName_str(); }
    const std::shared_ptr<platform::Texture>& empty_txtr() const { return _empty_txtr; }
    const std::string& hint_str() const { return _hint_str; }
    // The application's asset manager (atlases "ui" and "global"), or null.
    platform::AssetManager* appAssets() const { return services_.assetManager; }
    // The play time in milliseconds; 0 without the application's clock.
    double gameTimeMs() const { return services_.gameTimeMs ? services_.gameTimeMs() : 0; }

    // Begins a stay: idle, unshaken, with fresh children, pools and lists.
    void init();
    // Ends a stay: stops, children and pools go, queued commands and pending writes are
    // dropped, both files are saved. Only the frame counter carries over to the next stay.
    void dispose() override;
    void activate() { scenes_.activate(); }
    void deactivate() { scenes_.deactivate(); }

    std::shared_ptr<GameScene> getScene() { return scenes_.getScene(); }
    void recycleScene(const std::shared_ptr<GameScene>& scene);
    // Throws "object pool is exhausted!" when every entity is in use.
    std::shared_ptr<GameEntity> getEntity();
    void recycleEntity(const std::shared_ptr<GameEntity>& entity);
    void updateHitQuads(const GameEntity&, const platform::Rect& rect) {
        overlay_.updateHitQuads(rect);
    }

    void addCommand(std::unique_ptr<Command> command) override;
    void addStateCommand(std::unique_ptr<Command> command);
    void fireCommands(const std::vector<pugi::xml_node>& commands_xml,
                      const std::shared_ptr<GameEntity>& invoker,
                      const std::shared_ptr<GameEntity>& owner);
    void play();
    void stop();
    void openInventory() { bars_.openInventory(_sfxManager); }
    void closeInventory() { bars_.closeInventory(_sfxManager); }
    void toggleInventory() { bars_.toggleInventory(_sfxManager); }
    std::shared_ptr<GameEntity> getEntityByName(const std::string& name_str) const {
        return scenes_.getEntityByName(name_str);
    }

    // Stops, purges the current scene, drops the queue, writes "currentScene", visits the
    // resolved scene and asks for its file; the file arrives on a later loop pass. A resolved
    // name that is not a safe relative name is refused with a log line, and so is a load that
    // ends a chain of loads without end (SceneChainGuard).
    void loadScene(const std::string& sceneName_str, const std::string& transType_str,
                   const std::vector<std::string>& transArgs);
    void playSfx(const std::string& name_str, double volume = 1, double startTime = 0,
                 int loops = 0);
    void stopSfx(const std::string& name_str, double fadeOutSec = 0);
    void showMessage(const std::string& key_str, const std::string& avatar_str = "");
    // x, y in stage units.
    void showTouch(double x, double y) { overlay_.showTouch(x, y, weak_from_this()); }
    void shake(unsigned frames = SHAKE_FRAMES) { overlay_.shake(frames); }

    void visitScene(const std::string& sceneName_str, bool isLast = false) {
        state_.visitScene(sceneName_str, isLast);
    }
    void visitHint(const std::string& hint_str);
    // A deferred write of an entity's state, applied when the engine falls idle.
    void updateState(const std::string& sceneName_str, const std::string& entityName_str,
                     const std::string& stateName_str);
    // An immediate write; a scene or entity without a node is dropped.
    void writeState(const std::string& sceneName_str, const std::string& entityName_str,
                    const std::string& stateName_str);
    pugi::xml_node readState(const std::string& sceneName_str,
                             const std::string& entityName_str) const {
        return state_.readState(sceneName_str, entityName_str);
    }
    // Applies the pending writes in request order; returns how many were pending.
    int commitStateUpdates() { return state_.commitStateUpdates(); }
    // Whether an entity that enters a state may run its "initCb": false once its states have
    // re-triggered each other past any honest count without the engine falling idle.
    bool mayTriggerState(const std::string& sceneName_str, const std::string& entityName_str) {
        return stateChains_.enter(sceneName_str, entityName_str);
    }
    // Whether an entity may fire the callback: false once it has fired itself again past any
    // honest count without the engine falling idle.
    bool mayFireCallback(const std::string& sceneName_str, const std::string& entityName_str,
                         const std::string& callbackName_str) {
        return callbackChains_.fire(sceneName_str, entityName_str, callbackName_str);
    }

    // The operations that scripts reach.
    // Sets a game variable to the number the text reads as (empty: 0); a text that is not a
    // finite number changes nothing. Saved with the tree when the running batch of commands
    // ends (its state writes applied), at once when none runs: the two files never disagree.
    void setGameVar(const std::string& key_str, const std::string& val_str);
    void completeGame() {}
    void gotoUrl(const std::string&) {}
    void visitSceneHint(const std::string& sceneName_str, const std::string& hintLevel_str) {
        state_.visitSceneHint(sceneName_str, hintLevel_str);
    }
    void addToSequence(const std::string& entityName_str) { script_.addToSequence(entityName_str); }
    // True when the last names.size() recorded names equal the names; older records are
    // dropped then. False, with the records unchanged, while fewer are recorded.
    bool solveSequence(const std::vector<std::string>& names) {
        return script_.solveSequence(names);
    }
    // True when every named entity of the current scene is in the state at the same position;
    // always false in a scene without a state node.
    bool solvePuzzle(const std::vector<std::string>& names,
                     const std::vector<std::string>& states) const {
        return ScriptServices::solvePuzzle(scene().get(), !state_.sceneState_xml().empty(), names,
                                           states);
    }
    void pickUpItem(const std::string& pickedName_str, const std::string& itemName_str,
                    int numUses = 1) {
        bars_.pickUpItem(pickedName_str, itemName_str, numUses);
    }
    void useItem(const std::string& itemName_str) { bars_.useItem(itemName_str); }
    void switchItem(const std::string& fromItem_str, const std::string& toItem_str,
                    int numUses = 1) {
        bars_.switchItem(fromItem_str, toItem_str, numUses);
    }
    void selectItem(const std::string& itemName_str) { bars_.selectItem(itemName_str); }
    void deselectItem() { bars_.deselectItem(); }
    void shiftItemsR() { bars_.shiftItemsR(); }
    void shiftItemsL() { bars_.shiftItemsL(); }
    // Sends the analytics event to the hosted backend.
    void logEvent(const std::string& eventName_str, const nlohmann::json& properties) {
        ScriptServices::logEvent(eventName_str, properties);
    }
    void rateApp() { ScriptServices::rateApp(); }
    void giftizMissionComplete() { ScriptServices::giftizMissionComplete(); }
    // "GameStateMap" asks for the map screen; any other name does nothing.
    void setGameState(const std::string& stateName_str);

    // The per-frame pass.
    void enterFrameCb(platform::Event& event);

    bool isBusy() const { return commands_.isBusy(); }
    bool isPlaying() const { return _isPlaying; }
    std::size_t numCommands() const { return commands_.size(); }
    std::size_t numStateCommands() const { return state_.numStateCommands(); }
    const std::vector<std::string>& sequence_vec() const { return script_.sequence_vec(); }
    platform::Sprite* scenesLayer() const { return scenes_.layer(); }
    ImageAnim* touchMarker() const { return overlay_.touchMarker(); }
    platform::Image* busyIcon() const { return overlay_.busyIcon(); }
    GameInventory* inventory() const { return bars_.inventory(); }
    GameInfoBar* infoBar() const { return bars_.infoBar(); }
    ObjectPool& entitiesPool() { return _entitiesPool; }
    pugi::xml_node sceneStates_xml() const { return state_.sceneStates_xml(); }
    pugi::xml_node hints_xml() const { return state_.hints_xml(); }

protected:
    void sceneDataLoadedCb(const std::shared_ptr<pugi::xml_document>& scene_xml);
    void sceneCompleteCb(platform::Event& event);
    void busyTouchCb(platform::Event& event);

private:
    void updateUiEnabled();
    void updateTouchEnabled();
    void fastForward();

    Services services_;
    CommandQueue commands_;
    SceneLoader loader_;
    ScenesLayer scenes_;
    GameStateAccess state_;
    StateChainGuard stateChains_;
    CallbackChainGuard callbackChains_;
    SceneChainGuard sceneChains_;
    EngineOverlay overlay_;
    EngineBars bars_;
    ScriptServices script_;
    SoundManager* _sfxManager = nullptr;
    double _texturesScale = 1;
    double _paddingX = 0;
    double _paddingY = 0;
    std::uint32_t _frame = 0;
    bool _isPlaying = false;
    bool _isInitialised = false;
    // A game variable was set while a batch of commands ran; saved when it ends.
    bool _isGameVarChanged = false;
    std::shared_ptr<platform::Texture> _empty_txtr;
    ObjectPool _entitiesPool;
    std::string _hint_str;
};
