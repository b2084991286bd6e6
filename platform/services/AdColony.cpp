/*
 * Simulates a video ad network in memory: the first configure starts a load, and the end of each
 * show starts the next one. The cached video is a single flag, available_, that showing uses up.
 * Each step that takes time goes through later(), so its report arrives on a later loop pass.
 * Reports are dispatched on context_, not on the extension itself.
 */
#include "platform/services/AdColony.h"

namespace platform {

namespace {
constexpr const char* LEVEL = "AdColony";
}  // namespace

AdColony::AdColony(Singleton<AdColony>::Token) : context_(std::make_shared<EventDispatcher>()) {}

std::shared_ptr<AdColony> AdColony::create() {
    device().record("create");
    return Singleton<AdColony>::shared();
}

AdColony& AdColony::device() {
    return Singleton<AdColony>::instance();
}

void AdColony::configure(const std::string& version, const std::string& appId,
                         const std::string& zone) {
    record("configure", {version, appId, zone});
    // Throws before zone_ or configured_ changes, so a failed set-up can be tried again.
    checkSetUp("AdColony");
    zone_ = zone;
    // A repeated call changes the zone but starts no second load; a video already cached then
    // answers to the new zone.
    if (configured_) return;
    configured_ = true;
    cache();
}

bool AdColony::isSupported() {
    record("isSupported");
    return isScripted();
}

void AdColony::cache() {
    later(currentScript().loadAfterMs, [this] {
        available_ = currentScript().loadSucceeds;
        status(available_ ? "AdAvailabilityChange|true|ready"
                          : "AdAvailabilityChange|false|no fill");
    });
}

bool AdColony::isVideoAvailable(const std::string& zone) {
    record("isVideoAvailable", {zone});
    return available_ && zone == zone_;
}

void AdColony::showVideoAd(const std::string& zone) {
    record("showVideoAd", {zone});
    if (!available_ || zone != zone_) return;
    // Cleared before the show is posted, so a second call in the same pass stops at the check
    // above.
    available_ = false;
    later(0, [this] {
        status("AdStarted");
        later(currentScript().showMs, [this] {
            status(currentScript().completes ? "AdFinished|true" : "AdFinished|false");
            cache();
        });
    });
}

void AdColony::statusForTests(const std::string& level, const std::string& code) {
    AdColonyStatusEvent event(level, code);
    context_->dispatchEvent(event);
}

void AdColony::status(const std::string& code) {
    statusForTests(LEVEL, code);
}

}  // namespace platform
