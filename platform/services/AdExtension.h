#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/runtime/EventDispatcher.h"
#include "platform/runtime/TaskQueue.h"

namespace platform {

// What the stand-ins of the advertising networks' native extensions share. None of the networks
// exists on this machine: by default a network is not supported, its set-up raises an error (as
// a native extension does on a platform it does not serve) and nothing is ever loaded. A test
// switches a network to a simulated one with script(): it then loads and shows as the network
// would, with its reports on later loop passes. Every call is recorded with its arguments, in
// memory only; nothing here logs an argument.
class AdExtension : public EventDispatcher, public std::enable_shared_from_this<AdExtension> {
public:
    struct Call {
        std::string name;
        std::vector<std::string> args;
        bool operator==(const Call&) const = default;
    };
    // A simulated network: how a load ends, after how long, and how long an ad stays on screen.
    struct Script {
        bool loadSucceeds = true;
        double loadAfterMs = 0;
        double showMs = 0;
        bool completes = true;  // watched to the end
    };

    ~AdExtension() override;

    // Every call made so far, oldest first.
    const std::vector<Call>& calls() const { return calls_; }
    std::vector<std::string> callNames() const;
    void clearCalls() { calls_.clear(); }

    bool isScripted() const { return scripted_; }
    // Makes the network supported, with this behaviour.
    void script(const Script& script);
    // Makes the set-up raise an error, simulated or not.
    void failSetUp(bool fail = true) { setUpFails_ = fail; }
    bool failsSetUp() const { return setUpFails_; }

protected:
    AdExtension() = default;

    void record(std::string name, std::vector<std::string> args = {});
    // Raises the error of a set-up on a device that the network does not serve.
    void checkSetUp(const char* network) const;
    // Runs fn after delayMs on the main task queue, while this extension exists, guarded by the
    // error hub.
    void later(double delayMs, std::function<void()> fn);
    std::shared_ptr<void> keepAlive() override { return weak_from_this().lock(); }
    static std::string text(bool value) { return value ? "true" : "false"; }

    const Script& currentScript() const { return script_; }

private:
    std::vector<Call> calls_;
    std::vector<TaskQueue::TaskId> pending_;
    Script script_;
    bool scripted_ = false;
    bool setUpFails_ = false;
};

}  // namespace platform
