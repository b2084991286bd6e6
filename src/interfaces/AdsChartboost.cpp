/*
 * Ties the shared ad flow to Chartboost's rewarded videos. apiInit reads the settings and starts
 * the extension, apiAddEventListeners then routes its delegates to the base's handlers, and the
 * remaining hooks ask it about one location. The extension is borrowed, not owned; its pointer is
 * null before set-up and after dispose, and hooks and delegates test it before use.
 */
#include "interfaces/AdsChartboost.h"

#include <exception>
#include <memory>

#include "platform/services/Chartboost.h"

AdsChartboost& AdsChartboost::instance() {
    return platform::Singleton<AdsChartboost>::instance();
}

void AdsChartboost::apiInit(const nlohmann::json& ads_obj) {
    // Set first, because takeSection finds the section by this name.
    _providerName_str = "chartboost";
    if (!takeSection(ads_obj, {{"appId", &_appId_str},
                               {"appSignature", &_appSignature_str},
                               {"location", &_location_str}})) {
        return;
    }
    try {
        _chartboost = &platform::Chartboost::getInstance();
        // If this throws, the pointer stays set, but setUpFailed clears the flags and isUsable
        // then refuses.
        _chartboost->startWith(_appId_str, _appSignature_str);
    } catch (const std::exception&) {
        setUpFailed("could not create Chartboost extension");
    }
}

void AdsChartboost::apiAddEventListeners() {
    if (!isUsable()) return;
    std::weak_ptr<AdsChartboost*> weak = self_;
    // Runs handler on this provider while it exists and has not been disposed (the extension
    // keeps its delegates for good); answers `answer`.
    auto to = [weak](void (AdsChartboost::*handler)(), bool answer) {
        return [weak, handler, answer](const platform::ChartboostDelegateArgs&) {
            if (auto self = weak.lock(); self && handler && (*self)->_chartboost) {
                ((*self)->*handler)();
            }
            return answer;
        };
    };
    _chartboost->addDelegateEvent("didCacheRewardedVideo", to(&AdsChartboost::adReceivedCb, false));
    _chartboost->addDelegateEvent("didFailToLoadRewardedVideo",
                                  to(&AdsChartboost::adReceivedFailedCb, false));
    // This delegate only answers a question: the null handler is skipped and true lets the video
    // appear.
    _chartboost->addDelegateEvent("shouldDisplayRewardedVideo", to(nullptr, true));
    _chartboost->addDelegateEvent("didDisplayRewardedVideo",
                                  to(&AdsChartboost::adDisplayedCb, true));
    _chartboost->addDelegateEvent("didCloseRewardedVideo",
                                  to(&AdsChartboost::adDismissedCb, false));
    // No handler filters repeats: a video reported as clicked, completed and then closed sends
    // AD_VIEWED twice and AD_DISMISSED once.
    _chartboost->addDelegateEvent("didClickRewardedVideo", to(&AdsChartboost::adViewedCb, false));
    _chartboost->addDelegateEvent("didCompleteRewardedVideo",
                                  to(&AdsChartboost::adViewedCb, false));
}

bool AdsChartboost::apiIsInterstitialReady() {
    return _isSupported && _chartboost && _chartboost->hasRewardedVideo(_location_str);
}

void AdsChartboost::apiLoadInterstitial() {
    if (isUsable()) _chartboost->cacheRewardedVideo(_location_str);
}

void AdsChartboost::apiShowInterstitial() {
    if (isUsable()) _chartboost->showRewardedVideo(_location_str);
}

void AdsChartboost::dispose() {
    AdsBase::dispose();
    // The delegates are still registered at this point; the null pointer is what silences them
    // while the object lives on.
    _chartboost = nullptr;
    _appId_str.clear();
    _appSignature_str.clear();
    _location_str.clear();
}
