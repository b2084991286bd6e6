#pragma once

#include <memory>
#include <string>

#include "interfaces/AdsBase.h"
#include "platform/runtime/Singleton.h"

namespace platform {
class AdExtension;
}

// The provider of the Vungle network (bit 8): videos that the network caches on its own, so a
// load only waits for availability (the poll and its time-out end it); no load is reported.
class AdsVungle final : public AdsBase {
public:
    explicit AdsVungle(platform::Singleton<AdsVungle>::Token) {}
    ~AdsVungle() override;
    static AdsVungle& instance();

    void dispose() override;

protected:
    void apiInit(const nlohmann::json& ads_obj) override;
    void apiAddEventListeners() override;
    void apiRemoveEventListeners() override;
    bool apiIsInterstitialReady() override;
    void apiShowInterstitial() override;

private:
    bool isUsable() const { return _isSupported && _isInitialized; }

    // The extension listened to; may be gone first when the program ends.
    std::weak_ptr<platform::AdExtension> vungle_;
    std::string _appIdIos_str;
    std::string _appIdAndroid_str;
};
