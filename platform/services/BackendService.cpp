/*
 * Stands in for a game backend using local files and the main task queue. Events and errors are
 * kept in memory and then appended, one JSON object per line, to a log file. A record request is
 * answered from a script if its id has one, otherwise from a file in the storage folder. Both
 * paths post their answer instead of calling back directly, so a caller never gets it inside
 * loadRecord.
 */
#include "platform/services/BackendService.h"

#include <cstdio>

#include "platform/runtime/Clock.h"
#include "platform/runtime/FileStore.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/SafeName.h"
#include "platform/runtime/TaskQueue.h"

namespace platform {

namespace {
constexpr const char* kLogFile = "backend_log.jsonl";

// Texts from content may hold broken UTF-8; they are written with replacement characters
// rather than failing the log.
std::string dumpLine(const nlohmann::json& line) {
    // An indent of -1 puts the whole object on one line and line breaks inside strings are
    // escaped, which keeps the log at one entry per line.
    return line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}
}  // namespace

BackendService& BackendService::instance() {
    return Singleton<BackendService>::instance();
}

void BackendService::init(const std::string& gameId, const std::string& /*gameKey*/,
                          const std::string& version) {
    gameId_ = gameId;
    version_ = version;
    initialized_ = true;
    logLine("backend: init " + gameId_ + " " + version_);
}

void BackendService::logEvent(const std::string& name, const nlohmann::json& properties) {
    events_.push_back(LoggedEvent{name, properties});
    // A list of pairs with string keys becomes a JSON object, which append() needs to add its
    // "time" key.
    append({{"type", "event"}, {"name", name}, {"properties", properties}});
}

void BackendService::logError(const std::string& text) {
    errors_.push_back(text);
    append({{"type", "error"}, {"message", text}});
}

void BackendService::append(nlohmann::json line) {
    const auto& store = FileStore::instance();
    // Without a storage folder the entry stays in memory only.
    if (store.storageDir().empty()) return;
    line["time"] = Clocks::wall().nowMs();
    const std::string path = store.storagePath(kLogFile);
    std::string text = dumpLine(line) + "\n";
    // The file is opened and closed for each entry, so no handle is held between calls.
    std::FILE* file = std::fopen(path.c_str(), "ab");
    bool ok = file && std::fwrite(text.data(), 1, text.size(), file) == text.size();
    // Buffered data may reach the disk only on closing, so a failed close counts as a failed
    // write.
    if (file && std::fclose(file) != 0) ok = false;
    // Reported with logLine, because logError would call append() again and repeat the failure
    // without end.
    if (!ok) logLine("backend: cannot append to " + path);
}

void BackendService::loadRecord(const std::string& id, LoadedFn onLoaded, FailedFn onFailed) {
    auto& queue = TaskQueue::main();
    // The wrappers let a caller pass an empty callback for an outcome it does not care about.
    auto loaded = [onLoaded = std::move(onLoaded)](const nlohmann::json& record) {
        if (onLoaded) onLoaded(record);
    };
    auto failed = [onFailed = std::move(onFailed)](const std::string& text, int status) {
        if (onFailed) onFailed(text, status);
    };

    // Scripts are looked up before the name check, so a scripted id need not be a valid file name.
    if (auto it = scripts_.find(id); it != scripts_.end()) {
        const Script& s = it->second;
        double due = Clocks::monotonic().nowMs() + s.afterMs;
        switch (s.kind) {
            case Script::Kind::Record:
                // The task holds its own copy of the record; replacing the script later does not
                // alter an answer already under way.
                queue.postAt(due, [loaded, record = s.record] { loaded(record); });
                break;
            case Script::Kind::Failure:
                queue.postAt(due,
                             [failed, text = s.text, status = s.status] { failed(text, status); });
                break;
            case Script::Kind::Never:
                break;
        }
        return;
    }

    // The id becomes part of a path, so it is checked before the path is built: "hero" leads to
    // records/hero.json.
    if (!isSafeRelativeName(id)) {
        logLine("backend: refused a record id that is no safe name");
        queue.post([failed] { failed("record not found", 0); });
        return;
    }
    const std::string path = FileStore::instance().storagePath("records/" + id + ".json");
    const bool hasStorage = !FileStore::instance().storageDir().empty();
    // The path and storage state are fixed at the call, but the file is read when the task runs,
    // so a record written in between is found.
    queue.post([loaded, failed, path, hasStorage] {
        auto text = hasStorage ? FileStore::readFile(path) : std::nullopt;
        if (!text) {
            failed("record not found", 0);
            return;
        }
        // With exceptions turned off, broken JSON gives a discarded value instead of throwing out
        // of the task.
        auto record = nlohmann::json::parse(*text, nullptr, false);
        if (record.is_discarded()) {
            failed("record not readable", 0);
            return;
        }
        loaded(record);
    });
}

void BackendService::scriptRecord(const std::string& id, nlohmann::json record, double afterMs) {
    scripts_[id] = Script{Script::Kind::Record, std::move(record), "", 0, afterMs};
}

void BackendService::scriptFailure(const std::string& id, std::string text, int status,
                                   double afterMs) {
    scripts_[id] = Script{Script::Kind::Failure, nullptr, std::move(text), status, afterMs};
}

void BackendService::scriptNeverAnswer(const std::string& id) {
    scripts_[id] = Script{Script::Kind::Never, nullptr, "", 0, 0};
}

}  // namespace platform
