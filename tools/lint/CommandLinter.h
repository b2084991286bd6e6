#pragma once

#include <pugixml.hpp>
#include <string>

#include "tools/lint/ContentData.h"
#include "tools/lint/ReferenceChecker.h"
#include "tools/lint/SceneContext.h"

namespace lint {

// Checks one <command> of a scene script: its name, receivers and arguments, and what the
// arguments name (scenes, game-state nodes, hints, game variables, items, states, callbacks).
// Hints that a command marks visited are noted in the content data.
class CommandLinter {
public:
    explicit CommandLinter(ContentData& data) : data_(data), refs_(data) {}

    void lint(SceneContext& ctx, const pugi::xml_node& command, const pugi::xml_node& owner);

private:
    // The ease and the properties of a tweenParams command.
    void lintTween(SceneContext& ctx, const std::string& where, const pugi::xml_node& args);

    ContentData& data_;
    ReferenceChecker refs_;
};

}  // namespace lint
