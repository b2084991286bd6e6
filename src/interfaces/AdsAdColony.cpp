/*
 * Connects the AdColony extension to the common ad callbacks. Setup reads the app id and zone,
 * creates the extension and configures it; a status listener then turns the extension's text codes
 * into displayed, viewed, dismissed, received or failed calls. The stored zone also selects the ad
 * for the ready check and for showing. Adding or removing the listener does nothing unless
 * _isInitialized is set and the extension exists.
 */
#include "interfaces/AdsAdColony.h"

#include <exception>
#include <memory>
#include <vector>

#include "platform/runtime/Log.h"
#include "platform/services/AdColony.h"

namespace {
constexpr const char* LEVEL = "AdColony";
constexpr int STATUS_LISTENER = 1;

// "AdFinished|true" gives two fields; a code without a bar gives one, and adjacent bars give an
// empty field between them.
std::vector<std::string> splitFields(const std::string& code) {
    std::vector<std::string> fields;
    std::size_t start = 0;
    for (;;) {
        std::size_t bar = code.find('|', start);
        fields.push_back(code.substr(start, bar - start));
        if (bar == std::string::npos) return fields;
        start = bar + 1;
    }
}

// The field at index, or "" when the code has fewer fields.
std::string field(const std::vector<std::string>& fields, std::size_t index) {
    return index < fields.size() ? fields[index] : std::string();
}
}  // namespace

AdsAdColony& AdsAdColony::instance() {
    return platform::Singleton<AdsAdColony>::instance();
}

AdsAdColony::~AdsAdColony() {
    // The listener captures this object, so it has to be removed before the object is gone.
    AdsAdColony::apiRemoveEventListeners();
}

void AdsAdColony::apiInit(const nlohmann::json& ads_obj) {
    _providerName_str = "adcolony";
    if (!takeSection(ads_obj, {{"appId", &_appId_str}, {"zone", &_zone_str}})) return;
    try {
        _adColony = platform::AdColony::create();
        _adColony->configure(VERSION, _appId_str, _zone_str);
        _isSupported = _adColony->isSupported();
    } catch (const std::exception&) {
        setUpFailed("could not create AdColony extension");
    }
}

void AdsAdColony::apiAddEventListeners() {
    if (!_isInitialized || !_adColony) return;
    _adColony->adcContext().addEventListener(
        platform::AdColonyStatusEvent::STATUS,
        platform::EventHandler(this, STATUS_LISTENER, [this](platform::Event& e) { statusCb(e); }));
}

void AdsAdColony::apiRemoveEventListeners() {
    if (!_isInitialized || !_adColony) return;
    // The function here is empty because the handler is identified by its owner and
    // STATUS_LISTENER, which must equal those used when adding.
    _adColony->adcContext().removeEventListener(
        platform::AdColonyStatusEvent::STATUS,
        platform::EventHandler(this, STATUS_LISTENER, [](platform::Event&) {}));
}

bool AdsAdColony::apiIsInterstitialReady() {
    return _adColony && _adColony->isVideoAvailable(_zone_str);
}

void AdsAdColony::apiShowInterstitial() {
    if (_adColony) _adColony->showVideoAd(_zone_str);
}

void AdsAdColony::statusCb(platform::Event& event) {
    auto* status = dynamic_cast<platform::AdColonyStatusEvent*>(&event);
    if (!status || status->level() != LEVEL) return;
    const std::string& code = status->code();
    if (code == "AdStarted") {
        platform::logLine("Ad start");
        adDisplayedCb();
    } else if (code.find("AdFinished") != std::string::npos) {
        // The second field carries the outcome; a missing field counts as a failed play.
        if (field(splitFields(code), 1) == "true") {
            platform::logLine("AdFinished: Ad Play Success");
            adViewedCb();
        } else {
            platform::logLine("AdFinished: Ad Play Fail");
            adDismissedCb();
        }
    } else if (code.find("AdAvailabilityChange") != std::string::npos) {
        const auto fields = splitFields(code);
        if (field(fields, 1) == "true") {
            adReceivedCb();
        } else {
            adReceivedFailedCb();
        }
        // The optional third field is only logged, with the app id and zone masked.
        if (fields.size() > 2) platform::logLine(withoutIds(fields[2]));
    }
}

std::string AdsAdColony::withoutIds(std::string text) const {
    for (const std::string* id : {&_appId_str, &_zone_str}) {
        // An empty id would match at every position, and the loop would keep inserting asterisks
        // without end.
        if (id->empty()) continue;
        // The search resumes after the three asterisks, so replaced text is not scanned again.
        for (auto at = text.find(*id); at != std::string::npos; at = text.find(*id, at + 3)) {
            text.replace(at, id->size(), "***");
        }
    }
    return text;
}

void AdsAdColony::dispose() {
    AdsBase::dispose();
    // Released after the base's dispose, because apiRemoveEventListeners does nothing once this
    // pointer is null.
    _adColony.reset();
    _appId_str.clear();
    _zone_str.clear();
}
