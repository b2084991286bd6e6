/*
 * Simulates interstitial ads as three flags: set up, loading and ready. A load ends in a delayed
 * task that sets ready_ and reports the result; showing uses the ad up and reports its start and
 * end from two chained tasks. Without a script init leaves initialized_ false, which stops both
 * loads and shows.
 */
#include "platform/services/AdMob.h"

#include <stdexcept>

namespace platform {

AdMob& AdMob::instance() {
    return Singleton<AdMob>::instance();
}

void AdMob::init(const std::string& publisherIdAndroid, const std::string& publisherIdIos) {
    record("init", {publisherIdAndroid, publisherIdIos});
    // checkSetUp also throws when there is no script, so it is called only for a forced failure;
    // an unscripted init must return quietly.
    if (failsSetUp()) checkSetUp("AdMob");
    initialized_ = isScripted();
}

bool AdMob::isSupported() {
    record("isSupported");
    return isScripted();
}

void AdMob::loadInterstitial(const std::string& adUnitIdAndroid, bool showImmediately,
                             const std::string& adUnitIdIos) {
    record("loadInterstitial", {adUnitIdAndroid, text(showImmediately), adUnitIdIos});
    // One load runs at a time; a call during it is dropped, together with its showImmediately.
    if (!initialized_ || loading_) return;
    loading_ = true;
    later(currentScript().loadAfterMs, [this, showImmediately] {
        loading_ = false;
        ready_ = currentScript().loadSucceeds;
        send(ready_ ? RECEIVED_AD : FAILED_TO_RECEIVE_AD);
        // ready_ is read again after the report, because a listener may already have shown the ad
        // from within it.
        if (ready_ && showImmediately) show();
    });
}

bool AdMob::isInterstitialReady() {
    record("isInterstitialReady");
    return ready_;
}

void AdMob::showPendingInterstitial() {
    record("showPendingInterstitial");
    if (initialized_ && ready_) show();
}

void AdMob::show() {
    ready_ = false;
    later(0, [this] {
        send(SCREEN_PRESENTED);
        later(currentScript().showMs, [this] { send(SCREEN_DISMISSED); });
    });
}

std::vector<std::string> AdMob::getCurrentTestDeviceIDs() {
    record("getCurrentTestDeviceIDs");
    return {"this-device"};
}

void AdMob::enableTestDeviceIDs(const std::vector<std::string>& ids) {
    record("enableTestDeviceIDs", ids);
}

void AdMob::reportForTests(const std::string& type) {
    dispatchEventWith(type);
}

void AdMob::send(const char* type) {
    dispatchEventWith(type);
}

}  // namespace platform
