/*
 * Simulates an ad network whose shared instance holds at most one video: create starts the first
 * load, and a display uses the video up and queues the next load once its finish event is out.
 */
#include "platform/services/Vungle.h"

namespace platform {

Vungle& Vungle::device() {
    return Singleton<Vungle>::instance();
}

void Vungle::create(const std::vector<std::string>& appIds) {
    Vungle& self = device();
    self.record("create", appIds);
    self.checkSetUp("Vungle");
    // A repeated create is still recorded and checked, but must not start a second load.
    if (self.created_) return;
    self.created_ = true;
    self.cache();
}

Vungle* Vungle::vungle() {
    Vungle* s = Singleton<Vungle>::find();
    return s && s->created_ ? s : nullptr;
}

void Vungle::cache() {
    later(currentScript().loadAfterMs, [this] { available_ = currentScript().loadSucceeds; });
}

bool Vungle::isAdAvailable() {
    record("isAdAvailable");
    return available_;
}

void Vungle::displayAd(bool showClose, int orientation) {
    record("displayAd", {text(showClose), std::to_string(orientation)});
    if (!available_) return;
    // Cleared before anything is scheduled, so a second displayAd during the show is only
    // recorded.
    available_ = false;
    later(0, [this] {
        dispatchEventWith(AD_STARTED);
        later(currentScript().showMs, [this] {
            if (currentScript().completes) dispatchEventWith(AD_VIEWED);
            dispatchEventWith(AD_FINISHED);
            cache();
        });
    });
}

void Vungle::reportForTests(const std::string& type) {
    dispatchEventWith(type);
}

}  // namespace platform
