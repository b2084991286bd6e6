/*
 * Looks names up in the content data and reports those that lead nowhere as findings on the scene
 * context; nothing is returned to the caller. An empty text key, sound or avatar counts as no
 * reference and passes, while an empty scene value still goes through the checks. Scene values are
 * first split by sceneChoices, so both outcomes of a conditional name are checked.
 */
#include "tools/lint/ReferenceChecker.h"

#include <regex>
#include <vector>

namespace lint {

std::vector<std::string> ReferenceChecker::sceneChoices(const std::string& value,
                                                        bool& isConditional) {
    static const std::regex pattern(
        R"(([A-Za-z0-9_]+)(<=|>=|\|\||&&|==|<|>)([0-9]+)\?([A-Za-z0-9_]+/[A-Za-z0-9_]+):([A-Za-z0-9_]+/[A-Za-z0-9_]+))");
    std::smatch match;
    isConditional = std::regex_search(value, match, pattern);
    if (isConditional) {
        // Groups 1 to 3 match the variable, operator and number; only the two scenes, groups 4 and
        // 5, are handed on.
        return {match[4].str(), match[5].str()};
    }
    return {value};
}

void ReferenceChecker::checkSceneReference(SceneContext& ctx, const std::string& where,
                                           const std::string& value, bool conditionalAllowed) {
    bool isConditional = false;
    const auto choices = sceneChoices(value, isConditional);
    if (isConditional && !conditionalAllowed) {
        ctx.add(where, "a conditional scene name is not allowed here");
    }
    for (const auto& scene : choices) {
        // The form is tested first, so a malformed name is reported once and never used to look
        // for a file.
        if (!ContentData::isSafeName(scene)) {
            ctx.add(where, "the scene name \"" + scene + "\" is not of the allowed form");
        } else if (!data_.sceneFileExists(scene)) {
            ctx.add(where, "no scene file for \"" + scene + "\"");
        }
    }
}

void ReferenceChecker::checkText(SceneContext& ctx, const std::string& where,
                                 const std::string& key) {
    if (key.empty()) {
        return;
    }
    for (const auto& language : data_.languages()) {
        // For a language without a table, operator[] yields an empty set, so the key is reported
        // as missing there.
        if (data_.textKeys()[language].count(key) == 0) {
            ctx.add(where, "the text key \"" + key + "\" is missing from " + language + ".xml");
        }
    }
}

void ReferenceChecker::checkSound(SceneContext& ctx, const std::string& where,
                                  const std::string& name) {
    if (!name.empty() && !data_.assets().hasSound(name)) {
        ctx.add(where, "no asset provides the sound \"" + name + "\"");
    }
}

void ReferenceChecker::checkAvatar(SceneContext& ctx, const std::string& where,
                                   const std::string& name) {
    const auto* avatars = data_.assets().appAtlas("avatars");
    if (!name.empty() && (avatars == nullptr || avatars->count(name) == 0)) {
        ctx.add(where, "no avatar \"" + name + "\" in the atlas \"avatars\"");
    }
}

}  // namespace lint
