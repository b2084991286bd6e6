#pragma once

#include <cstddef>
#include <set>
#include <string>
#include <unordered_map>

// Counts the states that entities enter by their own "initCb" chain while the engine stays
// busy. A scene whose states re-trigger each other would keep the engine busy for ever; past a
// count that no honest scene reaches, the entity's "initCb" is no longer run until the engine
// falls idle, with one log line naming the entity.
class StateChainGuard {
public:
    static constexpr int MAX_TRIGGERED_STATES = 1000;

    // True when the entity may run its "initCb" for one more state entered in this stretch.
    bool enter(const std::string& sceneName_str, const std::string& entityName_str);
    // The engine fell idle: every chain ends here.
    void reset() { counts_.clear(); }

private:
    std::unordered_map<std::string, int> counts_;
};
