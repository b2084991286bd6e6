#pragma once

#include <memory>
#include <string>

#include "platform/runtime/Event.h"
#include "platform/runtime/Singleton.h"
#include "platform/services/AdExtension.h"

namespace platform {

// A report of the AdColony extension: a level (the network's own reports have "AdColony") and
// a code whose fields are separated by "|", such as "AdFinished|true" or
// "AdAvailabilityChange|false|no fill".
class AdColonyStatusEvent : public Event {
public:
    static constexpr const char* STATUS = "status";
    AdColonyStatusEvent(std::string level, std::string code)
        : Event(STATUS), level_(std::move(level)), code_(std::move(code)) {}
    const std::string& level() const { return level_; }
    const std::string& code() const { return code_; }

private:
    std::string level_;
    std::string code_;
};

// Stand-in of the AdColony extension: an object that configure sets up with a version, the app
// id and one zone, that caches videos of the zone on its own and reports through its adcContext
// as "status" events (AdColonyStatusEvent). Not supported by default: creating the object works,
// configure raises an error, isSupported answers false and no video is ever available.
class AdColony final : public AdExtension {
public:
    explicit AdColony(Singleton<AdColony>::Token);
    // Creates the extension object; there is one per process, so a second create gives it again.
    static std::shared_ptr<AdColony> create();
    // The object for tests to script and read (made when missing).
    static AdColony& device();

    void configure(const std::string& version, const std::string& appId, const std::string& zone);
    bool isSupported();
    bool isVideoAvailable(const std::string& zone);
    void showVideoAd(const std::string& zone);
    // Where the status reports are sent.
    EventDispatcher& adcContext() { return *context_; }

    // Sends a status report at once, whatever the state.
    void statusForTests(const std::string& level, const std::string& code);

private:
    void cache();
    void status(const std::string& code);

    std::shared_ptr<EventDispatcher> context_;
    std::string zone_;
    bool configured_ = false;
    bool available_ = false;
};

}  // namespace platform
