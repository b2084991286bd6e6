#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/runtime/Singleton.h"

namespace platform {

// The one place that uncaught errors go: every boundary (frame, task, touch, timer, command)
// catches what escapes, logs it and reports it here. Subscribers see the message; the game
// forwards it to the backend's error log. Reporting never throws.
class ErrorHub {
public:
    using Subscriber = std::function<void(const std::string& message)>;

    explicit ErrorHub(Singleton<ErrorHub>::Token) {}
    static ErrorHub& instance();

    // Returns an id for unsubscribe.
    int subscribe(Subscriber subscriber);
    void unsubscribe(int id);

    // Logs "uncaught error: <where>: <message>" and tells every subscriber the message.
    void report(std::string_view where, const std::string& message);

    // Runs fn; anything it throws is reported with `where` and swallowed. Returns false then.
    bool guard(std::string_view where, const std::function<void()>& fn);

private:
    std::vector<std::pair<int, Subscriber>> subscribers_;
    int nextId_ = 1;
    bool reporting_ = false;
};

}  // namespace platform
