#pragma once

#include <string>
#include <vector>

#include "tools/lint/ContentData.h"
#include "tools/lint/LintFinding.h"

namespace lint {

// Checks that the assets the screens draw and play are there: the ui textures, the backgrounds,
// the app atlases, the sounds, the font, the map tile and the boot pictures.
class ScreenAssetLinter {
public:
    ScreenAssetLinter(const ContentData& data, std::vector<LintFinding>& out)
        : data_(data), out_(out) {}

    void lint();

private:
    void add(const std::string& file, const std::string& element, const std::string& message);

    const ContentData& data_;
    std::vector<LintFinding>& out_;
};

}  // namespace lint
