/*
 * Maps command names to operations. vocabulary holds the ordered list, getCommand searches a map
 * built from it on first use, and commandNames lists the names in the same order. Command::init
 * stores the function found, so the lookup happens at init and not at execution.
 */
#include "core/Commands.h"

#include <map>
#include <string>
#include <utility>

const std::vector<Commands::Entry>& Commands::vocabulary() {
    // An entry here is what makes an operation reachable from scripts; the map and the name list
    // both follow from it.
    static const std::vector<Entry> entries = {
        {"logEvent", logEvent},
        {"rateApp", rateApp},
        {"giftizMissionComplete", giftizMissionComplete},
        {"gotoUrl", gotoUrl},
        {"setGameState", setGameState},
        {"loadScene", loadScene},
        {"playSfx", playSfx},
        {"showMessage", showMessage},
        {"completeGame", completeGame},
        {"shake", shake},
        {"visitScene", visitScene},
        {"visitClue", visitClue},
        {"visitHint", visitHint},
        {"visitSceneHint", visitSceneHint},
        {"updateState", updateState},
        {"writeState", writeState},
        {"setGameVar", setGameVar},
        {"pickUpItem", pickUpItem},
        {"shiftItemsR", shiftItemsR},
        {"shiftItemsL", shiftItemsL},
        {"selectItem", selectItem},
        {"deselectItem", deselectItem},
        {"useItem", useItem},
        {"switchItem", switchItem},
        {"showTouch", showTouch},
        {"addToSequence", addToSequence},
        {"solveSequence", solveSequence},
        {"solvePuzzle", solvePuzzle},
        {"conditional", conditional},
        {"triggerCallback", triggerCallback},
        {"triggerFeedback", triggerFeedback},
        {"setState", setState},
        {"setPrevState", setPrevState},
        {"setNextState", setNextState},
        {"setAnim", setAnim},
        {"setParams", setParams},
        {"tweenParams", tweenParams},
        {"unlock", unlock},
        {"open", open},
    };
    return entries;
}

Command::Fn Commands::getCommand(std::string_view commandName_str) {
    // std::less<> lets find take the string_view without building a string. emplace would keep the
    // first entry if a name were listed twice.
    static const std::map<std::string, Command::Fn, std::less<>> table = [] {
        std::map<std::string, Command::Fn, std::less<>> byName;
        for (const auto& [name, fn] : vocabulary()) byName.emplace(std::string(name), fn);
        return byName;
    }();
    auto it = table.find(commandName_str);
    // An unknown name is no error here: the empty function makes Command::execute do nothing.
    return it == table.end() ? Command::Fn() : it->second;
}

std::vector<std::string_view> Commands::commandNames() {
    // The views refer to string literals, so they stay valid after the call.
    std::vector<std::string_view> names;
    for (const auto& entry : vocabulary()) names.push_back(entry.first);
    return names;
}
