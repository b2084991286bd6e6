/*
 * Keeps one counter for each scene and entity pair, created at 0 on first use and dropped by
 * reset.
 */
#include "core/StateChainGuard.h"

#include "platform/runtime/Log.h"

bool StateChainGuard::enter(const std::string& sceneName_str, const std::string& entityName_str) {
    int& count = counts_[sceneName_str + "/" + entityName_str];
    if (count > MAX_TRIGGERED_STATES) return false;
    // Calls 1 to 1000 return true and call 1001 logs; later calls stop at the test above, so
    // neither the log nor the counter grows.
    if (++count <= MAX_TRIGGERED_STATES) return true;
    platform::logLine("GameEngine: the states of \"" + entityName_str + "\" in \"" + sceneName_str +
                      "\" re-trigger each other without end (" +
                      std::to_string(MAX_TRIGGERED_STATES) +
                      " in a row); its initCb is not run again until the engine falls idle");
    return false;
}
