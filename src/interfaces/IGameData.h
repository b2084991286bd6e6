#pragma once

#include <nlohmann/json.hpp>
#include <pugixml.hpp>
#include <string>

#include "platform/runtime/EventDispatcher.h"

namespace platform {
class AssetManager;
}

// The save-data service: the application's name and version, the game-variables object
// ("perInstall" and "perSession" halves) and the game-state tree, with load, save and reset of
// each. The object and the tree are shared: callers change them in place through the
// references, which stay valid for the service's life. Sends no events.
class IGameData : public platform::EventDispatcher {
public:
    virtual std::string gameName_str() const = 0;
    virtual std::string gameVersion_str() const = 0;
    // Always empty.
    virtual const nlohmann::json& gameConfig_obj() const = 0;
    // Null before a load or reset.
    virtual nlohmann::json& gameVars_obj() = 0;
    // Has no element before a load or reset.
    virtual pugi::xml_document& gameState_xml() = 0;

    virtual void dispose() = 0;
    // Keeps the asset manager that holds the shipped defaults "gameVars" and "gameState"
    // (not owned; must outlive the service's resets).
    virtual void init(platform::AssetManager* assetManager) = 0;

    // The tree becomes a copy of the shipped one; nothing is written.
    virtual pugi::xml_document& resetGameState(double appVersion = -1) = 0;
    // The tree from gameState.dat; unchanged when there is no readable, well-formed file.
    virtual pugi::xml_document& loadGameState() = 0;
    // Writes the tree to gameState.dat (atomically, off the main thread: the tree is
    // serialised at once). False when there is nothing to save.
    virtual bool saveGameState() = 0;
    virtual void deleteGameState() = 0;

    // The object becomes a copy of the shipped defaults that keeps the current "perInstall"
    // values; with appVersion > -1 the version variable is set to its text. Both halves are
    // pushed into the game variables; nothing is written.
    virtual nlohmann::json& resetGameVars(double appVersion = -1) = 0;
    // The object from gameVars.dat, pushed into the game variables; unchanged when there is
    // no readable, well-formed file.
    virtual nlohmann::json& loadGameVars() = 0;
    // Refreshes the object's keys from the game variables and writes it to gameVars.dat, as
    // saveGameState writes. False when there is nothing to save.
    virtual bool saveGameVars() = 0;
    virtual void deleteGameVars() = 0;

    // Both files as one save, the object refreshed as in saveGameVars: after a kill a later
    // start sees both as of this moment or both as before. False when there is nothing to save.
    virtual bool saveGameData() = 0;
    // Returns once every save asked for so far is written (or has failed).
    virtual void finishSaves() {}

    // True when the last load of that file found one it could not use whole (unreadable,
    // malformed, wrong types, past the bounds of a save, for gameVars.dat a "perSession" half
    // that is missing or not an object, for gameState.dat a tree that is not a game-state
    // tree). Such a file is kept beside as "<name>.damaged" (or the first free
    // "<name>.damaged-N").
    virtual bool gameVarsDamaged() const { return false; }
    virtual bool gameStateDamaged() const { return false; }
};
