#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <pugixml.hpp>
#include <string>
#include <utility>
#include <vector>

#include "core/GameStateWriter.h"
#include "core/IReceiver.h"
#include "core/ObjectPool.h"
#include "platform/display/DisplayObjectContainer.h"

namespace platform {
class AssetManager;
class Event;
class Image;
class Quad;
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

// The one object that plays the adventure while the play screen is shown: the scenes layer,
// the scene and entity pools, the command queue with its per-frame pass, the deferred writes
// into the game-state tree, the message bar, the inventory bar, the touch marker and the busy
// icon. A singleton; each stay on the play screen is bracketed by init and dispose. The
// per-frame handler runs on "enterFrame" while playing.
class GameEngine : public platform::Sprite, public IReceiver {
    struct Token {};

public:
    static constexpr const char* TRANS_TYPE_CROSS_FADE = "crossFade";
    static constexpr const char* TRANS_TYPE_FLY_FROM_R = "flyFromR";
    static constexpr const char* TRANS_TYPE_FLY_FROM_L = "flyFromL";
    static constexpr const char* TRANS_TYPE_FLY_FROM_T = "flyFromT";
    static constexpr const char* TRANS_TYPE_FLY_FROM_B = "flyFromB";
    static constexpr const char* TRANS_TYPE_ZOOM_IN = "zoomIn";
    static constexpr const char* TRANS_TYPE_ZOOM_OUT = "zoomOut";
    static constexpr const char* TRANS_TYPE_OVERLAY_IN = "overlayIn";
    static constexpr const char* TRANS_TYPE_OVERLAY_OUT = "overlayOut";

    static constexpr unsigned NUM_SCENES = 3;
    static constexpr unsigned NUM_ENTITIES = 128;
    static constexpr unsigned SHAKE_FRAMES = 90;
    static constexpr double SHAKE_AMP = 8;
    // Commands executed in one pass at most; the rest run in the next pass.
    static constexpr int MAX_COMMANDS_PER_PASS = 10000;
    static constexpr const char* SCENES_FOLDER = "game_data/scenes/";

    // The application's services; null fields are taken from the application object and the
    // adapter factory at init. Not owned.
    struct Services {
        platform::AssetManager* assetManager = nullptr;
        SoundManager* sfxManager = nullptr;
        IGameData* gameData = nullptr;
    };

    explicit GameEngine(Token);
    ~GameEngine() override;
    static std::shared_ptr<GameEngine> instance();
    static void resetForTests();
    // Services to use instead of the application's (tests, tools); kept until resetForTests.
    void setServices(const Services& services) { services_ = services; }

    std::shared_ptr<GameScene> scene() const { return _currScene; }
    std::shared_ptr<GameScene> lastScene() const { return _lastScene; }
    // Empty when nothing is selected.
    std::string selectedItemName_str() const;
    const std::shared_ptr<platform::Texture>& empty_txtr() const { return _empty_txtr; }
    const std::string& hint_str() const { return _hint_str; }
    // The application's asset manager (atlases "ui" and "global"), or null.
    platform::AssetManager* appAssets() const { return services_.assetManager; }

    void init();
    // Ends a stay: children and pools go, queued commands and pending writes are dropped, both
    // files are saved. Busy, playing, the frame counter and a running shake carry over.
    void dispose() override;
    void activate();
    void deactivate();

    std::shared_ptr<GameScene> getScene();
    void recycleScene(const std::shared_ptr<GameScene>& scene);
    // Throws "object pool is exhausted!" when every entity is in use.
    std::shared_ptr<GameEntity> getEntity();
    void recycleEntity(const std::shared_ptr<GameEntity>& entity);
    void updateHitQuads(const GameEntity& entity, const platform::Rect& rect);

    void addCommand(std::unique_ptr<Command> command) override;
    void addStateCommand(std::unique_ptr<Command> command);
    void fireCommands(const std::vector<pugi::xml_node>& commands_xml,
                      const std::shared_ptr<GameEntity>& invoker,
                      const std::shared_ptr<GameEntity>& owner);
    void play();
    void stop();
    void openInventory();
    void closeInventory();
    void toggleInventory();
    std::shared_ptr<GameEntity> getEntityByName(const std::string& name_str) const;

    // Stops, purges the current scene, drops the queue, writes "currentScene", visits the
    // resolved scene and asks for its file; the file arrives on a later loop pass. A resolved
    // name that is not a safe relative name is refused with a log line.
    void loadScene(const std::string& sceneName_str, const std::string& transType_str,
                   const std::vector<std::string>& transArgs);
    void playSfx(const std::string& name_str, double volume = 1, double startTime = 0,
                 int loops = 0);
    void stopSfx(const std::string& name_str, double fadeOutSec = 0);
    void showMessage(const std::string& key_str, const std::string& avatar_str = "");
    // x, y in stage units.
    void showTouch(double x, double y);
    void shake(unsigned frames = SHAKE_FRAMES);

    void visitScene(const std::string& sceneName_str, bool isLast = false);
    void visitHint(const std::string& hint_str);
    // A deferred write of an entity's state, applied when the engine falls idle.
    void updateState(const std::string& sceneName_str, const std::string& entityName_str,
                     const std::string& stateName_str);
    // An immediate write; a scene or entity without a node is dropped.
    void writeState(const std::string& sceneName_str, const std::string& entityName_str,
                    const std::string& stateName_str);
    pugi::xml_node readState(const std::string& sceneName_str,
                             const std::string& entityName_str) const;
    // Applies the pending writes in request order; returns how many were pending.
    int commitStateUpdates();

