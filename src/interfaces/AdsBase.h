#pragma once

#include <initializer_list>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <utility>

#include "interfaces/IAds.h"

namespace platform {
class Timer;
}

// The flow shared by every ad provider: the state flags, a one-second readiness poll with an
// optional time-out, and the dispatch of the five AdsEvent events. A network fills in the six
// "api" hooks and connects its reports to the five handlers; the base decides when a load goes
// to the network, when it has timed out and which event is sent. Every event is dispatched from
// inside the request, tick or report that causes it.
class AdsBase : public IAds {
public:
    AdsBase() = default;
    ~AdsBase() override;

    void dispose() override;
    void init(const nlohmann::json& ads_obj) override;
    bool isSupported() const override { return _isSupported; }
    bool isInitialized() const override { return _isInitialized; }
    const std::string& providerName() const override { return _providerName_str; }
    void enableTestMode() override {}
    void loadInterstitial(double timeoutSec = 0) override;
    bool isInterstitialReady() const override { return _isInterstitialReady; }
    void showInterstitial() override;
    void hideInterstitial() override { _isInterstitialDisplayed = false; }
    void loadBanner() override {}
    bool isBannerReady() const override { return false; }
    void showBanner() override {}
    void hideBanner() override {}

    bool isInterstitialLoading() const { return _isInterstitialLoading; }
    bool isInterstitialDisplayed() const { return _isInterstitialDisplayed; }

protected:
    // Takes the provider's own section, sets the network up, may set the name and the supported
    // flag; a failed set-up clears _isSupported and _isInitialized.
    virtual void apiInit(const nlohmann::json& ads_obj) { (void)ads_obj; }
    virtual void apiAddEventListeners() {}
    virtual void apiRemoveEventListeners() {}
    // Whether the network holds an ad that can be shown now.
    virtual bool apiIsInterstitialReady() { return true; }
    virtual void apiLoadInterstitial() {}
    virtual void apiShowInterstitial() {}

    // The network's reports. No guards: a report is passed on in any state.
    void adReceivedFailedCb();
    void adReceivedCb();
    void adDisplayedCb();
    void adDismissedCb();
    void adViewedCb();

    // Takes the provider's own section of the "ads" object (by its name) and copies the text
    // keys into the fields. A missing section or key is a failed set-up: one log line that names
    // the key, never a value, and false.
    bool takeSection(const nlohmann::json& ads_obj,
                     std::initializer_list<std::pair<const char*, std::string*>> keys);
    // Logs the line and marks the provider unsupported and not set up.
    void setUpFailed(const std::string& logLine);

    nlohmann::json _provider_obj;  // null until the set-up takes it
    std::string _providerName_str;
    bool _isSupported = false;
    bool _isInitialized = false;
    bool _isInterstitialReady = false;
    bool _isInterstitialLoading = false;
    bool _isInterstitialDisplayed = false;
    bool _isBannerReady = false;
    bool _isBannerLoading = false;
    bool _isBannerDisplayed = false;

private:
    void adReadyTickCb();
    void stopPoll();
    void dropPoll();
    void send(const char* type);

    std::shared_ptr<platform::Timer> _ready_timer;
    double _timeoutSec = 0;  // the time-out's deadline in ticks of the poll; 0: none
};
