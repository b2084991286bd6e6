#pragma once

#include <vector>

#include "tools/lint/ContentData.h"
#include "tools/lint/LintFinding.h"

namespace lint {

// Checks the map against the ways between scenes: a scene change that flies the next scene in
// from the left, right, top or bottom tells the player that it lies that way, so the next
// scene's map cell must be the neighbouring cell in that direction. Scene changes without a
// direction (fades, zooms, overlays) and scenes without a map cell are not checked.
class MapLayoutLinter {
public:
    explicit MapLayoutLinter(const ContentData& data) : data_(data) {}

    void lint(std::vector<LintFinding>& out) const;

private:
    const ContentData& data_;
};

}  // namespace lint
