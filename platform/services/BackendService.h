#pragma once

#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/runtime/Singleton.h"

namespace platform {

// The offline stand-in for the hosted game backend. Analytics events and the error log are
// appended as JSON lines to "backend_log.jsonl" in the private storage folder (nothing is
// written while no storage folder is set) and kept in memory for tests. A stored record loads
// from "records/<id>.json" in the storage folder. Answers always come on a later loop pass.
// The game key is never kept, logged or written.
class BackendService {
public:
    using LoadedFn = std::function<void(const nlohmann::json& record)>;
    using FailedFn = std::function<void(const std::string& text, int status)>;
    struct LoggedEvent {
        std::string name;
        nlohmann::json properties;
    };

    explicit BackendService(Singleton<BackendService>::Token) {}
    static BackendService& instance();

    // Keeps id and version; logs "backend: init <id> <version>".
    void init(const std::string& gameId, const std::string& gameKey, const std::string& version);
    bool initialized() const { return initialized_; }
    const std::string& gameId() const { return gameId_; }
    const std::string& version() const { return version_; }

    void logEvent(const std::string& name,
                  const nlohmann::json& properties = nlohmann::json::object());
    void logError(const std::string& text);

    // Answers on a later pass: onLoaded with the record, or onFailed with ("record not found", 0)
    // when there is no such file (or the id is no safe name), ("record not readable", 0) when
    // it does not parse. Scripted ids answer as scripted instead.
    void loadRecord(const std::string& id, LoadedFn onLoaded, FailedFn onFailed);

    // Test scripts, per record id; each replaces an earlier script of the id.
    void scriptRecord(const std::string& id, nlohmann::json record, double afterMs = 0);
    void scriptFailure(const std::string& id, std::string text, int status, double afterMs = 0);
    void scriptNeverAnswer(const std::string& id);

    const std::vector<LoggedEvent>& loggedEvents() const { return events_; }
    const std::vector<std::string>& loggedErrors() const { return errors_; }

private:
    struct Script {
        enum class Kind { Record, Failure, Never } kind;
        nlohmann::json record;
        std::string text;
        int status = 0;
        double afterMs = 0;
    };

    void append(nlohmann::json line);

    bool initialized_ = false;
    std::string gameId_;
    std::string version_;
    std::vector<LoggedEvent> events_;
    std::vector<std::string> errors_;
    std::map<std::string, Script, std::less<>> scripts_;
};

}  // namespace platform
