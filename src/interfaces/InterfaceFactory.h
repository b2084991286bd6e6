#pragma once

#include <optional>

#include "platform/runtime/Singleton.h"

class IAds;
class IGameAssets;
class IGameData;
class IGiftiz;

// Hands out the single instance of each platform adapter: save data, asset lists, the rewards
// button and the advertising provider of a network bit. The adapters are not owned by callers.
class InterfaceFactory {
public:
    static constexpr int ADS_TYPE_NONE = 0;
    static constexpr int ADS_TYPE_FAKE = 1;
    static constexpr int ADS_TYPE_FAKE_FALLBACK = 2;
    static constexpr int ADS_TYPE_ADMOB = 4;
    static constexpr int ADS_TYPE_VUNGLE = 8;
    static constexpr int ADS_TYPE_ADCOLONY = 16;
    static constexpr int ADS_TYPE_CHARTBOOST = 32;
    static constexpr int ADS_TYPE_REVMOB = 64;
    static constexpr int ADS_TYPE_ADBUDDIZ = 128;
    static constexpr int ADS_TYPE_LAST = 256;

    explicit InterfaceFactory(platform::Singleton<InterfaceFactory>::Token) {}
    static InterfaceFactory& instance();

    IGameData& getGameData();
    IGameAssets& getGameAssets();
    IGiftiz& getGiftiz();
    // The provider of the first set bit in the order 4, 8, 16, 32, 64, 128, 1, 2; null when
    // that network has no provider. The same instance on every call.
    IAds* getAds(int adsType = ADS_TYPE_NONE);
    void dispose() {}

    // The full screen in pixels, the long side first: what the test network's panel covers.
    struct ScreenSize {
        double screenW = 0;
        double screenH = 0;
    };
    // Set by the application while it runs; none before and after.
    void setScreenSize(std::optional<ScreenSize> size) { screenSize_ = size; }
    const std::optional<ScreenSize>& screenSize() const { return screenSize_; }

    // The bit of the adapter that serves adsType (64 is served by the 4 adapter), or
    // ADS_TYPE_NONE when no adapter does.
    static int adapterTypeFor(int adsType);

private:
    std::optional<ScreenSize> screenSize_;
};
