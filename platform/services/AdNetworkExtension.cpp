/*
 * Simulates four ad networks with one class and one shared object per network, made on first use.
 * Loading and showing move through the loading_, ready_ and showing_ flags, with delayed tasks on
 * the main queue making the later changes and sending the events. A network has to be scripted
 * first and then initialised before load or show has an effect.
 */
#include "platform/services/AdNetworkExtension.h"

#include <algorithm>
#include <array>

#include "platform/runtime/Clock.h"
#include "platform/runtime/ErrorHub.h"

namespace platform {

namespace {
// In the order of the AdNetwork enum, whose values index both this table and the slots: "vungle"
// is found at 1, which is AdNetwork::Vungle.
constexpr std::array<const char*, 4> kNames = {"admob", "vungle", "adcolony", "chartboost"};

std::array<std::shared_ptr<AdNetworkExtension>, 4>& slots() {
    static std::array<std::shared_ptr<AdNetworkExtension>, 4> extensions;
    return extensions;
}
}  // namespace

AdNetworkExtension& AdNetworkExtension::instance(AdNetwork network) {
    auto& slot = slots()[static_cast<std::size_t>(network)];
    // Must be made as a shared_ptr, because later() relies on weak_from_this().
    if (!slot) slot = std::make_shared<AdNetworkExtension>(Token{}, network);
    return *slot;
}

AdNetworkExtension* AdNetworkExtension::byName(std::string_view name) {
    for (std::size_t i = 0; i < kNames.size(); ++i) {
        if (name == kNames[i]) return &instance(static_cast<AdNetwork>(i));
    }
    return nullptr;
}

void AdNetworkExtension::resetForTests() {
    // Each object that nothing else holds is destroyed here and cancels its waiting tasks.
    // References taken from instance() earlier must not be used afterwards; the next instance()
    // call makes a fresh, unscripted object.
    for (auto& slot : slots()) slot.reset();
}

AdNetworkExtension::AdNetworkExtension(Token, AdNetwork network)
    : network_(network), name_(kNames[static_cast<std::size_t>(network)]) {}

AdNetworkExtension::~AdNetworkExtension() {
    for (auto id : pending_) TaskQueue::main().cancel(id);
}

bool AdNetworkExtension::init(const std::vector<std::string>& /*ids*/) {
    // Support is read at this moment, so a script set after init needs another init to take
    // effect.
    initialized_ = supported_;
    return initialized_;
}

void AdNetworkExtension::load() {
    ++loadRequests_;
    // A load while an ad is already ready does start, and its result replaces ready_: a scripted
    // failure then takes the ready ad away.
    if (!initialized_ || loading_) return;
    loading_ = true;
    later(script_.loadAfterMs, [](AdNetworkExtension& self) {
        self.loading_ = false;
        self.ready_ = self.script_.loadSucceeds;
        if (self.ready_) {
            self.send(ad_event::kLoaded);
        } else {
            self.send(ad_event::kFailed, "no fill");
        }
    });
}

bool AdNetworkExtension::show() {
    ++showRequests_;
    // An ad loaded during a show stays ready, but it cannot be shown until the current one is
    // dismissed.
    if (!initialized_ || !ready_ || showing_) return false;
    ready_ = false;
    showing_ = true;
    later(0, [](AdNetworkExtension& self) {
        self.send(ad_event::kShown);
        self.later(self.script_.showMs, [](AdNetworkExtension& s) {
            // Cleared before the events go out, so a listener of either one can show the next
            // ready ad at once.
            s.showing_ = false;
            if (s.script_.completes) s.send(ad_event::kCompleted);
            s.send(ad_event::kDismissed);
        });
    });
    return true;
}

void AdNetworkExtension::scriptForTests(const Script& script) {
    supported_ = true;
    script_ = script;
}

void AdNetworkExtension::later(double delayMs, std::function<void(AdNetworkExtension&)> fn) {
    // The id is known only after posting; the task finds and drops it when it runs.
    auto id = std::make_shared<TaskQueue::TaskId>(0);
    std::weak_ptr<AdNetworkExtension> weak = weak_from_this();
    *id = TaskQueue::main().postAt(Clocks::monotonic().nowMs() + delayMs,
                                   [weak, id, fn = std::move(fn)] {
                                       auto self = weak.lock();
                                       if (!self) return;
                                       // Taken off the list first, as fn may post a further step.
                                       std::erase(self->pending_, *id);
                                       fn(*self);
                                   });
    pending_.push_back(*id);
}

void AdNetworkExtension::send(const char* type, std::string data) {
    // The guard sits around each single report rather than the whole task, so the flag changes in
    // the tasks above stay outside it.
    ErrorHub::instance().guard(std::string("ad network ") + name_, [&] {
        if (data.empty()) {
            dispatchEventWith(type);
        } else {
            dispatchEventWith(type, false, std::move(data));
        }
    });
}

}  // namespace platform
