/*
 * Takes an interstitial through loading, display and closing. A load asks the network and, given a
 * time-out, starts a timer whose ticks look for a ready ad; ticks and network reports end in the
 * same handlers, which set the flags before they send the event. The timer also tells whether the
 * provider can be used: init creates it, dispose drops it, and load and show test it first.
 * Listeners run inside the dispatch, so they may call back into the provider or even dispose it.
 */
#include "interfaces/AdsBase.h"

#include "interfaces/AdsEvent.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/NumberText.h"
#include "platform/runtime/Timer.h"

namespace {
constexpr double READY_POLL_MS = 1000;
constexpr int TICK_LISTENER = 1;
}  // namespace

// Only the poll is dropped: the derived part is already destroyed, so its hooks cannot be reached
// from here.
AdsBase::~AdsBase() {
    dropPoll();
}

void AdsBase::init(const nlohmann::json& ads_obj) {
    if (_isInitialized) return;
    platform::logLine("INIT AdsBase");
    _provider_obj = nullptr;
    _providerName_str = "adsbase";
    // Both flags are set before apiInit runs, so that setUpFailed can clear them from inside it. A
    // failed set-up thereby lets init run again.
    _isSupported = true;
    _isInitialized = true;
    // A repeated set-up stops the old poll first, so that it never ticks into the handlers.
    dropPoll();
    _ready_timer = std::make_shared<platform::Timer>(READY_POLL_MS);
    _ready_timer->addEventListener(
        platform::event_type::kTimer,
        platform::EventHandler(this, TICK_LISTENER, [this](platform::Event&) { adReadyTickCb(); }));
    apiInit(ads_obj);
    // Also called when apiInit has failed, so an override has to check the state itself.
    apiAddEventListeners();
}

void AdsBase::loadInterstitial(double timeoutSec) {
    if (!_ready_timer) {
        // Never set up, or disposed: there is no network to ask.
        adReceivedFailedCb();
        return;
    }
    // Handled before the loading check, so a repeated call during a load renews the time-out
    // without a second request to the network. Without a time-out no poll is started here.
    if (timeoutSec > 0) {
        _timeoutSec = _ready_timer->currentCount() + timeoutSec;
        _ready_timer->reset();
        _ready_timer->start();
    }
    if (_isInterstitialLoading) return;
    if (apiIsInterstitialReady()) {
        // The ready flag keeps its value here: only adReceivedCb sets it.
        _ready_timer->reset();
        send(AdsEvent::AD_RECEIVED);
        return;
    }
    // Set before the hook, because a network may report from inside it; set afterwards, the flag
    // would stay true and block later loads.
    _isInterstitialLoading = true;
    apiLoadInterstitial();
}

void AdsBase::adReadyTickCb() {
    if (!_ready_timer) return;
    if (apiIsInterstitialReady()) adReceivedCb();
    if (!_ready_timer) return;  // a handler may have disposed the provider
    const int count = _ready_timer->currentCount();
    platform::logLine("currentCount = " + std::to_string(count) +
                      " _timeoutSec = " + platform::number_text::toText(_timeoutSec));
    // With a deadline of 2.5, a count of 2 is still short and a count of 3 fails the load.
    if (count >= _timeoutSec && _timeoutSec > 0) adReceivedFailedCb();
}

void AdsBase::showInterstitial() {
    if (!_ready_timer) {
        // Never set up, or disposed (maybe with its ad on screen): nothing can be shown.
        adReceivedFailedCb();
        return;
    }
    // Set by adDisplayedCb, not by this method, so repeats are held back only from the network's
    // display report on.
    if (_isInterstitialDisplayed) return;
    if (apiIsInterstitialReady()) {
        apiShowInterstitial();
    } else {
        // This also ends a load in progress: its flag is cleared and the poll stops.
        adReceivedFailedCb();
    }
}

// The hook runs first, while the provider's section is still there for it.
void AdsBase::dispose() {
    apiRemoveEventListeners();
    dropPoll();
    _provider_obj = nullptr;
}

// The flags change before the dispatch, so a listener that loads again from inside the event is
// not turned away by the loading flag.
void AdsBase::adReceivedFailedCb() {
    _isInterstitialLoading = false;
    _isInterstitialReady = false;
    stopPoll();
    send(AdsEvent::AD_RECEIVED_FAILED);
}

void AdsBase::adReceivedCb() {
    _isInterstitialLoading = false;
    _isInterstitialReady = true;
    stopPoll();
    send(AdsEvent::AD_RECEIVED);
}

void AdsBase::adDisplayedCb() {
    _isInterstitialDisplayed = true;
    send(AdsEvent::AD_DISPLAYED);
}

void AdsBase::adDismissedCb() {
    _isInterstitialLoading = false;
    _isInterstitialReady = false;
    _isInterstitialDisplayed = false;
    send(AdsEvent::AD_DISMISSED);
}

void AdsBase::adViewedCb() {
    _isInterstitialLoading = false;
    _isInterstitialReady = false;
    _isInterstitialDisplayed = false;
    send(AdsEvent::AD_VIEWED);
}

bool AdsBase::takeSection(const nlohmann::json& ads_obj,
                          std::initializer_list<std::pair<const char*, std::string*>> keys) {
    auto it = ads_obj.is_object() ? ads_obj.find(_providerName_str) : ads_obj.end();
    if (!ads_obj.is_object() || it == ads_obj.end() || !it->is_object()) {
        setUpFailed("no \"" + _providerName_str + "\" section in the ads configuration");
        return false;
    }
    _provider_obj = *it;
    // Fields are filled one by one, so a failure at the third key leaves the first two already
    // copied.
    for (const auto& [key, field] : keys) {
        auto value = it->find(key);
        if (value == it->end() || !value->is_string()) {
            setUpFailed("no text \"" + std::string(key) + "\" in the \"" + _providerName_str +
                        "\" ads section");
            return false;
        }
        *field = value->get<std::string>();
    }
    return true;
}

void AdsBase::setUpFailed(const std::string& logLine) {
    platform::logLine(logLine);
    _isSupported = false;
    _isInitialized = false;
}

void AdsBase::stopPoll() {
    if (_ready_timer) _ready_timer->reset();
}

void AdsBase::dropPoll() {
    if (!_ready_timer) return;
    _ready_timer->reset();
    // The handler holds a bare this and the timer is shared, so the listeners go before the
    // pointer does.
    _ready_timer->removeEventListeners();
    _ready_timer.reset();
}

void AdsBase::send(const char* type) {
    // The event lives only for this dispatch; a listener that wants to keep it needs a clone.
    AdsEvent event(type);
    dispatchEvent(event);
}
