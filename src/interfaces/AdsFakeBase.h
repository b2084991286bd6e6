#pragma once

#include <memory>

#include "interfaces/AdsBase.h"

class AdsFakeAPI;

// A provider over its own on-screen test network (AdsFakeAPI): every load ends with the outcome
// this provider fixes, and the ad is the network's panel in this provider's look. Sets no name
// of its own, so it reports "adsbase".
class AdsFakeBase : public AdsBase {
public:
    ~AdsFakeBase() override;
    void dispose() override;

    // The test network, from the set-up on; null before and after dispose.
    AdsFakeAPI* adsFakeAPI() const { return _adsFakeAPI.get(); }

protected:
    // adType: the panel's look (1 or 2); loadsFail: the outcome of every load.
    AdsFakeBase(int adType, bool loadsFail) : adType_(adType), loadsFail_(loadsFail) {}

    void apiInit(const nlohmann::json& ads_obj) override;
    void apiAddEventListeners() override;
    void apiRemoveEventListeners() override;
    bool apiIsInterstitialReady() override;
    void apiLoadInterstitial() override;
    void apiShowInterstitial() override;

private:
    std::shared_ptr<AdsFakeAPI> _adsFakeAPI;
    int adType_;
    bool loadsFail_;
};
