#pragma once

#include <nlohmann/json.hpp>
#include <string>

#include "platform/runtime/EventDispatcher.h"

// An advertising provider: set up with the "ads" object of the configuration, it loads one
// interstitial (a full-screen ad or video) at a time, reports readiness, shows it and sends the
// AdsEvent events. Banners exist in the interface and do nothing.
class IAds : public platform::EventDispatcher {
public:
    virtual void dispose() = 0;
    // ads_obj: the whole "ads" object; each provider takes its own section from it.
    virtual void init(const nlohmann::json& ads_obj) = 0;
    virtual bool isSupported() const = 0;
    virtual bool isInitialized() const = 0;
    // Empty before init.
    virtual const std::string& providerName() const = 0;
    virtual void enableTestMode() = 0;
    // timeoutSec: seconds, counted in ticks of a one-second poll; 0 or less for none.
    virtual void loadInterstitial(double timeoutSec = 0) = 0;
    virtual bool isInterstitialReady() const = 0;
    virtual void showInterstitial() = 0;
    virtual void hideInterstitial() = 0;
    virtual void loadBanner() = 0;
    virtual bool isBannerReady() const = 0;
    virtual void showBanner() = 0;
    virtual void hideBanner() = 0;
};
