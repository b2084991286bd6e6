/*
 * Counts firings per scene, entity and callback name, and refuses a callback once its count passes
 * the limit.
 */
#include "core/CallbackChainGuard.h"

#include "platform/runtime/Log.h"

bool CallbackChainGuard::fire(const std::string& sceneName_str, const std::string& entityName_str,
                              const std::string& callbackName_str) {
    int& count = counts_[sceneName_str + "/" + entityName_str + "/" + callbackName_str];
    // The refused call 10001 still raises the count and logs; from call 10002 on this line
    // answers, so the log line appears once.
    if (count > MAX_FIRED_CALLBACKS) return false;
    if (++count <= MAX_FIRED_CALLBACKS) return true;
    platform::logLine("GameEngine: the callback \"" + callbackName_str + "\" of \"" +
                      entityName_str + "\" in \"" + sceneName_str +
                      "\" fires itself again without end (" + std::to_string(MAX_FIRED_CALLBACKS) +
                      " in a row); it is not fired again until the engine falls idle");
    return false;
}
