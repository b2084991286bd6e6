#pragma once

#include <memory>
#include <string>

#include "interfaces/AdsBase.h"
#include "platform/runtime/Singleton.h"

namespace platform {
class AdExtension;
}

// The provider of the AdMob network (bits 4 and 64): interstitials by unit id, loaded to wait
// until they are shown. A closed interstitial counts as viewed; there is no dismissal.
class AdsAdMob final : public AdsBase {
public:
    explicit AdsAdMob(platform::Singleton<AdsAdMob>::Token) {}
    ~AdsAdMob() override;
    static AdsAdMob& instance();

    void dispose() override;
    void enableTestMode() override;

protected:
    void apiInit(const nlohmann::json& ads_obj) override;
    void apiAddEventListeners() override;
    void apiRemoveEventListeners() override;
    bool apiIsInterstitialReady() override;
    void apiLoadInterstitial() override;
    void apiShowInterstitial() override;

private:
    void reportCb(int tag);

    // The extension listened to; may be gone first when the program ends.
    std::weak_ptr<platform::AdExtension> admob_;
    std::string _publisherIdAndroid_str;
    std::string _publisherIdIos_str;
    std::string _adUnitIdAndroid_str;
    std::string _adUnitIdIos_str;
};
