/*
 * Runs a provider's life on one test network held in _adsFakeAPI. apiInit creates it, the listener
 * hooks tie its five events to the callbacks inherited from AdsBase, and load and show are passed
 * on to it. While the pointer is null, before the set-up and after dispose, these hooks do nothing
 * and readiness is false.
 */
#include "interfaces/AdsFakeBase.h"

#include "interfaces/AdsEvent.h"
#include "interfaces/AdsFakeAPI.h"

namespace {
enum Listener { RECEIVED = 1, RECEIVED_FAILED, DISPLAYED, DISMISSED, VIEWED };
}

// The qualified call names this class's own hook, since virtual dispatch no longer reaches a
// derived class during destruction.
AdsFakeBase::~AdsFakeBase() {
    AdsFakeBase::apiRemoveEventListeners();
}

void AdsFakeBase::apiInit(const nlohmann::json& ads_obj) {
    apiRemoveEventListeners();  // a repeated set-up replaces the old network
    _adsFakeAPI = std::make_shared<AdsFakeAPI>();
    _adsFakeAPI->init(ads_obj);
    _adsFakeAPI->setAdType(adType_);
}

void AdsFakeBase::apiAddEventListeners() {
    if (!_adsFakeAPI) return;
    auto listen = [this](const char* type, int tag, void (AdsFakeBase::*handler)()) {
        _adsFakeAPI->addEventListener(
            type, platform::EventHandler(
                      this, tag, [this, handler](platform::Event&) { (this->*handler)(); }));
    };
    listen(AdsEvent::AD_RECEIVED, RECEIVED, &AdsFakeBase::adReceivedCb);
    listen(AdsEvent::AD_RECEIVED_FAILED, RECEIVED_FAILED, &AdsFakeBase::adReceivedFailedCb);
    listen(AdsEvent::AD_DISPLAYED, DISPLAYED, &AdsFakeBase::adDisplayedCb);
    listen(AdsEvent::AD_DISMISSED, DISMISSED, &AdsFakeBase::adDismissedCb);
    listen(AdsEvent::AD_VIEWED, VIEWED, &AdsFakeBase::adViewedCb);
}

void AdsFakeBase::apiRemoveEventListeners() {
    if (!_adsFakeAPI) return;
    const std::pair<const char*, int> listeners[] = {
        {AdsEvent::AD_RECEIVED, RECEIVED},   {AdsEvent::AD_RECEIVED_FAILED, RECEIVED_FAILED},
        {AdsEvent::AD_DISPLAYED, DISPLAYED}, {AdsEvent::AD_DISMISSED, DISMISSED},
        {AdsEvent::AD_VIEWED, VIEWED},
    };
    // Each pair of type and tag must match one in apiAddEventListeners; the empty body is never
    // meant to run.
    for (const auto& [type, tag] : listeners) {
        _adsFakeAPI->removeEventListener(
            type, platform::EventHandler(this, tag, [](platform::Event&) {}));
    }
}

bool AdsFakeBase::apiIsInterstitialReady() {
    return _adsFakeAPI && _adsFakeAPI->isInterstitialReady();
}

void AdsFakeBase::apiLoadInterstitial() {
    if (!_adsFakeAPI) return;
    // The outcome is set before each load, so the network knows it when the load starts.
    _adsFakeAPI->setAdReceivedFailed(loadsFail_);
    _adsFakeAPI->loadInterstitial();
}

void AdsFakeBase::apiShowInterstitial() {
    if (_adsFakeAPI) _adsFakeAPI->showInterstitial();
}

void AdsFakeBase::dispose() {
    AdsBase::dispose();
    if (_adsFakeAPI) _adsFakeAPI->dispose();
    // Released last, so the network still exists while the base disposes.
    _adsFakeAPI.reset();
}
