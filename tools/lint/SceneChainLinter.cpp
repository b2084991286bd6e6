/*
 * Builds a graph from each scene to the scenes that entering it loads, then reports the cycles
 * that findCycles finds in it. For each scene file a worklist starts with the "initCb" of every
 * entity and grows by the callbacks that "triggerCallback" commands fire; "loadScene" commands met
 * on the way give the edges. Which callbacks an entity runs depends on its state in the saved
 * game-state node, looked up once per worklist entry.
 */
#include "tools/lint/SceneChainLinter.h"

#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "tools/lint/LintCycles.h"
#include "tools/lint/LintText.h"

namespace lint {

namespace {

// The callbacks of that name that the entity runs in the state: the state's own, else those of
// "default".
std::vector<pugi::xml_node> callbacksIn(const pugi::xml_node& entity, const std::string& state,
                                        const std::string& name) {
    auto collect = [&](const pugi::xml_node& node) {
        std::vector<pugi::xml_node> found;
        for (const auto& callback : node.children("callback")) {
            if (name == callback.attribute("name").value()) found.push_back(callback);
        }
        return found;
    };
    const auto states = entity.child("states");
    std::vector<pugi::xml_node> found;
    // An unknown state gives a null node, which has no children. The fallback thus applies when
    // the state is empty, is not defined, or has no callback of this name.
    if (!state.empty())
        found = collect(states.find_child_by_attribute("state", "name", state.c_str()));
    if (found.empty()) found = collect(states.find_child_by_attribute("state", "name", "default"));
    return found;
}

// The scenes a loadScene argument may name: both of a conditional name "expression?a:b".
std::vector<std::string> scenesNamed(const std::string& name) {
    // "v==1?area/a:area/b" is cut after the '?' and then at the ':' into "area/a" and "area/b".
    // Without a ':' the whole rest counts as one scene.
    const auto question = name.find('?');
    if (question == std::string::npos) return {name};
    const std::string choices = name.substr(question + 1);
    const auto colon = choices.find(':');
    if (colon == std::string::npos) return {choices};
    return {choices.substr(0, colon), choices.substr(colon + 1)};
}

}  // namespace

void SceneChainLinter::lint(std::vector<LintFinding>& out) const {
    std::map<std::string, std::vector<std::string>> next;
    for (const auto& sceneName : data_.sceneNames()) {
        if (!ContentData::isSafeName(sceneName)) continue;
        pugi::xml_document doc;
        if (!doc.load_file((data_.dataDir() / "game_data/scenes" / (sceneName + ".xml")).c_str())) {
            continue;
        }
        std::map<std::string, pugi::xml_node> entities;
        for (const auto& entity : doc.child("scene").child("entities").children("entity")) {
            // emplace keeps the first entity when a name occurs twice.
            entities.emplace(entity.attribute("name").value(), entity);
        }
        const pugi::xml_node saved = data_.sceneNode(sceneName);
        // A missing node or attribute reads as "", which makes callbacksIn go straight to
        // "default".
        auto stateOf = [&](const std::string& entity) -> std::string {
            return saved.find_child_by_attribute("entity", "name", entity.c_str())
                .attribute("state")
                .value();
        };
        // The callbacks run on entering: every "initCb", then what they fire, once each.
        std::vector<std::pair<std::string, std::string>> pending;
        // Holds the entity and callback pairs already followed. Without it, two callbacks that
        // trigger each other would keep the loop below running for ever.
        std::set<std::pair<std::string, std::string>> seen;
        for (const auto& [name, entity] : entities) pending.push_back({name, "initCb"});
        std::set<std::string> targets;
        while (!pending.empty()) {
            const auto key = pending.back();
            pending.pop_back();
            if (!seen.insert(key).second) continue;
            // at() finds the entity because pending only receives names taken from this map or
            // tested against it.
            const auto& entity = entities.at(key.first);
            for (const auto& callback : callbacksIn(entity, stateOf(key.first), key.second)) {
                for (const auto& command : callback.children("command")) {
                    const std::string cmd = command.attribute("name").value();
                    const auto args = command.child("args");
                    if (cmd == "loadScene") {
                        for (const auto& scene : scenesNamed(args.attribute("scene").value())) {
                            targets.insert(scene);
                        }
                    } else if (cmd == "triggerCallback") {
                        for (const auto& receiver :
                             LintText::split(command.attribute("receiver").value(), ',')) {
                            const std::string target = receiver == "this" ? key.first : receiver;
                            if (entities.count(target)) {
                                pending.push_back({target, args.attribute("callback").value()});
                            }
                        }
                    }
                }
            }
        }
        // The set has dropped repeated targets and put the rest in name order. A scene that loads
        // nothing gets no entry.
        if (!targets.empty()) next[sceneName].assign(targets.begin(), targets.end());
    }

    for (const auto& cycle : findCycles(next)) {
        std::string chain;
        for (const auto& scene : cycle) chain += scene + " -> ";
        // The first scene is repeated to close the chain: a cycle of "a/x" and "a/y" reads "a/x ->
        // a/y -> a/x".
        chain += cycle.front();
        out.push_back({"game_data/scenes/" + cycle.front() + ".xml", "scene",
                       "entering the scene loads scenes without end through \"initCb\": " + chain});
    }
}

}  // namespace lint
