#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <pugixml.hpp>
#include <string>
#include <vector>

#include "core/GameStateWriter.h"

class Command;
class IGameData;
class IReceiver;

// The engine's way into the game-state tree of the save-data service: its "hints" and
// "scenes" nodes, the node of the scene shown, the deferred entity-state writes waiting for the
// engine to fall idle, and the saving of both files. Knows nothing of scenes on screen or of
// the command queue.
class GameStateAccess {
public:
    GameStateAccess() = default;
    GameStateAccess(const GameStateAccess&) = delete;
    GameStateAccess& operator=(const GameStateAccess&) = delete;
    ~GameStateAccess();

    // Takes the tree held by the service; no pending writes. The service is not owned.
    void open(IGameData* gameData);
    // Drops the pending writes unapplied, saves both files and forgets the tree.
    void close();

    pugi::xml_node hints_xml() const { return _hints_xml; }
    pugi::xml_node sceneStates_xml() const { return _sceneStates_xml; }
    // The node of the current scene, or none.
    pugi::xml_node sceneState_xml() const { return _sceneState_xml; }
    // Makes the first "scene" node of that name the current scene's node (none for an empty
    // name or a name without a node).
    void selectSceneState(const std::string& sceneName_str);

    // The "scenes" attribute "currentScene", added when absent.
    void writeCurrentScene(const std::string& sceneName_str);
    void visitScene(const std::string& sceneName_str, bool isLast);
    // True when a hint was marked.
    bool visitHint(const std::string& hint_str);
    // Nothing when either text is empty.
    void visitSceneHint(const std::string& sceneName_str, const std::string& hintLevel_str);
    void writeState(const std::string& sceneName_str, const std::string& entityName_str,
                    const std::string& stateName_str, const GameStateWriter::HeldUsesFn& heldUses);
    pugi::xml_node readState(const std::string& sceneName_str,
                             const std::string& entityName_str) const;

    // A "writeState" command of the three names for the receiver, to be queued as a write.
    static std::unique_ptr<Command> makeStateWrite(const std::string& sceneName_str,
                                                   const std::string& entityName_str,
                                                   const std::string& stateName_str,
                                                   const std::shared_ptr<IReceiver>& receiver);
    // Gives the write the next running number and keeps it pending, in place of a pending
    // write of the same scene and entity.
    void addStateCommand(std::unique_ptr<Command> command);
    // Every pending write counts down by the steps, once a frame; none is applied.
    void tickStateCommands(std::uint32_t frame, int steps = 1);
    // Applies the pending writes in request order; returns how many were pending.
    int commitStateUpdates();
    std::size_t numStateCommands() const { return _stateCommands_vec.size(); }

    // The game variables and the game-state tree as one save, through the service last opened.
    void saveGameData();

private:
    void dropStateCommands();

    IGameData* gameData_ = nullptr;
    pugi::xml_node _gameState_xml;
    pugi::xml_node _hints_xml;
    pugi::xml_node _sceneStates_xml;
    pugi::xml_node _sceneState_xml;
    std::vector<std::unique_ptr<Command>> _stateCommands_vec;
    std::int32_t _stateCommandIndex = 0;
};
