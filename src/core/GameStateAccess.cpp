/*
 * Gives access to the saved game state: it keeps handles to the main nodes of the state document
 * and passes reads and writes on to GameStateWriter. open sets the handles and close saves and
 * empties them, so other calls belong between the two. State changes can also wait as commands,
 * which addStateCommand queues, tickStateCommands advances and commitStateUpdates applies in order
 * of delay.
 */
#include "core/GameStateAccess.h"

#include <algorithm>
#include <utility>

#include "core/Command.h"
#include "interfaces/IGameData.h"

GameStateAccess::~GameStateAccess() = default;

// Null game data is accepted: the root is then an empty node, and pugixml's child lookups on an
// empty node give empty nodes, so every handle ends up empty.
void GameStateAccess::open(IGameData* gameData) {
    gameData_ = gameData;
    _gameState_xml = gameData_ ? gameData_->gameState_xml().document_element() : pugi::xml_node();
    _hints_xml = _gameState_xml.child("hints");
    _sceneStates_xml = _gameState_xml.child("scenes");
    // The previous scene's node may belong to another document; selectSceneState has to be called
    // again after open.
    _sceneState_xml = pugi::xml_node();
    _stateCommands_vec.clear();
    _stateCommandIndex = 0;
}

void GameStateAccess::close() {
    // Writes still pending are dropped unapplied.
    dropStateCommands();
    // The pending writes are gone by now, so only changes already applied to the document are
    // saved.
    saveGameData();
    _gameState_xml = _hints_xml = _sceneStates_xml = _sceneState_xml = pugi::xml_node();
}

void GameStateAccess::selectSceneState(const std::string& sceneName_str) {
    _sceneState_xml = GameStateWriter::findScene(_sceneStates_xml, sceneName_str);
}

// Does nothing without a "scenes" node. The attribute is appended the first time, because setting
// a value on a missing pugixml attribute has no effect.
void GameStateAccess::writeCurrentScene(const std::string& sceneName_str) {
    if (!_sceneStates_xml) return;
    pugi::xml_attribute current = _sceneStates_xml.attribute("currentScene");
    if (!current) current = _sceneStates_xml.append_attribute("currentScene");
    current.set_value(sceneName_str.c_str());
}

void GameStateAccess::visitScene(const std::string& sceneName_str, bool isLast) {
    GameStateWriter::visitScene(_sceneStates_xml, sceneName_str, isLast);
}

bool GameStateAccess::visitHint(const std::string& hint_str) {
    return GameStateWriter::visitHint(_hints_xml, hint_str);
}

void GameStateAccess::visitSceneHint(const std::string& sceneName_str,
                                     const std::string& hintLevel_str) {
    // Both names are needed to place the hint, so an empty one makes the call do nothing.
    if (sceneName_str.empty() || hintLevel_str.empty()) return;
    GameStateWriter::visitSceneHint(_sceneStates_xml, sceneName_str, hintLevel_str);
}

void GameStateAccess::writeState(const std::string& sceneName_str,
                                 const std::string& entityName_str,
                                 const std::string& stateName_str,
                                 const GameStateWriter::HeldUsesFn& heldUses) {
    GameStateWriter::writeState(_sceneStates_xml, sceneName_str, entityName_str, stateName_str,
                                heldUses);
}

pugi::xml_node GameStateAccess::readState(const std::string& sceneName_str,
                                          const std::string& entityName_str) const {
    return GameStateWriter::readState(_sceneStates_xml, sceneName_str, entityName_str);
}

// Builds the XML of a "writeState" command in memory, so that the write can wait in the same queue
// as other commands and run through the given receiver. The caller gets ownership; nothing is
// queued here.
std::unique_ptr<Command> GameStateAccess::makeStateWrite(
    const std::string& sceneName_str, const std::string& entityName_str,
    const std::string& stateName_str, const std::shared_ptr<IReceiver>& receiver) {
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
    // The document is passed along because a pugixml node is only a handle into it and does not
    // keep it alive.
    command->init(command_xml, nullptr, receiver, doc);
    return command;
}

void GameStateAccess::addStateCommand(std::unique_ptr<Command> command) {
    if (!command) return;
    // A later write of the same entity replaces the pending one: the last state is what is
    // saved, and an entity that changes state on every pass keeps one write, not one each.
    const std::string scene = command->arg("scene");
    const std::string entity = command->arg("entity");
    for (auto it = _stateCommands_vec.begin(); it != _stateCommands_vec.end(); ++it) {
        // At most one pending write can match, since each add removes its predecessor; the loop
        // may stop at the first.
        if ((*it)->commandName_str() == command->commandName_str() &&
            (*it)->arg("scene") == scene && (*it)->arg("entity") == entity) {
            (*it)->dispose();
            _stateCommands_vec.erase(it);
            break;
        }
    }
    // A replacing write gets a new index and so moves to the end. Adding A, B and A again leaves B
    // with index 1 and A with index 2.
    command->setIndex(_stateCommandIndex++);
    _stateCommands_vec.push_back(std::move(command));
}

void GameStateAccess::tickStateCommands(std::uint32_t frame, int steps) {
    for (auto& write : _stateCommands_vec) write->tick(frame, steps);
}

// Applies the pending writes and returns how many there were.
int GameStateAccess::commitStateUpdates() {
    // The list is moved out first, so a write queued by a running command goes into the emptied
    // member list and not into the one being worked through.
    std::vector<std::unique_ptr<Command>> writes = std::move(_stateCommands_vec);
    _stateCommands_vec.clear();
    int n = static_cast<int>(writes.size());
    // Largest delay first, equal delays by largest index; applied from the end of the list.
    std::sort(writes.begin(), writes.end(), [](const auto& a, const auto& b) {
        // The order is reversed because the loop takes from the back. Writes with delay and index
        // 0/0, 5/1 and 0/2 sort to 5/1, 0/2, 0/0 and run as 0/0, 0/2, 5/1: shortest delay first,
        // then in the order added.
        if (a->delayFrames() != b->delayFrames()) return a->delayFrames() > b->delayFrames();
        return a->index() > b->index();
    });
    while (!writes.empty()) {
        std::unique_ptr<Command> write = std::move(writes.back());
        writes.pop_back();
        write->executeGuardedAndDispose();
    }
    _stateCommandIndex = 0;
    return n;
}

// Disposes each pending command without executing it, so the state document stays unchanged.
void GameStateAccess::dropStateCommands() {
    for (auto& command : _stateCommands_vec) command->dispose();
    _stateCommands_vec.clear();
    _stateCommandIndex = 0;
}

void GameStateAccess::saveGameData() {
    if (!gameData_) return;
    gameData_->saveGameData();
}
