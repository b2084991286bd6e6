/*
 * Ties the hooks of AdsBase to the Vungle extension. apiInit reads the app ids and creates the
 * extension, whose started, finished and viewed reports then become the displayed, dismissed and
 * viewed callbacks. Readiness and show ask for the current extension on each call, while removal
 * uses the weak reference stored when the listeners were added.
 */
#include "interfaces/AdsVungle.h"

#include <exception>
#include <memory>

#include "platform/services/Vungle.h"

namespace {
enum Report { STARTED = 1, FINISHED, VIEWED };
const std::pair<const char*, Report> REPORTS[] = {
    {platform::Vungle::AD_STARTED, STARTED},
    {platform::Vungle::AD_FINISHED, FINISHED},
    {platform::Vungle::AD_VIEWED, VIEWED},
};
}  // namespace

AdsVungle& AdsVungle::instance() {
    return platform::Singleton<AdsVungle>::instance();
}

AdsVungle::~AdsVungle() {
    AdsVungle::apiRemoveEventListeners();
}

void AdsVungle::apiInit(const nlohmann::json& ads_obj) {
    _providerName_str = "vungle";
    // Without its section no extension is created, and the later hooks find nothing to work with.
    if (!takeSection(ads_obj,
                     {{"appIdIos", &_appIdIos_str}, {"appIdAndroid", &_appIdAndroid_str}})) {
        return;
    }
    try {
        platform::Vungle::create({_appIdIos_str, _appIdAndroid_str});
    } catch (const std::exception&) {
        // A standard exception from the creation ends here as a failed set-up and does not reach
        // the caller of init.
        setUpFailed("could not create Vungle extension");
    }
}

void AdsVungle::apiAddEventListeners() {
    platform::Vungle* vungle = platform::Vungle::vungle();
    if (!isUsable() || !vungle) return;
    vungle_ = vungle->weak_from_this();
    for (const auto& entry : REPORTS) {
        // Copied, so each handler holds its own report, which also serves as the tag that removal
        // must repeat.
        const Report report = entry.second;
        vungle->addEventListener(
            entry.first, platform::EventHandler(this, report, [this, report](platform::Event&) {
                switch (report) {
                    case STARTED:
                        adDisplayedCb();
                        break;
                    case FINISHED:
                        adDismissedCb();
                        break;
                    case VIEWED:
                        adViewedCb();
                        break;
                }
            }));
    }
}

void AdsVungle::apiRemoveEventListeners() {
    // The lock keeps the extension alive through the loop; if it is already gone, there is nothing
    // to remove.
    auto vungle = vungle_.lock();
    if (!isUsable() || !vungle) return;
    for (const auto& [type, report] : REPORTS) {
        vungle->removeEventListener(type,
                                    platform::EventHandler(this, report, [](platform::Event&) {}));
    }
}

bool AdsVungle::apiIsInterstitialReady() {
    platform::Vungle* vungle = platform::Vungle::vungle();
    return _isSupported && vungle && vungle->isAdAvailable();
}

void AdsVungle::apiShowInterstitial() {
    platform::Vungle* vungle = platform::Vungle::vungle();
    if (!isUsable() || !vungle) return;
    vungle->displayAd(false, 1 | platform::VungleOrientation::ANDROID_MATCH_VIDEO);
}

void AdsVungle::dispose() {
    AdsBase::dispose();
    _appIdIos_str.clear();
    _appIdAndroid_str.clear();
}
