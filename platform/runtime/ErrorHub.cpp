/*
 * Catches exceptions at a boundary, logs them and passes the message to subscribers. guard() feeds
 * report(), whose flag stops nested reports after the log line.
 */
#include "platform/runtime/ErrorHub.h"

#include <exception>

#include "platform/runtime/Log.h"

namespace platform {

ErrorHub& ErrorHub::instance() {
    return Singleton<ErrorHub>::instance();
}

int ErrorHub::subscribe(Subscriber subscriber) {
    subscribers_.emplace_back(nextId_, std::move(subscriber));
    // Ids count up and are not reused, so an old id cannot remove a newer subscriber.
    return nextId_++;
}

void ErrorHub::unsubscribe(int id) {
    std::erase_if(subscribers_, [id](const auto& s) { return s.first == id; });
}

void ErrorHub::report(std::string_view where, const std::string& message) {
    logLine("uncaught error: " + std::string(where) + ": " + message);
    if (reporting_) return;  // a subscriber that fails must not loop back into the hub
    reporting_ = true;
    // Iterating over a copy lets subscribers add or remove entries meanwhile; one removed during
    // the loop still gets this message.
    auto copy = subscribers_;
    for (auto& [id, fn] : copy) {
        try {
            fn(message);
        } catch (...) {
            logLine("uncaught error: a subscriber of the error hub threw");
        }
    }
    reporting_ = false;
}

bool ErrorHub::guard(std::string_view where, const std::function<void()>& fn) {
    try {
        fn();
        return true;
    } catch (const std::exception& e) {
        report(where, e.what());
    } catch (...) {
        report(where, "unknown error");
    }
    return false;
}

}  // namespace platform
