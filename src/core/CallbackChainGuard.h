#pragma once

#include <string>
#include <unordered_map>

// Counts the callbacks that entities fire while the engine stays busy. A callback that fires
// itself again, once or through several receivers, would keep the engine busy for ever and, when
// it fans out, grow the queue without end; past a count that no honest scene reaches, that
// callback of that entity is no longer fired until the engine falls idle, with one log line
// naming it.
class CallbackChainGuard {
public:
    static constexpr int MAX_FIRED_CALLBACKS = 10000;

    // True when the entity may fire the callback once more in this stretch.
    bool fire(const std::string& sceneName_str, const std::string& entityName_str,
              const std::string& callbackName_str);
    // The engine fell idle: every chain ends here.
    void reset() { counts_.clear(); }

private:
    std::unordered_map<std::string, int> counts_;
};
