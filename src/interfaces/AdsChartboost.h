#pragma once

#include <memory>
#include <string>

#include "interfaces/AdsBase.h"
#include "platform/runtime/Singleton.h"

namespace platform {
class Chartboost;
}

// The provider of the Chartboost network (bit 32): rewarded videos of one location, reported
// to seven delegate functions. A completed or clicked video counts as viewed, its closing as
// dismissed.
class AdsChartboost final : public AdsBase {
public:
    explicit AdsChartboost(platform::Singleton<AdsChartboost>::Token) {}
    static AdsChartboost& instance();

    void dispose() override;

protected:
    void apiInit(const nlohmann::json& ads_obj) override;
    void apiAddEventListeners() override;
    bool apiIsInterstitialReady() override;
    void apiLoadInterstitial() override;
    void apiShowInterstitial() override;

private:
    bool isUsable() const { return _isSupported && _isInitialized && _chartboost; }

    platform::Chartboost* _chartboost = nullptr;
    std::string _appId_str;
    std::string _appSignature_str;
    std::string _location_str;
    // The delegates stay registered with the network; they do nothing once this is gone.
    std::shared_ptr<AdsChartboost*> self_ = std::make_shared<AdsChartboost*>(this);
};
