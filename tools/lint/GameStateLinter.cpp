/*
 * Checks the game-state tree in two passes: first the scene nodes with what the map needs of them,
 * then the hints at any depth of nesting. Findings go through a SceneContext that writes straight
 * into the caller's list. The hint pass relies on the visited hints that the scene checks
 * collected in the shared ContentData, so without an earlier scene pass it would report hints that
 * a script does mark.
 */
#include "tools/lint/GameStateLinter.h"

#include <regex>
#include <set>
#include <string>
#include <string_view>

#include "tools/lint/LintText.h"
#include "tools/lint/SceneContext.h"

namespace lint {

// The cell the map reads: "col,row" of whole numbers of at most 6 digits each.
bool GameStateLinter::isMapCell(const std::string& text) {
    // The whole text must match: "3,12" passes, while "3, 12", "-1,2" and "1234567,0" do not.
    static const std::regex cell("[0-9]{1,6},[0-9]{1,6}");
    return std::regex_match(text, cell);
}

// The map offers a hint marked not visited ("false") inside hints that are all marked so, under
// a hint list not marked visited.
bool GameStateLinter::isOfferedByTheMap(const pugi::xml_node& hint) {
    // Climbs from the hint to its list. A hint marked "false" inside one marked "true" stops at
    // the outer hint and is not offered; a missing mark on a hint stops it too. At the list only
    // "true" refuses, so a list without the mark still offers its hints.
    for (pugi::xml_node node = hint; node; node = node.parent()) {
        if (std::string_view(node.name()) == "hints") {
            return std::string_view(node.attribute("isVisited").value()) != "true";
        }
        if (std::string_view(node.attribute("isVisited").value()) != "false") return false;
    }
    return false;
}

void GameStateLinter::lint(std::vector<LintFinding>& out) {
    SceneContext ctx;
    ctx.file = "game_data/gameState.xml";
    ctx.out = &out;
    const auto scenes = data_.gameState().child("gameState").child("scenes");
    refs_.checkSceneReference(ctx, "<scenes currentScene>",
                              scenes.attribute("currentScene").value(), true);
    const auto* map = data_.assets().appAtlas("map");
    for (const auto& scene : scenes.children("scene")) {
        const std::string name = scene.attribute("name").value();
        const std::string where = LintText::describe(scene);
        // "room_clue" needs no scene file of its own. The length test keeps a bare "_clue", which
        // is 5 characters long, from passing as an overlay.
        const bool overlay =
            name.size() > 5 && (name.ends_with("_clue") || name.ends_with("_solution"));
        if (name != "_inventory" && !overlay && !data_.sceneFileExists(name)) {
            ctx.add(where, "no scene file of this name");
        }
        // The presence of isVisited, whatever its value, puts a scene on the map; the checks below
        // concern map scenes only.
        if (!scene.attribute("isVisited")) {
            continue;
        }
        std::string display = name;
        // Atlas names hold no path, so "area/scene" is looked up as "area_scene".
        if (const auto slash = display.find('/'); slash != std::string::npos) {
            display[slash] = '_';
        }
        if (map == nullptr || map->count(display) == 0) {
            ctx.add(where, "no map thumbnail \"" + display + "\" in the atlas \"map\"");
        }
        if (!isMapCell(scene.attribute("mapPos").value())) {
            ctx.add(where,
                    "mapPos is not two whole numbers of at most 6 digits separated by \",\"");
        }
        static const std::set<std::string> types = {"scene", "clue", "solution"};
        if (types.count(scene.attribute("type").value()) == 0) {
            ctx.add(where, "type is not \"scene\", \"clue\" or \"solution\"");
        }
    }
    for (const auto& hint : data_.gameState().select_nodes("/gameState/hints//hint")) {
        const auto node = hint.node();
        const std::string where =
            LintText::describe(node) + "[" + node.attribute("message").value() + "]";
        refs_.checkText(ctx, where, node.attribute("message").value());
        const std::string scene = node.attribute("scene").value();
        // An unknown scene gives an empty node, which has no attributes, so this catches both a
        // missing scene node and one that is not on the map.
        if (!scene.empty() && !data_.sceneNode(scene).attribute("isVisited")) {
            ctx.add(where, "the hint's scene \"" + scene + "\" is not on the map");
        }
        // The test is for the attribute being there, so an empty solution is looked up as well.
        if (const auto solution = node.attribute("solution");
            solution && !data_.sceneNode(solution.value())) {
            ctx.add(where,
                    "no scene node for the solution \"" + std::string(solution.value()) + "\"");
        }
        if (isOfferedByTheMap(node) &&
            data_.visitedHints().count(node.attribute("message").value()) == 0) {
            ctx.add(where, "no scene script marks this hint visited, so the map offers it forever");
        }
        const std::string visited = node.attribute("isVisited").value();
        if (visited != "false" && visited != "true") {
            ctx.add(where,
                    "isVisited is neither \"false\" nor \"true\", so the hint is never offered");
        }
    }
}

}  // namespace lint
