#pragma once

#include <string>

// Counts the scene loads that follow one another while the player has no say: from one scene
// that is shown and idle to the next, no load counts. A scene whose scripts load it again, or
// two that load each other, would load and save for ever; past a count that no honest chain of
// scenes reaches, a further load is refused with one log line until a scene is shown idle.
class SceneChainGuard {
public:
    static constexpr int MAX_CHAINED_LOADS = 20;

    // True when the scene may be loaded as one more of the chain.
    bool load(const std::string& sceneName_str);
    // A scene is shown and idle: the chain ends here.
    void reset() {
        count_ = 0;
        refused_ = false;
    }

private:
    int count_ = 0;
    bool refused_ = false;
};
