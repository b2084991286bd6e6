// The engine operations that scene scripts reach: game variables, sequences and puzzles,
// inventory actions, hint levels, the map screen, analytics, rating and rewards.
#include <cmath>
#include <nlohmann/json.hpp>
#include <string>

#include "Enums.h"
#include "core/GameEngine.h"
#include "core/GameEntity.h"
#include "core/GameInventory.h"
#include "core/GameScene.h"
#include "core/GameStateWriter.h"
#include "infra/data/GameVars.h"
#include "interfaces/IGameData.h"
#include "interfaces/IGiftiz.h"
#include "interfaces/InterfaceFactory.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/NumberText.h"
#include "platform/services/BackendService.h"
#include "platform/services/RatePrompt.h"

namespace nt = platform::number_text;

namespace {

// Carries out what scene scripts ask for, mostly by checking the arguments and passing the call to
// the part that owns the data. Inventory calls do nothing while there is no inventory. The
// sequence and puzzle checks work on the engine's own record and on the current scene, and answer
// with a bool. The map request goes out as an event, so whoever listens to the engine makes the
// actual switch.
constexpr const char* GAME_STATE_MAP = "GameStateMap";

}  // namespace

void GameEngine::setGameVar(const std::string& key_str, const std::string& val_str) {
    double value = nt::toNumber(val_str);
    // NaN and infinity stop here, before the variable is set or anything is saved.
    if (!std::isfinite(value)) return;
    GameVars::instance().setVar(key_str, value);
    // The variable is already set in memory; without game data only the saving is skipped.
    if (services_.gameData) services_.gameData->saveGameVars();
}

void GameEngine::visitSceneHint(const std::string& sceneName_str,
                                const std::string& hintLevel_str) {
    if (sceneName_str.empty() || hintLevel_str.empty()) return;
    GameStateWriter::visitSceneHint(_sceneStates_xml, sceneName_str, hintLevel_str);
}

void GameEngine::addToSequence(const std::string& entityName_str) {
    _sequence_vec.push_back(entityName_str);
}

// Drops all but the last names.size() records, then compares in order. With a, b, c, d recorded,
// asking for c, d erases 4 - 2 = 2 and succeeds. Asking for b, c also leaves c, d and fails, and a
// and b are gone for later checks. An empty list clears the record and succeeds.
bool GameEngine::solveSequence(const std::vector<std::string>& names) {
    // Also keeps the end of the erased range from falling before the start of the record.
    if (_sequence_vec.size() < names.size()) return false;
    _sequence_vec.erase(_sequence_vec.begin(),
                        _sequence_vec.end() - static_cast<std::ptrdiff_t>(names.size()));
    return _sequence_vec == names;
}

bool GameEngine::solvePuzzle(const std::vector<std::string>& names,
                             const std::vector<std::string>& states) const {
    if (!_sceneState_xml || !_currScene) return false;
    for (std::size_t i = 0; i < names.size(); ++i) {
        // A name without a matching state fails the puzzle, whereas surplus states are ignored.
        // With no names at all the loop is skipped and the result is true.
        if (i >= states.size()) return false;
        std::shared_ptr<GameEntity> entity = _currScene->getEntityByName(names[i]);
        if (!entity || entity->state_xml().empty() || entity->stateName() != states[i]) {
            return false;
        }
    }
    return true;
}

void GameEngine::pickUpItem(const std::string& pickedName_str, const std::string& itemName_str,
                            int numUses) {
    platform::logLine("pickUpItem: " + pickedName_str + " gives " + itemName_str);
    if (_inventory) _inventory->addItem(itemName_str, numUses);
}

void GameEngine::useItem(const std::string& itemName_str) {
    // An empty name, which is what the engine reports when nothing is selected, uses nothing.
    if (_inventory && !itemName_str.empty()) _inventory->useItem(itemName_str);
}

void GameEngine::switchItem(const std::string& fromItem_str, const std::string& toItem_str,
                            int numUses) {
    platform::logLine("switchItem: " + fromItem_str + " to " + toItem_str);
    if (_inventory) _inventory->addItem(toItem_str, numUses);
}

void GameEngine::selectItem(const std::string& itemName_str) {
    if (_inventory) _inventory->selectItemByName(itemName_str);
}

void GameEngine::deselectItem() {
    if (_inventory) _inventory->deselectItem();
}

void GameEngine::shiftItemsR() {
    if (_inventory) _inventory->shiftItemsR();
}

void GameEngine::shiftItemsL() {
    if (_inventory) _inventory->shiftItemsL();
}

void GameEngine::logEvent(const std::string& eventName_str, const nlohmann::json& properties) {
    // Logs one line per property, with the value as JSON text, so a string shows its quotes: place
    // = "cave". The event is then sent once with all properties together.
    for (const auto& [key, value] : properties.items()) {
        platform::logLine("logEvent: " + eventName_str + " " + key + " = " + value.dump());
    }
    platform::BackendService::instance().logEvent(eventName_str, properties);
}

void GameEngine::rateApp() {
    platform::RatePrompt& prompt = platform::RatePrompt::instance();
    // Where rating is not supported the request is dropped silently.
    if (prompt.isSupported()) prompt.openRatingPage();
}

void GameEngine::giftizMissionComplete() {
    InterfaceFactory::instance().getGiftiz().missionComplete();
}

void GameEngine::setGameState(const std::string& stateName_str) {
    if (stateName_str != GAME_STATE_MAP) return;
    // Shares its event type with the hint visits, so listeners must tell the two apart by the
    // string sent as data.
    dispatchEventWith(Enums::EVT_GAME_ENGINE, false, std::string(Enums::EVT_SET_GAME_STATE_MAP));
}
