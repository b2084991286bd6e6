/*
 * Carries out script commands by passing them on to the game variables, the backend, the rating
 * prompt or the rewards service, and answers two kinds of puzzle check. Only the sequence check
 * relies on state kept between calls, the recorded names; the puzzle check reads the scene it is
 * given.
 */
#include "core/ScriptServices.h"

#include <cmath>
#include <cstddef>
#include <memory>
#include <nlohmann/json.hpp>

#include "core/GameEntity.h"
#include "core/GameScene.h"
#include "infra/data/GameVars.h"
#include "interfaces/IGameData.h"
#include "interfaces/IGiftiz.h"
#include "interfaces/InterfaceFactory.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/NumberText.h"
#include "platform/services/BackendService.h"
#include "platform/services/RatePrompt.h"

// NaN and infinities are refused before the store, so bad text leaves the variable's old value in
// place.
bool ScriptServices::setGameVar(const std::string& key_str, const std::string& val_str) {
    double value = platform::number_text::toNumber(val_str);
    if (!std::isfinite(value)) return false;
    GameVars::instance().setVar(key_str, value);
    return true;
}

void ScriptServices::logEvent(const std::string& eventName_str, const nlohmann::json& properties) {
    for (const auto& [key, value] : properties.items()) {
        platform::logLine("logEvent: " + eventName_str + " " + key + " = " + value.dump());
    }
    platform::BackendService::instance().logEvent(eventName_str, properties);
}

void ScriptServices::rateApp() {
    platform::RatePrompt& prompt = platform::RatePrompt::instance();
    if (prompt.isSupported()) prompt.openRatingPage();
}

void ScriptServices::giftizMissionComplete() {
    InterfaceFactory::instance().getGiftiz().missionComplete();
}

// The trim comes before the comparison, so a wrong sequence loses its older records too: with a,
// b, c recorded and names b, d the result is false and b, c remain. Empty names clear the records
// and give true.
bool ScriptServices::solveSequence(const std::vector<std::string>& names) {
    if (_sequence_vec.size() < names.size()) return false;
    _sequence_vec.erase(_sequence_vec.begin(),
                        _sequence_vec.end() - static_cast<std::ptrdiff_t>(names.size()));
    return _sequence_vec == names;
}

bool ScriptServices::solvePuzzle(const GameScene* scene, bool hasSceneState,
                                 const std::vector<std::string>& names,
                                 const std::vector<std::string>& states) {
    if (!hasSceneState || !scene) return false;
    // Surplus states are ignored, a name without a state fails, and an empty names list passes.
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (i >= states.size()) return false;
        std::shared_ptr<GameEntity> entity = scene->getEntityByName(names[i]);
        if (!entity || entity->state_xml().empty() || entity->stateName() != states[i]) {
            return false;
        }
    }
    return true;
}
