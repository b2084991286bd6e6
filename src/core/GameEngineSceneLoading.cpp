// The engine's scene loading, and the visits, hints and entity states it keeps in the
// game-state tree.
#include <string>
#include <utility>
#include <vector>

#include "Enums.h"
#include "GameUtils.h"
#include "core/Command.h"
#include "core/GameEngine.h"
#include "core/GameEntity.h"
#include "core/GameInfoBar.h"
#include "core/GameInventory.h"
#include "core/GameScene.h"
#include "core/GameStateWriter.h"
#include "infra/data/GameVars.h"
#include "interfaces/IGameData.h"
#include "interfaces/InterfaceFactory.h"
#include "platform/assets/AssetManager.h"
#include "platform/runtime/ErrorHub.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/NumberText.h"
#include "platform/runtime/SafeName.h"

// Changes the scene in two asynchronous steps and routes visits, hints and entity states to the
// game-state tree. loadScene stops play, records the new names and queues the file; the loader
// callback hands the document to sceneDataLoadedCb, which builds the scene off the display list.
// When that scene reports its thumb loaded, sceneCompleteCb attaches it, resumes play and starts
// the transition. The resolved name and the transition settings wait in members between these
// steps, and the outgoing scene stays in _lastScene until the next change.
void GameEngine::loadScene(const std::string& sceneName_str, const std::string& transType_str,
                           const std::vector<std::string>& transArgs) {
    // The name becomes a path: it is checked before anything changes.
    std::string resolved = GameUtils::evalConditionalScene(sceneName_str, GameVars::instance());
    if (!platform::isSafeRelativeName(resolved)) {
        platform::logLine("GameEngine: refused scene name \"" + resolved + "\"");
        return;
    }
    _sceneFileName_str = resolved;
    _transType_str = transType_str;
    _transArgs_arr = transArgs;
    stop();
    if (_inventory) _inventory->deselectItem();
    if (_infoBar) _infoBar->clearMessage();
    if (_currScene) _currScene->purge();
    disposeCommands();
    // The names of the scene shown are put back when the file cannot be read, so that a later
    // stay does not ask for it again. A load that supersedes one still pending keeps the names
    // the first one took: those of the pending load were never shown.
    if (!shownSceneNames_) shownSceneNames_ = GameStateWriter::readSceneNames(_sceneStates_xml);
    // The attribute keeps the name as requested, before its condition was resolved, whereas the
    // visit below records the resolved name.
    if (_sceneStates_xml) {
        pugi::xml_attribute current = _sceneStates_xml.attribute("currentScene");
        if (!current) current = _sceneStates_xml.append_attribute("currentScene");
        current.set_value(sceneName_str.c_str());
    }
    visitScene(_sceneFileName_str, true);
    _sequence_vec.clear();

    // Without a loader the names and the visit are still recorded, but no file is requested.
    if (!_sceneData_ldr) return;
    _sceneData_ldr->cancel();
    std::string name = _sceneFileName_str;
    // Every scene file is stored under the same key "scene", so the old document goes first and
    // the callback cannot pick it up as the new one.
    _sceneData_ldr->removeXml("scene");
    _sceneData_ldr->enqueueWithName(std::string(SCENES_FOLDER) + name + ".xml", "scene");
    // Each request takes its own number. If load 1 is followed by load 2 before its callback runs,
    // that callback holds 1, finds 2 in the member and returns without touching anything.
    std::uint64_t generation = ++sceneLoadGeneration_;
    // The callback holds the engine weakly, so a pending load does not keep it alive, and a
    // callback that outlives it does nothing.
    std::weak_ptr<DisplayObject> weak = weak_from_this();
    _sceneData_ldr->loadQueue([weak, name, generation](double ratio) {
        auto engine = std::static_pointer_cast<GameEngine>(weak.lock());
        if (ratio < 1 || !engine || !engine->_sceneData_ldr) return;
        if (engine->sceneLoadGeneration_ != generation) return;
        // Taken out before the document is checked, so success and failure both leave the member
        // empty and the next load records the names afresh.
        std::optional<GameStateWriter::SceneNames> shown =
            std::exchange(engine->shownSceneNames_, std::nullopt);
        std::shared_ptr<pugi::xml_document> doc = engine->_sceneData_ldr->getXml("scene");
        engine->_sceneData_ldr->removeXml("scene");
        // A document that parsed but has no "scene" root counts as unreadable too. The earlier
        // names are then written back and saved, and play() undoes the stop() made when the load
        // began.
        if (!doc || !doc->child("scene")) {
            platform::logLine("GameEngine: scene file missing or unreadable: " + name);
            if (shown) GameStateWriter::writeSceneNames(engine->_sceneStates_xml, *shown);
            engine->saveGameData();
            engine->play();
            return;
        }
        engine->sceneDataLoadedCb(doc);
    });
}

// Takes the member pointer by reference and leaves it null, so a second call does nothing. The
// listener goes before the scene is recycled, because a scene replaced before its thumb loaded
// still carries it.
void GameEngine::removeScene(std::shared_ptr<GameScene>& scene) {
    if (!scene) return;
    scene->removeEventListener(Enums::EVT_SCENE_THUMB_LOADED,
                               platform::EventHandler(this, &GameEngine::sceneCompleteCb));
    scene->setTouchable(false);
    scene->removeFromParent();
    recycleScene(scene);
    scene.reset();
}

