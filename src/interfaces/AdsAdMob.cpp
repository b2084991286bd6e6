/*
 * Links the AdMob extension to the flow of AdsBase. The set-up copies four ids from the
 * configuration and starts the extension, whose events then return through one table of tags to
 * the base's handlers. Load, show and readiness requests go to the extension only while
 * _isInitialized holds.
 */
#include "interfaces/AdsAdMob.h"

#include <exception>
#include <memory>

#include "platform/runtime/Log.h"
#include "platform/services/AdMob.h"

namespace {
// The tag does two jobs: with the owner it identifies the listener for removal, and it selects the
// case in reportCb.
struct Report {
    const char* type;
    int tag;
};
constexpr Report REPORTS[] = {
    {platform::AdMob::RECEIVED_AD, 1},
    {platform::AdMob::FAILED_TO_RECEIVE_AD, 2},
    {platform::AdMob::SCREEN_PRESENTED, 3},
    {platform::AdMob::SCREEN_DISMISSED, 4},
};
}  // namespace

AdsAdMob& AdsAdMob::instance() {
    return platform::Singleton<AdsAdMob>::instance();
}

// The base destructor can no longer reach this override, so the listeners, whose functions hold
// this, come off here.
AdsAdMob::~AdsAdMob() {
    AdsAdMob::apiRemoveEventListeners();
}

// The name has to be set before takeSection, which looks the section up by it.
void AdsAdMob::apiInit(const nlohmann::json& ads_obj) {
    _providerName_str = "admob";
    if (!takeSection(ads_obj, {{"publisherIdAndroid", &_publisherIdAndroid_str},
                               {"publisherIdIos", &_publisherIdIos_str},
                               {"adUnitIdAndroid", &_adUnitIdAndroid_str},
                               {"adUnitIdIos", &_adUnitIdIos_str}})) {
        return;
    }
    // Guarded like the other networks: the caller of init never sees an error of the extension.
    try {
        platform::AdMob& admob = platform::AdMob::instance();
        admob.init(_publisherIdAndroid_str, _publisherIdIos_str);
        _isSupported = admob.isSupported();
    } catch (const std::exception&) {
        setUpFailed("could not create AdMob extension");
    }
}

void AdsAdMob::apiAddEventListeners() {
    platform::AdMob& admob = platform::AdMob::instance();
    admob_ = admob.weak_from_this();
    for (const Report& report : REPORTS) {
        admob.addEventListener(
            report.type, platform::EventHandler(this, report.tag, [this, report](platform::Event&) {
                reportCb(report.tag);
            }));
    }
}

void AdsAdMob::reportCb(int tag) {
    switch (tag) {
        case 1:
            adReceivedCb();
            break;
        case 2:
            adReceivedFailedCb();
            break;
        case 3:
            adDisplayedCb();
            break;
        // Takes tag 4, the closed screen. A new row in REPORTS needs its own case, or it would be
        // sent as viewed too.
        default:
            adViewedCb();
            break;
    }
}

// Before the first set-up the weak pointer is empty and nothing happens. The handlers built here
// carry an empty function because owner and tag alone have to match those added.
void AdsAdMob::apiRemoveEventListeners() {
    auto admob = admob_.lock();
    if (!admob) return;
    for (const Report& report : REPORTS) {
        admob->removeEventListener(
            report.type, platform::EventHandler(this, report.tag, [](platform::Event&) {}));
    }
}

// After a failed set-up the network is not asked, as with the other networks.
bool AdsAdMob::apiIsInterstitialReady() {
    return _isInitialized && platform::AdMob::instance().isInterstitialReady();
}

void AdsAdMob::apiLoadInterstitial() {
    if (!_isInitialized) return;
    platform::AdMob::instance().loadInterstitial(_adUnitIdAndroid_str, false, _adUnitIdIos_str);
}

void AdsAdMob::apiShowInterstitial() {
    if (_isInitialized) platform::AdMob::instance().showPendingInterstitial();
}

void AdsAdMob::enableTestMode() {
    if (!_isSupported) return;
    platform::AdMob& admob = platform::AdMob::instance();
    admob.enableTestDeviceIDs(admob.getCurrentTestDeviceIDs());
}

void AdsAdMob::dispose() {
    AdsBase::dispose();
    _publisherIdAndroid_str.clear();
    _publisherIdIos_str.clear();
    _adUnitIdAndroid_str.clear();
    _adUnitIdIos_str.clear();
}
