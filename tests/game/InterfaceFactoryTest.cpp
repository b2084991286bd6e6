/*
 * Checks which adapters InterfaceFactory hands out. For ads, a bit mask is first reduced to one
 * adapter type, and the provider returned must be the matching singleton. The other getters are
 * compared by address with the instance they should return, and the singletons are reset after
 * each test.
 */
#include <gtest/gtest.h>

#include "interfaces/AdsAdColony.h"
#include "interfaces/AdsAdMob.h"
#include "interfaces/AdsChartboost.h"
#include "interfaces/AdsFake.h"
#include "interfaces/AdsFakeFallback.h"
#include "interfaces/AdsVungle.h"
#include "interfaces/GameAssetsAir.h"
#include "interfaces/GameDataAir.h"
#include "interfaces/GiftizFake.h"
#include "interfaces/InterfaceFactory.h"
#include "platform/runtime/Singleton.h"

namespace {

class InterfaceFactoryTest : public ::testing::Test {
protected:
    void TearDown() override { platform::Singletons::resetForTests(); }
    // The provider that serves an adapter bit.
    static IAds* providerOf(int adapter) {
        // Anything without a case, including ADS_TYPE_NONE, gives null, which is also what getAds
        // must return for a mask that selects nothing.
        switch (adapter) {
            case InterfaceFactory::ADS_TYPE_ADMOB:
                return &AdsAdMob::instance();
            case InterfaceFactory::ADS_TYPE_VUNGLE:
                return &AdsVungle::instance();
            case InterfaceFactory::ADS_TYPE_ADCOLONY:
                return &AdsAdColony::instance();
            case InterfaceFactory::ADS_TYPE_CHARTBOOST:
                return &AdsChartboost::instance();
            case InterfaceFactory::ADS_TYPE_FAKE:
                return &AdsFake::instance();
            case InterfaceFactory::ADS_TYPE_FAKE_FALLBACK:
                return &AdsFakeFallback::instance();
            default:
                return nullptr;
        }
    }
    InterfaceFactory& factory = InterfaceFactory::instance();
};

// When several bits are set, a fixed order decides, not the size of the bit. Mask 5 is 4 + 1 and
// picks AdMob over the fake; 3 is 2 + 1 and picks the fake over its fallback. Bit 32 beats 64, yet
// 124, which holds both along with 4, goes to AdMob. Bit 128 turns 1 into no adapter at all.
TEST_F(InterfaceFactoryTest, NetworkBitsPickTheirAdapterInOrder) {
    using F = InterfaceFactory;
    struct Case {
        int mask;
        int adapter;
    } cases[] = {
        {0, F::ADS_TYPE_NONE},          {256, F::ADS_TYPE_NONE},
        {64, F::ADS_TYPE_ADMOB},        {4, F::ADS_TYPE_ADMOB},
        {5, F::ADS_TYPE_ADMOB},         {3, F::ADS_TYPE_FAKE},
        {2, F::ADS_TYPE_FAKE_FALLBACK}, {128 | 1, F::ADS_TYPE_NONE},
        {8 | 16, F::ADS_TYPE_VUNGLE},   {32 | 64, F::ADS_TYPE_CHARTBOOST},
        {124, F::ADS_TYPE_ADMOB},       {16, F::ADS_TYPE_ADCOLONY},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mask);
        EXPECT_EQ(F::adapterTypeFor(c.mask), c.adapter);
        EXPECT_EQ(factory.getAds(c.mask), providerOf(c.adapter));
    }
    EXPECT_EQ(factory.getAds(1), factory.getAds(1));
    EXPECT_EQ(factory.getAds(64), factory.getAds(4));
    // The cast matters: both sides have to be IAds pointers for the addresses to be comparable.
    EXPECT_EQ(factory.getAds(5), static_cast<IAds*>(&AdsAdMob::instance()));
    EXPECT_NE(static_cast<IAds*>(&AdsFake::instance()), &AdsFakeFallback::instance());
}

TEST_F(InterfaceFactoryTest, HandsOutTheSingleAdapters) {
    EXPECT_EQ(&factory.getGameData(), &GameDataAir::instance());
    EXPECT_EQ(&factory.getGameAssets(), &GameAssetsAir::instance());
    EXPECT_EQ(&factory.getGiftiz(), &GiftizFake::instance());
    IGiftiz& giftiz = factory.getGiftiz();
    // None of these three calls gives the fake a button status, so it stays empty.
    giftiz.init();
    giftiz.buttonClicked();
    giftiz.missionComplete();
    EXPECT_FALSE(giftiz.buttonStatus().has_value());
}
}  // namespace
