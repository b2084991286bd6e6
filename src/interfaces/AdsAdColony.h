#pragma once

#include <memory>
#include <string>

#include "interfaces/AdsBase.h"
#include "platform/runtime/Singleton.h"

namespace platform {
class AdColony;
class Event;
}  // namespace platform

// The provider of the AdColony network (bit 16): videos of one zone, whose availability and
// plays the network reports as "status" texts ("AdStarted", "AdFinished|<true>",
// "AdAvailabilityChange|<true>|<note>").
class AdsAdColony final : public AdsBase {
public:
    static constexpr const char* VERSION = "1.0";

    explicit AdsAdColony(platform::Singleton<AdsAdColony>::Token) {}
    ~AdsAdColony() override;
    static AdsAdColony& instance();

    void dispose() override;

protected:
    void apiInit(const nlohmann::json& ads_obj) override;
    void apiAddEventListeners() override;
    void apiRemoveEventListeners() override;
    bool apiIsInterstitialReady() override;
    void apiShowInterstitial() override;

private:
    void statusCb(platform::Event& event);
    // text with every id of this provider masked.
    std::string withoutIds(std::string text) const;

    std::shared_ptr<platform::AdColony> _adColony;
    std::string _appId_str;
    std::string _zone_str;
};
