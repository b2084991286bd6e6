/*
 * Compares the direction in which a scene change flies the next scene in with the places of both
 * scenes on the map. It first collects the map cells from the game-state tree, then goes through
 * the loadScene commands of each scene that has a cell. The step of the transition added to the
 * scene's own cell gives the cell where the target must lie. Commands without a known direction
 * and targets without a cell are passed over.
 */
#include "tools/lint/MapLayoutLinter.h"

#include <map>
#include <optional>
#include <regex>
#include <string>
#include <utility>

#include "tools/lint/LintText.h"
#include "tools/lint/ReferenceChecker.h"

namespace lint {

namespace {

using Cell = std::pair<int, int>;  // column, row

// The word completes the finding's message; the step is added to a cell. Columns grow to the right
// and rows grow downwards, so "above" is row -1.
struct Direction {
    const char* word;
    Cell step;
};

// Where a transition says the next scene lies: "flyFromR" brings it in from the right.
std::optional<Direction> directionOf(const std::string& trans) {
    static const std::map<std::string, Direction> directions = {
        {"flyFromL", {"left of", {-1, 0}}},
        {"flyFromR", {"right of", {1, 0}}},
        {"flyFromT", {"above", {0, -1}}},
        {"flyFromB", {"below", {0, 1}}},
    };
    const auto it = directions.find(trans);
    if (it == directions.end()) return std::nullopt;
    return it->second;
}

std::string text(const Cell& cell) {
    return std::to_string(cell.first) + "," + std::to_string(cell.second);
}

// The map cells of the scene nodes that the map shows, by scene name.
std::map<std::string, Cell> mapCells(const pugi::xml_document& gameState) {
    static const std::regex pattern("([0-9]+),([0-9]+)");
    std::map<std::string, Cell> cells;
    for (const auto& scene : gameState.child("gameState").child("scenes").children("scene")) {
        std::smatch match;
        // The match refers into this string, so it has to be a named variable that outlives the
        // match.
        const std::string pos = scene.attribute("mapPos").value();
        if (scene.attribute("isVisited") && std::regex_match(pos, match, pattern)) {
            // If two scene nodes share a name, emplace keeps the cell of the first.
            cells.emplace(scene.attribute("name").value(),
                          Cell{std::stoi(match[1].str()), std::stoi(match[2].str())});
        }
    }
    return cells;
}

// Climbs to the nearest enclosing entity, counting the node itself; the result is empty if there
// is none.
pugi::xml_node owningEntity(pugi::xml_node node) {
    while (node && std::string(node.name()) != "entity") node = node.parent();
    return node;
}

}  // namespace

void MapLayoutLinter::lint(std::vector<LintFinding>& out) const {
    const auto cells = mapCells(data_.gameState());
    for (const auto& name : data_.sceneNames()) {
        const auto from = cells.find(name);
        // Scenes that the map does not show have no cell to measure from.
        if (from == cells.end() || !ContentData::isSafeName(name)) continue;
        const std::string file = "game_data/scenes/" + name + ".xml";
        pugi::xml_document doc;
        if (!doc.load_file((data_.dataDir() / file).c_str())) continue;
        for (const auto& found : doc.select_nodes("//command[@name='loadScene']")) {
            const auto command = found.node();
            const auto direction = directionOf(command.child("args").attribute("trans").value());
            if (!direction) continue;
            // From cell 3,2 "flyFromR" expects the target at 4,2, and "flyFromT" expects it at
            // 3,1.
            const Cell expected{from->second.first + direction->step.first,
                                from->second.second + direction->step.second};
            // Filled in by sceneChoices; the check treats conditional and plain targets alike.
            bool isConditional = false;
            // One command can name several scenes. Each is held against the same expected cell, so
            // two choices with different cells cannot both fit one direction.
            for (const auto& target : ReferenceChecker::sceneChoices(
                     command.child("args").attribute("scene").value(), isConditional)) {
                const auto to = cells.find(target);
                if (to == cells.end() || to->second == expected) continue;
                out.push_back(
                    {file, LintText::describe(owningEntity(command)) + LintText::describe(command),
                     std::string(command.child("args").attribute("trans").value()) +
                         " leads to \"" + target + "\" as the scene " + direction->word + " \"" +
                         name + "\" (map cell " + text(from->second) + "), but its map cell is " +
                         text(to->second) + ", not " + text(expected)});
            }
        }
    }
}

}  // namespace lint
