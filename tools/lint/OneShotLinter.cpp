/*
 * Finds initCb commands whose effect would come back each time a scene is built with an entity in
 * a saved state. For each saved entity it goes through the states, skips those whose initCb moves
 * the entity on, and examines the remaining commands in two ways: by name for messages, sounds and
 * shakes, and by target state for a setState that makes an item available. Receivers are resolved
 * against the entity that owns the callback, since "this" means a different entity in each.
 */
#include "tools/lint/OneShotLinter.h"

#include <set>
#include <string>

#include "tools/lint/LintText.h"

namespace lint {

namespace {

// The entity that a receiver names, seen from the entity that owns the callback.
std::string receiverEntity(const std::string& receiver, const std::string& owner) {
    return receiver == "this" ? owner : receiver;
}

bool namesEntity(const pugi::xml_node& command, const std::string& entity,
                 const std::string& owner) {
    // A command can address several entities: for the owner "lamp", the receiver "this,door" names
    // both "lamp" and "door".
    for (const auto& receiver : LintText::split(command.attribute("receiver").value(), ',')) {
        if (receiverEntity(receiver, owner) == entity) return true;
    }
    return false;
}

// Whether the callback moves its own entity out of the state it belongs to.
bool leavesState(const pugi::xml_node& callback, const std::string& owner,
                 const std::string& state) {
    for (const auto& command : callback.children("command")) {
        const std::string name = command.attribute("name").value();
        // Only commands sent to the owner count; moving another entity leaves this state in place,
        // and its initCb would run again.
        if (!namesEntity(command, owner, owner)) continue;
        if (name == "setNextState" || name == "setPrevState") return true;
        // Setting the state it is already in does not leave it.
        if (name == "setState" && command.child("args").attribute("state").value() != state) {
            return true;
        }
    }
    return false;
}

// The item that an entity's state gives when used (its `pickUpItem`), or empty.
std::string itemGiven(const pugi::xml_node& entity, const std::string& state) {
    // Each lookup that finds nothing passes on an empty node, so an unknown state or one without a
    // pickUpItem ends as the empty text. The command may stand in any callback of the state, and
    // the first one found decides.
    const auto node =
        entity.child("states").find_child_by_attribute("state", "name", state.c_str());
    return node.select_node("callback/command[@name='pickUpItem']/args")
        .node()
        .attribute("invItem")
        .value();
}

// An entity counts as saved if the scene's game-state node lists it or if its params name a
// srcEntity. With an empty scene node only the second can hold.
bool isSaved(const pugi::xml_node& entity, const pugi::xml_node& sceneNode) {
    return sceneNode.find_child_by_attribute("entity", "name", entity.attribute("name").value()) ||
           !std::string(entity.child("params").attribute("srcEntity").value()).empty();
}

}  // namespace

void OneShotLinter::lint(const SceneContext& ctx, const pugi::xml_node& sceneNode) {
    static const std::set<std::string> effects = {"showMessage", "visitClue", "playSfx", "shake"};
    for (const auto& [owner, entity] : ctx.entities) {
        if (!isSaved(entity, sceneNode)) continue;
        // All states are examined, not just the current one, because the entity may be saved in
        // another.
        for (const auto& state : entity.child("states").children("state")) {
            const std::string stateName = state.attribute("name").value();
            const auto initCb = state.find_child_by_attribute("callback", "name", "initCb");
            if (!initCb || leavesState(initCb, owner, stateName)) continue;
            const std::string where = LintText::describe(entity) + LintText::describe(state) +
                                      "<callback name=\"initCb\">";
            // The common end of both messages, which begin with "runs" or "turns on".
            const std::string again = " again each time the scene is built with \"" + owner +
                                      "\" in its saved state \"" + stateName +
                                      "\": run it where the state is entered, or leave the "
                                      "state from it";
            for (const auto& command : initCb.children("command")) {
                const std::string name = command.attribute("name").value();
                if (effects.count(name) > 0) {
                    ctx.add(where + LintText::describe(command), "runs" + again);
                    continue;
                }
                if (name != "setState") continue;
                const std::string target = command.child("args").attribute("state").value();
                for (const auto& receiver :
                     LintText::split(command.attribute("receiver").value(), ',')) {
                    // Receivers that are not entities of this scene are skipped, as their states
                    // cannot be looked up here.
                    const auto other = ctx.entities.find(receiverEntity(receiver, owner));
                    if (other == ctx.entities.end()) continue;
                    // If a setState sends "box" to "open" and the "open" state of "box" picks up
                    // "coin", the finding names both "box" and "coin".
                    const std::string item = itemGiven(other->second, target);
                    if (!item.empty()) {
                        ctx.add(where + LintText::describe(command),
                                "turns on \"" + other->first + "\" (it gives \"" + item +
                                    "\", which the player may already hold)" + again);
                    }
                }
            }
        }
    }
}

}  // namespace lint
