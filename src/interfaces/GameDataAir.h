#pragma once

#include <optional>
#include <string>
#include <vector>

#include "interfaces/IGameData.h"
#include "platform/runtime/SaveWriter.h"
#include "platform/runtime/Singleton.h"

// The save-data service over the file store's private storage folder: gameVars.dat holds the
// game-variables object as compact JSON, gameState.dat the game-state tree as XML text. A save
// serialises on the calling thread; the save writer replaces the files atomically on its own
// thread, both files of one save together. One shared instance, handed out by InterfaceFactory.
class GameDataAir final : public IGameData {
public:
    static constexpr const char* APP_NAME = "Adventure";
    // Digits with at most one dot: the boot screen compares versions as decimal numbers.
    static constexpr const char* APP_VERSION = "1.0";
    static constexpr const char* GAME_VARS_FILE = "gameVars.dat";
    static constexpr const char* GAME_STATE_FILE = "gameState.dat";

    explicit GameDataAir(platform::Singleton<GameDataAir>::Token) {}
    static GameDataAir& instance();

    std::string gameName_str() const override { return APP_NAME; }
    std::string gameVersion_str() const override { return APP_VERSION; }
    const nlohmann::json& gameConfig_obj() const override { return gameConfig_obj_; }
    nlohmann::json& gameVars_obj() override { return gameVars_obj_; }
    pugi::xml_document& gameState_xml() override { return gameState_xml_; }

    void dispose() override {}
    // Also readies the save folder: finishes a save that an ended run left half written and
    // removes the temporaries of the save files that such a run left.
    void init(platform::AssetManager* assetManager) override;

    pugi::xml_document& resetGameState(double appVersion = -1) override;
    pugi::xml_document& loadGameState() override;
    bool saveGameState() override;
    void deleteGameState() override;

    nlohmann::json& resetGameVars(double appVersion = -1) override;
    nlohmann::json& loadGameVars() override;
    bool saveGameVars() override;
    void deleteGameVars() override;

    bool saveGameData() override;
    void finishSaves() override;

    // The game-variables object's keys refreshed from the game variables (one half).
    static void getGameVars(nlohmann::json& half);
    // Every member of one half with a null, number or text value, into the game variables.
    static void setGameVars(const nlohmann::json& half);

    bool gameVarsDamaged() const override { return gameVarsDamaged_; }
    bool gameStateDamaged() const override { return gameStateDamaged_; }

private:
    static std::optional<std::string> loadDataFile(const std::string& fileName);
    // Hands the files to the save writer; false when there is nothing to write.
    static bool saveDataFiles(std::vector<platform::FileWrite> files);
    static void reportSaved(const platform::SaveWriter::Result& result);
    std::optional<platform::FileWrite> gameVarsFile();
    std::optional<platform::FileWrite> gameStateFile() const;
    static void reportError(const std::string& message);
    // Logs and reports why a save file cannot be used, and keeps it beside as "<name>.damaged"
    // or, when that name is taken, the first free "<name>.damaged-N" (logged either way).
    static void setAside(const std::string& fileName, const std::string& reason);

    platform::AssetManager* assetManager_ = nullptr;
    nlohmann::json gameConfig_obj_ = nlohmann::json::object();
    nlohmann::json gameVars_obj_;
    pugi::xml_document gameState_xml_;
    bool gameVarsDamaged_ = false;
    bool gameStateDamaged_ = false;
};