void GameEngine::sceneDataLoadedCb(const std::shared_ptr<pugi::xml_document>& scene_xml) {
    _scene_xml = scene_xml;
    // The scene kept from the previous change goes first, since _lastScene has room for one
    // outgoing scene only.
    removeScene(_lastScene);
    if (_currScene) {
        _currScene->setTouchable(false);
        // The move leaves _currScene null until the new scene has been obtained.
        _lastScene = std::move(_currScene);
    }
    _sceneState_xml = findSceneState(_sceneFileName_str);
    std::shared_ptr<GameScene> scene;
    if (!platform::ErrorHub::instance().guard("GameEngine: scene " + _sceneFileName_str,
                                              [&] { scene = getScene(); })) {
        return;
    }
    _currScene = scene;
    // Registered before reset, so that an event sent while the scene is being set up is not
    // missed.
    scene->addEventListener(Enums::EVT_SCENE_THUMB_LOADED,
                            platform::EventHandler(this, &GameEngine::sceneCompleteCb));
    scene->reset(_empty_txtr, _sceneFileName_str, *_scene_xml, _sceneState_xml, _texturesScale);
    // Pivot and position are the same point, so an unscaled scene keeps its corner at 0,0 (256 -
    // 256, 192 - 192), while scaling and rotation work around 256,192. At scale 0.5 the corner
    // lies at 128,96.
    scene->setPivotX(256);
    scene->setPivotY(192);
    scene->setX(256);
    scene->setY(192);
    dispatchEventWith(platform::event_type::kComplete);
}

void GameEngine::sceneCompleteCb(platform::Event& event) {
    auto* scene = dynamic_cast<GameScene*>(event.target());
    // An event from a scene that has since been replaced is ignored; only the current one may be
    // attached and resume play.
    if (!scene || scene != _currScene.get()) return;
    scene->removeEventListener(Enums::EVT_SCENE_THUMB_LOADED,
                               platform::EventHandler(this, &GameEngine::sceneCompleteCb));
    // Index 0 puts the new scene beneath the outgoing one, which therefore stays on top while it
    // moves out.
    _scenes_sprt->addChildAt(_currScene, 0);
    _currScene->setVisible(true);
    play();
    moveInScene();
    if (_inventory) _inventory->close();
}

// Both scenes get the same transition type and arguments, those stored by the latest loadScene.
// The first scene of a stay has no predecessor, so it only moves in. Touch, switched off for the
// outgoing scene, is switched on here for the new one.
void GameEngine::moveInScene() {
    if (_lastScene) _lastScene->moveOut(_transType_str, _transArgs_arr);
    if (_currScene) {
        _currScene->moveIn(_transType_str, _transArgs_arr);
        _currScene->setTouchable(true);
    }
}

pugi::xml_node GameEngine::findSceneState(const std::string& sceneName_str) const {
    // An empty name gives a null node at once instead of matching a scene whose name attribute is
    // empty.
    if (sceneName_str.empty()) return {};
    return _sceneStates_xml.find_child_by_attribute("scene", "name", sceneName_str.c_str());
}

void GameEngine::visitScene(const std::string& sceneName_str, bool isLast) {
    GameStateWriter::visitScene(_sceneStates_xml, sceneName_str, isLast);
}

void GameEngine::visitHint(const std::string& hint_str) {
    // Stored even when empty, which clears the current hint without a write or an event.
    _hint_str = hint_str;
    if (hint_str.empty()) return;
    GameStateWriter::visitHint(_hints_xml, hint_str);
    dispatchEventWith(Enums::EVT_GAME_ENGINE, false, std::string(Enums::EVT_VISIT_HINT));
}

// Wraps the write in a command built from XML, aimed at this engine, and puts it in the state
// queue. For "cave", "door", "open" the args node reads scene="cave" entity="door" state="open".
void GameEngine::updateState(const std::string& sceneName_str, const std::string& entityName_str,
                             const std::string& stateName_str) {
    auto doc = std::make_shared<pugi::xml_document>();
    pugi::xml_node command_xml = doc->append_child("command");
    command_xml.append_attribute("name") = "writeState";
    command_xml.append_attribute("receiver") = "gameEngine";
    command_xml.append_attribute("delay") = "0";
    pugi::xml_node args = command_xml.append_child("args");
    args.append_attribute("scene") = sceneName_str.c_str();
    args.append_attribute("entity") = entityName_str.c_str();
    args.append_attribute("state") = stateName_str.c_str();
    auto command = std::make_unique<Command>();
    std::shared_ptr<IReceiver> self = std::static_pointer_cast<GameEngine>(shared_from_this());
    // The document is passed along because command_xml is only a handle into it and is valid only
    // while the document lives.
    command->init(command_xml, nullptr, self, doc);
    addStateCommand(std::move(command));
}

void GameEngine::writeState(const std::string& sceneName_str, const std::string& entityName_str,
                            const std::string& stateName_str) {
    // The lambda lets the writer ask for an item's remaining uses without knowing the inventory;
    // no inventory or no such item yields nullopt, which differs from an item with 0 uses.
    GameStateWriter::writeState(_sceneStates_xml, sceneName_str, entityName_str, stateName_str,
                                [this](const std::string& itemName) -> std::optional<int> {
                                    auto item = _inventory ? _inventory->getEntityByName(itemName)
                                                           : nullptr;
                                    if (!item) return std::nullopt;
                                    return platform::number_text::toInt32(item->numUses());
                                });
}

pugi::xml_node GameEngine::readState(const std::string& sceneName_str,
                                     const std::string& entityName_str) const {
    return GameStateWriter::readState(_sceneStates_xml, sceneName_str, entityName_str);
}
