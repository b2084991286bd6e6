/*
 * Turns the scene's "initCb" commands into a graph whose points are pairs of entity and state and
 * whose edges mean "entering this one sets that one", then reports each cycle from findCycles. It
 * reads the entities from the context, which must be filled before the call, and adds its findings
 * to the same context.
 */
#include "tools/lint/StateCycleLinter.h"

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "tools/lint/LintCycles.h"
#include "tools/lint/LintText.h"

namespace lint {

namespace {

using StateKey = std::pair<std::string, std::string>;  // entity, state

// A vector gives the states positions in document order, which stepFrom needs to find the
// neighbours.
std::vector<pugi::xml_node> statesOf(const pugi::xml_node& entity) {
    std::vector<pugi::xml_node> states;
    for (const auto& state : entity.child("states").children("state")) states.push_back(state);
    return states;
}

// The state that setNextState (step +1) or setPrevState (step -1) goes to from the state at
// index i, by the state's own "nextState"/"prevState" when its initParams set them.
std::string stepFrom(const std::vector<pugi::xml_node>& states, std::size_t i, int step) {
    const char* own = step > 0 ? "nextState" : "prevState";
    const std::string set = states[i].child("initParams").attribute(own).value();
    // An unset attribute reads as ""; the word "undefined" is treated the same way, and both lead
    // to the neighbour by position.
    if (!set.empty() && set != "undefined") return set;
    // Stepping forward wraps round: with three states, index 2 gives (2 + 1) % 3 = 0, the first.
    // Stepping back from index 0 does not wrap but gives "", which the caller drops.
    if (step > 0) return states[(i + 1) % states.size()].attribute("name").value();
    return i == 0 ? std::string() : states[i - 1].attribute("name").value();
}

std::string describe(const StateKey& key) {
    return key.first + "." + key.second;
}

}  // namespace

void StateCycleLinter::lint(const SceneContext& ctx) {
    std::map<StateKey, std::vector<StateKey>> next;
    for (const auto& [name, entity] : ctx.entities) {
        const auto states = statesOf(entity);
        for (std::size_t i = 0; i < states.size(); ++i) {
            const StateKey from{name, states[i].attribute("name").value()};
            for (const auto& callback : states[i].children("callback")) {
                if (std::string(callback.attribute("name").value()) != "initCb") continue;
                for (const auto& command : callback.children("command")) {
                    const std::string cmd = command.attribute("name").value();
                    for (const auto& receiver :
                         LintText::split(command.attribute("receiver").value(), ',')) {
                        const std::string target = receiver == "this" ? name : receiver;
                        // Receivers that are not in the scene are left out, so every entity in the
                        // graph has an entry in ctx.entities and the at() further down finds it.
                        if (ctx.entities.count(target) == 0) continue;
                        if (cmd == "setState") {
                            const std::string state =
                                command.child("args").attribute("state").value();
                            // A step is followed only on the entity itself, where the starting
                            // state is the one being read. For another entity the target would
                            // depend on the state it is in at that moment.
                            if (!state.empty()) next[from].push_back({target, state});
                        } else if ((cmd == "setNextState" || cmd == "setPrevState") &&
                                   target == name) {
                            const std::string state =
                                stepFrom(states, i, cmd == "setNextState" ? 1 : -1);
                            if (!state.empty()) next[from].push_back({target, state});
                        }
                    }
                }
            }
        }
    }

    // Each cycle once, at the state of it that comes first in name order.
    for (const auto& cycle : findCycles(next)) {
        std::string chain;
        for (const auto& key : cycle) chain += describe(key) + " -> ";
        chain += describe(cycle.front());
        ctx.add(LintText::describe(ctx.entities.at(cycle.front().first)),
                "its states re-trigger each other through \"initCb\" for ever: " + chain);
    }
}

}  // namespace lint