    // The operations that scripts reach (GameEngineScript.cpp).
    // Sets a game variable to the number the text reads as (empty: 0) and saves the game
    // variables; a text that is not a finite number changes nothing.
    void setGameVar(const std::string& key_str, const std::string& val_str);
    void completeGame() {}
    void gotoUrl(const std::string&) {}
    void visitSceneHint(const std::string& sceneName_str, const std::string& hintLevel_str);
    void addToSequence(const std::string& entityName_str);
    // True when the last names.size() recorded names equal the names; older records are
    // dropped then. False, with the records unchanged, while fewer are recorded.
    bool solveSequence(const std::vector<std::string>& names);
    // True when every named entity of the current scene is in the state at the same position;
    // always false in a scene without a state node.
    bool solvePuzzle(const std::vector<std::string>& names,
                     const std::vector<std::string>& states) const;
    void pickUpItem(const std::string& pickedName_str, const std::string& itemName_str,
                    int numUses = 1);
    void useItem(const std::string& itemName_str);
    void switchItem(const std::string& fromItem_str, const std::string& toItem_str,
                    int numUses = 1);
    void selectItem(const std::string& itemName_str);
    void deselectItem();
    void shiftItemsR();
    void shiftItemsL();
    // Sends the analytics event to the hosted backend.
    void logEvent(const std::string& eventName_str, const nlohmann::json& properties);
    void rateApp();
    void giftizMissionComplete();
    // "GameStateMap" asks for the map screen; any other name does nothing.
    void setGameState(const std::string& stateName_str);

    // The per-frame pass.
    void enterFrameCb(platform::Event& event);

    bool isBusy() const { return _isBusy; }
    bool isPlaying() const { return _isPlaying; }
    std::uint32_t frame() const { return _frame; }
    std::size_t numCommands() const { return _commands_vec.size(); }
    std::size_t numStateCommands() const { return _stateCommands_vec.size(); }
    const std::vector<std::string>& sequence_vec() const { return _sequence_vec; }
    platform::Sprite* scenesLayer() const { return _scenes_sprt.get(); }
    ImageAnim* touchMarker() const { return _touch_imgAnim.get(); }
    platform::Image* busyIcon() const { return _busy_img.get(); }
    GameInventory* inventory() const { return _inventory.get(); }
    GameInfoBar* infoBar() const { return _infoBar.get(); }
    ObjectPool& entitiesPool() { return _entitiesPool; }
    const std::string& sceneFileName_str() const { return _sceneFileName_str; }
    pugi::xml_node sceneStates_xml() const { return _sceneStates_xml; }
    pugi::xml_node hints_xml() const { return _hints_xml; }

protected:
    void sceneDataLoadedCb(const std::shared_ptr<pugi::xml_document>& scene_xml);
    void sceneCompleteCb(platform::Event& event);
    void busyTouchCb(platform::Event& event);

private:
    void resolveServices();
    void updateUiEnabled();
    void updateTouchEnabled();
    void fastForward();
    void removeScene(std::shared_ptr<GameScene>& scene);
    void moveInScene();
    void disposeCommands();
    void saveGameData();
    pugi::xml_node findSceneState(const std::string& sceneName_str) const;

    Services services_;
    std::shared_ptr<platform::Sprite> _scenes_sprt;
    std::shared_ptr<GameScene> _lastScene;
    std::shared_ptr<GameScene> _currScene;
    std::shared_ptr<ImageAnim> _touch_imgAnim;
    std::array<std::shared_ptr<platform::Quad>, 4> _hit_vec;
    std::string _sceneFileName_str;
    std::string _transType_str;
    std::vector<std::string> _transArgs_arr;
    pugi::xml_node _gameState_xml;
    pugi::xml_node _hints_xml;
    pugi::xml_node _sceneStates_xml;
    pugi::xml_node _sceneState_xml;
    std::shared_ptr<pugi::xml_document> _scene_xml;
    std::unique_ptr<platform::AssetManager> _sceneData_ldr;
    std::vector<std::unique_ptr<Command>> _commands_vec;
    std::vector<std::unique_ptr<Command>> _stateCommands_vec;
    std::int32_t _stateCommandIndex = 0;
    std::vector<std::string> _sequence_vec;
    std::shared_ptr<GameInfoBar> _infoBar;
    std::shared_ptr<GameInventory> _inventory;
    std::shared_ptr<platform::Image> _busy_img;
    SoundManager* _sfxManager = nullptr;
    double _texturesScale = 1;
    double _paddingX = 0;
    double _paddingY = 0;
    std::uint32_t _frame = 0;
    std::uint32_t _shakeFrame = 0;
    double _shakeAmp = 0;
    bool _isPlaying = false;
    bool _isBusy = false;
    bool _isInitialised = false;
    std::shared_ptr<platform::Texture> _empty_txtr;
    ObjectPool _scenesPool;
    ObjectPool _entitiesPool;
    std::string _hint_str;
    // Bumped whenever the queue is emptied, so that a walk over it stops.
    std::uint64_t queueGeneration_ = 0;
    // Bumped by every scene load asked for; an answer of an older load is ignored.
    std::uint64_t sceneLoadGeneration_ = 0;
    // While a scene load is pending: the saved scene names of the scene still shown, put back
    // when the file that arrives cannot be read. Taken by the first of the loads asked for
    // since a scene last finished loading, so later loads asked for in between do not change it.
    std::optional<GameStateWriter::SceneNames> shownSceneNames_;
};
