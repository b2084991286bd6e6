/*
 * Supplies the fixed tables that scene scripts are compared with: one list of commands and three
 * sets of property names. Each table is a function-local static, built on the first call and then
 * shared by later callers, who get it as const. Lookups by command name scan the list through
 * find(). Nothing in the code links the tables to one another, so related entries must be kept in
 * step by hand.
 */
#include "tools/lint/CommandVocabulary.h"

namespace lint {

const std::vector<CommandVocabulary::Command>& CommandVocabulary::all() {
    // The values fill Command by position: name, args, needsEntity, takesEntityProps; omitted
    // flags stay false. So {"rateApp", {}} needs no argument and no entity, while {"setParams",
    // {}, true, true} lists no fixed argument but needs an entity and takes its properties.
    static const std::vector<Command> commands = {
        {"logEvent", {"eventName", "userData"}},
        {"rateApp", {}},
        {"giftizMissionComplete", {}},
        {"gotoUrl", {"url"}},
        {"setGameState", {"state"}},
        {"loadScene", {"scene", "trans", "transArgs"}},
        {"playSfx", {"sfx", "volume"}},
        {"showMessage", {"message", "avatar"}},
        {"completeGame", {}},
        {"shake", {"timeFrames"}},
        {"visitScene", {"scene"}},
        {"visitClue",
         {"scene", "mapOnSfx", "mapOnAvatar", "mapOnMessage", "mapOffSfx", "mapOffAvatar",
          "mapOffMessage"}},
        {"visitHint", {"hint"}},
        {"visitSceneHint", {"scene", "hintLevel"}},
        {"updateState", {"scene", "entity", "state"}},
        {"writeState", {"scene", "entity", "state"}},
        {"setGameVar", {"key", "val"}},
        {"pickUpItem", {"invItem", "numUses"}},
        {"shiftItemsR", {}},
        {"shiftItemsL", {}},
        {"selectItem", {}},
        {"deselectItem", {}},
        {"useItem", {"item"}},
        {"switchItem", {"fromItem", "toItem", "numUses"}},
        {"showTouch", {}, true},
        {"addToSequence", {}, true},
        {"solveSequence", {"entities", "failedCb", "succeededCb"}, true},
        {"solvePuzzle", {"entities", "states", "failedCb", "succeededCb"}, true},
        {"conditional", {"expression", "callbackA", "callbackB"}, true},
        {"triggerCallback", {"callback"}, true},
        {"triggerFeedback", {"feedback"}, true},
        {"setState", {"state"}, true},
        {"setPrevState", {}, true},
        {"setNextState", {}, true},
        {"setAnim", {"anim"}, true},
        {"setParams", {}, true, true},
        {"tweenParams", {"durationFrames", "easeFunc"}, true, true},
        {"unlock", {"withItem", "nullCb", "failedCb", "succeededCb"}, true},
        {"open", {"withItem"}, true},
    };
    return commands;
}

// The scan returns the first equal name, so a second entry of the same name would never be
// reached. The pointer leads into the static list: it stays valid while the program runs, and the
// caller does not own it.
const CommandVocabulary::Command* CommandVocabulary::find(const std::string& name) {
    for (const auto& command : all()) {
        if (command.name == name) {
            return &command;
        }
    }
    return nullptr;
}

const std::set<std::string>& CommandVocabulary::entityProperties() {
    static const std::set<std::string> properties = {
        "pos",       "hit",    "numUses",   "label",     "rotationAng", "isInteractive",
        "isVisible", "anim",   "animFrame", "prevState", "nextState",   "autoAlpha",
        "repeat",    "yoyo",   "enabled",   "x",         "y",           "alpha",
        "visible",   "scaleX", "scaleY",    "rotation",  "blendMode",   "pivotX",
        "pivotY",    "skewX",  "skewY",     "touchable"};
    return properties;
}

const std::set<std::string>& CommandVocabulary::numberProperties() {
    // Every name here is also in entityProperties(), so a new numeric property belongs in both
    // sets.
    static const std::set<std::string> properties = {
        "numUses", "rotationAng", "animFrame", "autoAlpha", "repeat", "x",     "y",    "alpha",
        "scaleX",  "scaleY",      "rotation",  "pivotX",    "pivotY", "skewX", "skewY"};
    return properties;
}

const std::set<std::string>& CommandVocabulary::imageProperties() {
    // Kept apart from entityProperties(): "type", "pivot" and "scale" are only here, while shared
    // names such as "x" stand in both sets.
    static const std::set<std::string> properties = {"type",        "pivot",     "scale",  "alpha",
                                                     "rotationAng", "blendMode", "x",      "y",
                                                     "visible",     "scaleX",    "scaleY", "anim"};
    return properties;
}

}  // namespace lint
