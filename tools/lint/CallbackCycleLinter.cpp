/*
 * Treats the callbacks of a scene as a graph and reports its cycles. Each "triggerCallback"
 * command gives an edge from the callback that holds it to the one it fires on each receiver.
 * findCycles searches the finished graph, and each cycle becomes one finding on its first entity.
 * States are merged by callback name, so a reported cycle may run through callbacks of different
 * states.
 */
#include "tools/lint/CallbackCycleLinter.h"

#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "tools/lint/LintCycles.h"
#include "tools/lint/LintText.h"

namespace lint {

namespace {

using CallbackKey = std::pair<std::string, std::string>;  // entity, callback

// The names of the callbacks of an entity, in any of its states.
std::set<std::string> callbacksOf(const pugi::xml_node& entity) {
    std::set<std::string> names;
    for (const auto& state : entity.child("states").children("state")) {
        for (const auto& callback : state.children("callback")) {
            names.insert(callback.attribute("name").value());
        }
    }
    return names;
}

std::string describe(const CallbackKey& key) {
    return key.first + "." + key.second;
}

}  // namespace

void CallbackCycleLinter::lint(const SceneContext& ctx) {
    std::map<std::string, std::set<std::string>> callbacks;
    // Collected for all entities before any edge is drawn, since a command may name an entity that
    // comes later in the map.
    for (const auto& [name, entity] : ctx.entities) callbacks[name] = callbacksOf(entity);

    std::map<CallbackKey, std::vector<CallbackKey>> next;
    std::set<std::pair<CallbackKey, CallbackKey>> fannedOut;  // edges of several receivers
    for (const auto& [name, entity] : ctx.entities) {
        for (const auto& state : entity.child("states").children("state")) {
            for (const auto& callback : state.children("callback")) {
                const CallbackKey from{name, callback.attribute("name").value()};
                for (const auto& command : callback.children("command")) {
                    if (std::string(command.attribute("name").value()) != "triggerCallback") {
                        continue;
                    }
                    const std::string fired = command.child("args").attribute("callback").value();
                    std::map<std::string, int> receivers;
                    for (const auto& receiver :
                         LintText::split(command.attribute("receiver").value(), ',')) {
                        // Counting after "this" is resolved reveals repeats: on the entity door,
                        // "this,door" gives door a count of 2, so the callback is fired twice
                        // there.
                        ++receivers[receiver == "this" ? name : receiver];
                    }
                    for (const auto& [target, count] : receivers) {
                        const auto it = callbacks.find(target);
                        // A receiver outside the scene, or one without that callback in any state,
                        // cannot carry the chain on and gets no edge.
                        if (it == callbacks.end() || it->second.count(fired) == 0) continue;
                        const CallbackKey to{target, fired};
                        next[from].push_back(to);
                        if (count > 1 || receivers.size() > 1) fannedOut.insert({from, to});
                    }
                }
            }
        }
    }

    for (const auto& cycle : findCycles(next)) {
        std::string chain;
        bool grows = false;
        for (std::size_t i = 0; i < cycle.size(); ++i) {
            chain += describe(cycle[i]) + " -> ";
            // The modulo closes the ring: with three callbacks the edges are 0-1, 1-2 and 2-0, and
            // a callback that fires itself gives 0-0. One fanned-out edge is enough for the
            // stronger message.
            grows |= fannedOut.count({cycle[i], cycle[(i + 1) % cycle.size()]}) > 0;
        }
        chain += describe(cycle.front());
        // at() finds the entity because both ends of every edge were taken from ctx.entities.
        ctx.add(LintText::describe(ctx.entities.at(cycle.front().first)),
                std::string("its callbacks fire one another through \"triggerCallback\" for ever") +
                    (grows ? ", on more than one receiver, so the queue grows without end" : "") +
                    ": " + chain);
    }
}

}  // namespace lint
