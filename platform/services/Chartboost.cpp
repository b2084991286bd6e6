/*
 * Simulates rewarded videos, tracked separately for each location by the maps caching_ and
 * cached_. Results reach the game through named delegates, which call() looks up at the moment of
 * each report. After startWith, a cache request fills a location, and a show empties it once the
 * delegate has agreed.
 */
#include "platform/services/Chartboost.h"

namespace platform {

namespace {
constexpr int REWARD = 10;
}  // namespace

Chartboost& Chartboost::getInstance() {
    Chartboost& s = Singleton<Chartboost>::instance();
    s.record("getInstance");
    return s;
}

void Chartboost::startWith(const std::string& appId, const std::string& appSignature) {
    record("startWith", {appId, appSignature});
    // Throws when set-up is not possible, leaving started_ false so that cache requests are only
    // recorded.
    checkSetUp("Chartboost");
    started_ = true;
}

void Chartboost::addDelegateEvent(const std::string& name, Delegate fn) {
    record("addDelegateEvent", {name});
    delegates_[name] = std::move(fn);
}

void Chartboost::cacheRewardedVideo(const std::string& location) {
    record("cacheRewardedVideo", {location});
    // Indexing adds a missing location as false, so a new one needs no set-up. One load runs per
    // location, while different locations load side by side.
    if (!started_ || caching_[location]) return;
    caching_[location] = true;
    later(currentScript().loadAfterMs, [this, location] {
        caching_[location] = false;
        cached_[location] = currentScript().loadSucceeds;
        if (cached_[location]) {
            call("didCacheRewardedVideo", {location});
        } else {
            call("didFailToLoadRewardedVideo", {location, CBLoadError::NoAdFound});
        }
    });
}

bool Chartboost::hasRewardedVideo(const std::string& location) {
    record("hasRewardedVideo", {location});
    return cached_[location];
}

void Chartboost::showRewardedVideo(const std::string& location) {
    record("showRewardedVideo", {location});
    if (!cached_[location]) return;
    later(0, [this, location] {
        // A missing delegate counts as consent. An answer of false ends the show here with cached_
        // still true, so the video can be offered again.
        if (!call("shouldDisplayRewardedVideo", {location}).value_or(true)) return;
        cached_[location] = false;
        call("didDisplayRewardedVideo", {location});
        later(currentScript().showMs, [this, location] {
            if (currentScript().completes) {
                // Sent only for a video watched to the end; didCloseRewardedVideo follows in
                // either case.
                call("didCompleteRewardedVideo", {location, CBLoadError::Internal, REWARD});
            }
            call("didCloseRewardedVideo", {location});
        });
    });
}

std::optional<bool> Chartboost::delegateForTests(const std::string& name,
                                                 const ChartboostDelegateArgs& args) {
    return call(name, args);
}

std::optional<bool> Chartboost::call(const std::string& name, const ChartboostDelegateArgs& args) {
    auto it = delegates_.find(name);
    // The empty result tells "no delegate" apart from a delegate that answered false.
    if (it == delegates_.end()) return std::nullopt;
    Delegate fn = it->second;  // the delegate may replace itself
    return fn(args);
}

}  // namespace platform
