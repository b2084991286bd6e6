/*
 * Lets a limited run of scene loads through, then refuses and logs only the first refusal until
 * reset.
 */
#include "core/SceneChainGuard.h"

#include "platform/runtime/Log.h"

bool SceneChainGuard::load(const std::string& sceneName_str) {
    // Load 20 still passes; load 21 finds the count at 20.
    if (count_ < MAX_CHAINED_LOADS) {
        ++count_;
        return true;
    }
    if (!refused_) {
        refused_ = true;
        platform::logLine("GameEngine: scene loads follow one another without end (" +
                          std::to_string(MAX_CHAINED_LOADS) + " in a row); \"" + sceneName_str +
                          "\" is not loaded, nor any other until a scene is shown idle");
    }
    return false;
}
