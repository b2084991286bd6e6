/*
 * Keeps the call record and the delayed steps that the simulated ad networks are built on. A step
 * passes through later() to the main task queue and its id stays in pending_ until it runs;
 * destruction cancels those still waiting.
 */
#include "platform/services/AdExtension.h"

#include <algorithm>
#include <stdexcept>

#include "platform/runtime/Clock.h"
#include "platform/runtime/ErrorHub.h"

namespace platform {

AdExtension::~AdExtension() {
    for (auto id : pending_) TaskQueue::main().cancel(id);
}

std::vector<std::string> AdExtension::callNames() const {
    std::vector<std::string> names;
    for (const Call& call : calls_) names.push_back(call.name);
    return names;
}

void AdExtension::script(const Script& script) {
    scripted_ = true;
    script_ = script;
}

void AdExtension::record(std::string name, std::vector<std::string> args) {
    calls_.push_back({std::move(name), std::move(args)});
}

void AdExtension::checkSetUp(const char* network) const {
    // A forced failure wins over a script, and having no script is enough to throw.
    if (setUpFails_ || !scripted_) {
        throw std::runtime_error(std::string("the ") + network +
                                 " extension is not supported on this device");
    }
}

void AdExtension::later(double delayMs, std::function<void()> fn) {
    // The id is known only after posting; the task finds and drops it when it runs.
    auto id = std::make_shared<TaskQueue::TaskId>(0);
    // Needs the object to be owned by a shared_ptr; otherwise weak stays empty and fn is never
    // run.
    std::weak_ptr<AdExtension> weak = weak_from_this();
    *id = TaskQueue::main().postAt(Clocks::monotonic().nowMs() + delayMs,
                                   [weak, id, fn = std::move(fn)] {
                                       auto self = weak.lock();
                                       if (!self) return;
                                       // Dropped before fn runs, since fn may itself call later()
                                       // and add to pending_.
                                       std::erase(self->pending_, *id);
                                       ErrorHub::instance().guard("ad network", fn);
                                   });
    pending_.push_back(*id);
}

}  // namespace platform
