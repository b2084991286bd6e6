#pragma once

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

private:
    ContentData& data_;
    ReferenceChecker refs_;
};

}  // namespace lint
