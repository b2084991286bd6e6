/*
 * Stands in for the save-data service with two empty JSON objects, an XML tree and a list of save
 * names. Loads and resets hand back the same objects in whatever state they are, so what a test
 * puts in the tree stays until something changes it, and saving only adds a name to the list.
 */
#pragma once

#include <nlohmann/json.hpp>
#include <pugixml.hpp>
#include <string>
#include <vector>

#include "interfaces/IGameData.h"

namespace test_support {

// The save-data service in memory: the game-state tree of the test and a record of every save
// ("gameVars", "gameState", or "gameVars+gameState" for both files as one save).
class FakeGameData final : public IGameData {
public:
    std::string gameName_str() const override { return "test"; }
    std::string gameVersion_str() const override { return "1.0"; }
    const nlohmann::json& gameConfig_obj() const override { return config_; }
    nlohmann::json& gameVars_obj() override { return vars_; }
    pugi::xml_document& gameState_xml() override { return tree; }
    void dispose() override {}
    void init(platform::AssetManager*) override {}
    pugi::xml_document& resetGameState(double) override { return tree; }
    pugi::xml_document& loadGameState() override { return tree; }
    // Reports success without writing, so a caller's path for a failed save does not run here.
    bool saveGameState() override {
        saves.push_back("gameState");
        return true;
    }
    void deleteGameState() override {}
    nlohmann::json& resetGameVars(double) override { return vars_; }
    nlohmann::json& loadGameVars() override { return vars_; }
    bool saveGameVars() override {
        saves.push_back("gameVars");
        return true;
    }
    void deleteGameVars() override {}
    bool saveGameData() override {
        saves.push_back("gameVars+gameState");
        return true;
    }

    pugi::xml_document tree;
    std::vector<std::string> saves;

private:
    // Starts as an empty object because a default json is null, on which value() throws.
    nlohmann::json config_ = nlohmann::json::object();
    nlohmann::json vars_ = nlohmann::json::object();
};

}  // namespace test_support
