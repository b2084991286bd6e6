#pragma once

#include <vector>

#include "tools/lint/ContentData.h"
#include "tools/lint/LintFinding.h"

namespace lint {

// Checks that a hint whose puzzle has a solution on the map only hints: its text (in the first
// language) must not name the whole answer that the solution shows. The answer is what the
// puzzle of the hint's scene checks: the entities of a `solveSequence`, the states of a
// `solvePuzzle`, each by the last word of its name ("mushBlue": "blue").
class HintAnswerLinter {
public:
    explicit HintAnswerLinter(const ContentData& data) : data_(data) {}

    void lint(std::vector<LintFinding>& out) const;

private:
    const ContentData& data_;
};

}  // namespace lint
