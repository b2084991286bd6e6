#pragma once

#include <string>
#include <vector>

#include "tools/lint/ContentData.h"
#include "tools/lint/SceneContext.h"

namespace lint {

// Checks that a name given in the content leads somewhere: a text key in every language, a
// sound, an avatar, a scene file.
class ReferenceChecker {
public:
    explicit ReferenceChecker(ContentData& data) : data_(data) {}

    void checkText(SceneContext& ctx, const std::string& where, const std::string& key);
    void checkSound(SceneContext& ctx, const std::string& where, const std::string& name);
    void checkAvatar(SceneContext& ctx, const std::string& where, const std::string& name);
    void checkSceneReference(SceneContext& ctx, const std::string& where, const std::string& value,
                             bool conditionalAllowed);

    // The scenes a scene value may name: "var==1?area/a:area/b" -> {"area/a", "area/b"}, a plain
    // name -> {name}.
    static std::vector<std::string> sceneChoices(const std::string& value, bool& isConditional);

private:
    ContentData& data_;
};

}  // namespace lint
