#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/runtime/Singleton.h"
#include "platform/services/AdExtension.h"

namespace platform {

// Stand-in of the AdMob extension: interstitials loaded by unit id and held until
// showPendingInterstitial shows them. Its reports are events named RECEIVED_AD,
// FAILED_TO_RECEIVE_AD, SCREEN_PRESENTED and SCREEN_DISMISSED. Not supported by default: init
// keeps nothing and raises no error, isSupported answers false, loads and shows do nothing.
class AdMob final : public AdExtension {
public:
    static constexpr const char* RECEIVED_AD = "RECEIVED_AD";
    static constexpr const char* FAILED_TO_RECEIVE_AD = "FAILED_TO_RECEIVE_AD";
    static constexpr const char* SCREEN_PRESENTED = "SCREEN_PRESENTED";
    static constexpr const char* SCREEN_DISMISSED = "SCREEN_DISMISSED";

    explicit AdMob(Singleton<AdMob>::Token) {}
    static AdMob& instance();

    // Raises an error only when a test asks for it (failSetUp).
    void init(const std::string& publisherIdAndroid, const std::string& publisherIdIos);
    bool isSupported();
    // showImmediately false: the loaded interstitial waits for showPendingInterstitial.
    void loadInterstitial(const std::string& adUnitIdAndroid, bool showImmediately,
                          const std::string& adUnitIdIos);
    bool isInterstitialReady();
    void showPendingInterstitial();
    std::vector<std::string> getCurrentTestDeviceIDs();
    void enableTestDeviceIDs(const std::vector<std::string>& ids);

    // Sends a report at once, whatever the state.
    void reportForTests(const std::string& type);

private:
    void send(const char* type);
    void show();

    bool initialized_ = false;
    bool loading_ = false;
    bool ready_ = false;
};

}  // namespace platform
