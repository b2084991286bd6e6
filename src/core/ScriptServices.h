#pragma once

#include <nlohmann/json_fwd.hpp>
#include <string>
#include <vector>

class GameScene;

// The operations of scene scripts that reach past the engine's own parts: game variables,
// recorded sequences and puzzle checks, analytics events, the rating page and the rewards
// service. Holds the sequence records; everything else lives in the services it calls.
class ScriptServices {
public:
    // Sets a game variable to the number the text reads as (empty: 0); a text that is not a
    // finite number changes nothing (false).
    static bool setGameVar(const std::string& key_str, const std::string& val_str);
    // Sends the analytics event to the hosted backend, each property logged.
    static void logEvent(const std::string& eventName_str, const nlohmann::json& properties);
    static void rateApp();
    static void giftizMissionComplete();

    void addToSequence(const std::string& entityName_str) {
        _sequence_vec.push_back(entityName_str);
    }
    // True when the last names.size() recorded names equal the names; older records are
    // dropped then. False, with the records unchanged, while fewer are recorded.
    bool solveSequence(const std::vector<std::string>& names);
    void clearSequence() { _sequence_vec.clear(); }
    const std::vector<std::string>& sequence_vec() const { return _sequence_vec; }

    // True when every named entity of the scene is in the state at the same position; false
    // without a scene or without its state node.
    static bool solvePuzzle(const GameScene* scene, bool hasSceneState,
                            const std::vector<std::string>& names,
                            const std::vector<std::string>& states);

private:
    std::vector<std::string> _sequence_vec;
};
