#pragma once

#include <pugixml.hpp>
#include <string>
#include <vector>

#include "tools/lint/ContentData.h"
#include "tools/lint/LintFinding.h"
#include "tools/lint/ReferenceChecker.h"

namespace lint {

// Checks the game-state tree: the current scene, the scene nodes and their map entries, and the
// hints. Run it after the scenes, whose scripts mark the hints visited.
class GameStateLinter {
public:
    explicit GameStateLinter(ContentData& data) : data_(data), refs_(data) {}

    void lint(std::vector<LintFinding>& out);

    // What the game reads, so that the checks agree with it: a map cell, and whether the map
    // ever offers a hint.
    static bool isMapCell(const std::string& text);
    static bool isOfferedByTheMap(const pugi::xml_node& hint);

private:
    ContentData& data_;
    ReferenceChecker refs_;
};

}  // namespace lint
