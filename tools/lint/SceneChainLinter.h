#pragma once

#include <vector>

#include "tools/lint/ContentData.h"
#include "tools/lint/LintFinding.h"

namespace lint {

// Finds scenes that load one another for ever as they are entered: a scene whose entities'
// "initCb" (of the state the shipped game state gives them, else of "default", and the
// callbacks those fire on the scene's entities) load a scene whose own do the same, back to the
// first. A scene that loads itself is such a chain of one.
class SceneChainLinter {
public:
    explicit SceneChainLinter(const ContentData& data) : data_(data) {}

    void lint(std::vector<LintFinding>& out) const;

private:
    const ContentData& data_;
};

}  // namespace lint
