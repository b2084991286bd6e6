#pragma once

#include <pugixml.hpp>
#include <string>
#include <vector>

#include "tools/lint/CommandLinter.h"
#include "tools/lint/ContentData.h"
#include "tools/lint/LintFinding.h"
#include "tools/lint/ReferenceChecker.h"
#include "tools/lint/SceneContext.h"

namespace lint {

// Checks one scene document against its format: its elements and attributes, the sprites and
// their sheets, the entities, their states and scripts, and their nodes in the game-state tree.
class SceneLinter {
public:
    explicit SceneLinter(ContentData& data) : data_(data), refs_(data), commands_(data) {}

    // The findings of one scene document, named like its file ("area/scene"; "_inventory" for
    // the inventory).
    std::vector<LintFinding> lint(const std::string& sceneName, const pugi::xml_document& doc);

private:
    void lintSprite(SceneContext& ctx, const pugi::xml_node& sprite);
    void lintEntity(SceneContext& ctx, const pugi::xml_node& entity);
    void lintProperties(SceneContext& ctx, const pugi::xml_node& node, bool isParams);

    ContentData& data_;
    ReferenceChecker refs_;
    CommandLinter commands_;
};

}  // namespace lint
