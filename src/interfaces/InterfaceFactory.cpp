/*
 * Chooses the concrete service behind each interface, so callers depend on the interfaces alone.
 * Data, assets and the rewards button have one fixed choice each, while getAds first has
 * adapterTypeFor reduce a set of network bits to one adapter. What is handed out are shared
 * instances that the caller does not own.
 */
#include "interfaces/InterfaceFactory.h"

#include <memory>

#include "interfaces/AdsAdColony.h"
#include "interfaces/AdsAdMob.h"
#include "interfaces/AdsChartboost.h"
#include "interfaces/AdsFake.h"
#include "interfaces/AdsFakeFallback.h"
#include "interfaces/AdsVungle.h"
#include "interfaces/GameAssetsAir.h"
#include "interfaces/GameDataAir.h"
#include "interfaces/GiftizFake.h"

InterfaceFactory& InterfaceFactory::instance() {
    return platform::Singleton<InterfaceFactory>::instance();
}

IGameData& InterfaceFactory::getGameData() {
    return GameDataAir::instance();
}

IGameAssets& InterfaceFactory::getGameAssets() {
    return GameAssetsAir::instance();
}

IGiftiz& InterfaceFactory::getGiftiz() {
    return GiftizFake::instance();
}

int InterfaceFactory::adapterTypeFor(int adsType) {
    struct Rule {
        int bit;
        int adapter;
    };
    // The order is the priority, and the first matching bit ends the search. Vungle with the fake
    // bit gives Vungle. AdBuddiz with the fake bit gives none, because its rule comes first and
    // has no adapter; RevMob is served by AdMob.
    static constexpr Rule order[] = {
        {ADS_TYPE_ADMOB, ADS_TYPE_ADMOB},       {ADS_TYPE_VUNGLE, ADS_TYPE_VUNGLE},
        {ADS_TYPE_ADCOLONY, ADS_TYPE_ADCOLONY}, {ADS_TYPE_CHARTBOOST, ADS_TYPE_CHARTBOOST},
        {ADS_TYPE_REVMOB, ADS_TYPE_ADMOB},      {ADS_TYPE_ADBUDDIZ, ADS_TYPE_NONE},
        {ADS_TYPE_FAKE, ADS_TYPE_FAKE},         {ADS_TYPE_FAKE_FALLBACK, ADS_TYPE_FAKE_FALLBACK},
    };
    for (const Rule& rule : order) {
        if (adsType & rule.bit) return rule.adapter;
    }
    return ADS_TYPE_NONE;
}

IAds* InterfaceFactory::getAds(int adsType) {
    switch (adapterTypeFor(adsType)) {
        case ADS_TYPE_ADMOB:
            return &AdsAdMob::instance();
        case ADS_TYPE_VUNGLE:
            return &AdsVungle::instance();
        case ADS_TYPE_ADCOLONY:
            return &AdsAdColony::instance();
        case ADS_TYPE_CHARTBOOST:
            return &AdsChartboost::instance();
        case ADS_TYPE_FAKE:
            return &AdsFake::instance();
        case ADS_TYPE_FAKE_FALLBACK:
            return &AdsFakeFallback::instance();
        default:
            // Callers must expect null, both for no known bit and for a network without an
            // adapter.
            return nullptr;
    }
}
