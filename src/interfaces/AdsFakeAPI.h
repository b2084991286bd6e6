#pragma once

#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "platform/runtime/EventDispatcher.h"

namespace platform {
class NativeObject;
class NativeTextBox;
class Timer;
}  // namespace platform

// A small imitation of an ad network, drawn on the native overlay: a load ends after 3 seconds
// with the outcome set beforehand, and the ad is a framed panel that slides up from below the
// screen, counts down 5 seconds and is dismissed by a click on it. Sizes are in screen pixels.
// Not a singleton: each test provider makes its own (with std::make_shared, so that it lives
// through its own reports). Sends the AdsEvent types.
class AdsFakeAPI : public platform::EventDispatcher,
                   public std::enable_shared_from_this<AdsFakeAPI> {
public:
    static constexpr double DELAY_TIME_SEC = 3;
    static constexpr int AD_FINISH_TIME_SEC = 5;
    static constexpr int SLIDE_FRAMES = 30;

    AdsFakeAPI() = default;
    ~AdsFakeAPI() override;
    AdsFakeAPI(const AdsFakeAPI&) = delete;
    AdsFakeAPI& operator=(const AdsFakeAPI&) = delete;

    // Builds the panel below the screen as the topmost native child; ads_obj is not read.
    void init(const nlohmann::json& ads_obj);
    bool isSupported() const { return true; }
    void enableTestMode() {}
    void loadBanner() {}
    void showBanner() {}
    // Starts the 3-second delay unless it runs already; its end sends the latest outcome.
    void loadInterstitial();
    // Slides the panel in and starts the count-down, when an ad is ready.
    void showInterstitial();
    // Listeners and timers off, and the panel off the native overlay, wherever it stood.
    void dispose();

    bool isInterstitialReady() const { return _isInterstitialReady; }
    void setInterstitialReady(bool ready) { _isInterstitialReady = ready; }
    bool isBannerReady() const { return _isBannerReady; }
    void setBannerReady(bool ready) { _isBannerReady = ready; }
    // The outcome of the next load's delay.
    void setAdReceivedFailed(bool failed) { _isAdReceivedFailed = failed; }
    // The panel's look: 1 white inside, black text; 2 black inside, white text.
    void setAdType(int type);

    const std::shared_ptr<platform::NativeObject>& panel() const { return _interstitial_sprt; }
    const std::shared_ptr<platform::NativeTextBox>& textBox() const { return _adTime_txt; }
    bool isLoading() const;
    static std::string adTimeText(int secondsLeft);

protected:
    // A listener may dispose the network's provider, and so the network, while it sends.
    std::shared_ptr<void> keepAlive() override { return weak_from_this().lock(); }

private:
    void drawLook();
    void writeText(int secondsLeft);
    void slideTo(double y);
    void hide();
    void delayCompleteCb();
    void showTickCb();
    void showCompleteCb();
    void clickCb();
    void sendOutcome(bool ready);

    bool _isInterstitialReady = false;
    bool _isBannerReady = false;
    bool _isAdReceivedFailed = false;
    int _adType = 1;
    double _screenW = 256;
    double _screenH = 256;
    std::shared_ptr<platform::NativeObject> _interstitial_sprt;
    std::shared_ptr<platform::NativeTextBox> _adTime_txt;
    std::shared_ptr<platform::Timer> _delay_timer;
    std::shared_ptr<platform::Timer> _adShow_timer;
    bool _delay_obj = false;  // the pending outcome: the ready value, and so the event
};
