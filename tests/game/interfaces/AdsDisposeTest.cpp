#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "interfaces/AdsFake.h"
#include "interfaces/AdsFakeAPI.h"
#include "interfaces/AdsFakeFallback.h"
#include "interfaces/InterfaceFactory.h"
#include "platform/display/NativeObject.h"
#include "platform/display/NativeOverlay.h"
#include "platform/services/AdColony.h"
#include "platform/services/AdMob.h"
#include "platform/services/Chartboost.h"
#include "platform/services/Vungle.h"
#include "tests/game/interfaces/AdsTestClock.h"

namespace {

using Events = std::vector<std::string>;

nlohmann::json adsConfig() {
    return {
        {"admob",
         {{"publisherIdAndroid", "1111111111111111/2222222222"},
          {"publisherIdIos", "3333333333333333/4444444444"},
          {"adUnitIdAndroid", "5555555555555555/6666666666"},
          {"adUnitIdIos", "7777777777777777/8888888888"}}},
        {"vungle",
         {{"appIdIos", "aaaaaaaaaaaaaaaaaaaaaaa1"}, {"appIdAndroid", "aaaaaaaaaaaaaaaaaaaaaaa2"}}},
        {"adcolony", {{"appId", "appAdColony0000000001"}, {"zone", "zoneAdColony00000001"}}},
        {"chartboost",
         {{"appId", "cbcbcbcbcbcbcbcbcbcbcbc1"},
          {"appSignature", "0123456789abcdef0123456789abcdef01234567"},
          {"location", "map"}}},
    };
}

// How one provider is driven: its network made to load or fail, and to play its ad to the end
// or not (the test networks need no script: their outcome is fixed, and the panel is clicked).
struct Provider {
    const char* name;
    int bit;
    std::function<void(bool loadSucceeds, bool completes)> script;
    // The events its network can send.
    std::vector<std::string> sends;
};

void scriptNetwork(platform::AdExtension& network, bool loadSucceeds, bool completes) {
    network.script({loadSucceeds, 500, 1500, completes});
}

const std::vector<Provider>& providers() {
    const std::vector<std::string> all = {AdsEvent::AD_RECEIVED, AdsEvent::AD_RECEIVED_FAILED,
                                          AdsEvent::AD_DISPLAYED, AdsEvent::AD_DISMISSED,
                                          AdsEvent::AD_VIEWED};
    static const std::vector<Provider> list = {
        {"AdMob",
         InterfaceFactory::ADS_TYPE_ADMOB,
         [](bool ok, bool completes) { scriptNetwork(platform::AdMob::instance(), ok, completes); },
         // A closed interstitial counts as viewed.
         {AdsEvent::AD_RECEIVED, AdsEvent::AD_RECEIVED_FAILED, AdsEvent::AD_DISPLAYED,
          AdsEvent::AD_VIEWED}},
        {"Vungle", InterfaceFactory::ADS_TYPE_VUNGLE,
         [](bool ok, bool completes) { scriptNetwork(platform::Vungle::device(), ok, completes); },
         all},
        {"AdColony", InterfaceFactory::ADS_TYPE_ADCOLONY,
         [](bool ok, bool completes) {
             scriptNetwork(platform::AdColony::device(), ok, completes);
         },
         all},
        {"Chartboost", InterfaceFactory::ADS_TYPE_CHARTBOOST,
         [](bool ok, bool completes) {
             scriptNetwork(platform::Chartboost::getInstance(), ok, completes);
         },
         all},
        // Every load of the failing test network fails: it never shows anything.
        {"AdsFake",
         InterfaceFactory::ADS_TYPE_FAKE,
         [](bool, bool) {},
         {AdsEvent::AD_RECEIVED_FAILED}},
        {"AdsFakeFallback", InterfaceFactory::ADS_TYPE_FAKE_FALLBACK, [](bool, bool) {}, all},
    };
    return list;
}

// A provider disposed in any state, or by a listener from inside any of its events, sends
// nothing more, leaves nothing on screen, and answers a later load or show with one failure.
class AdsDisposeTest : public ads_test::AdsClockFixture {
protected:
    void SetUp() override {
        AdsClockFixture::SetUp();
        platform::Singletons::resetForTests();
    }
    void TearDown() override {
        platform::Singletons::resetForTests();
        AdsClockFixture::TearDown();
    }

    IAds& provider(const Provider& p) {
        IAds* ads = InterfaceFactory::instance().getAds(p.bit);
        EXPECT_NE(ads, nullptr);
        return *ads;
    }
    // The test network's panel, while the provider has one.
    static std::shared_ptr<platform::NativeObject> panelOf(IAds& ads) {
        auto* fake = dynamic_cast<AdsFakeBase*>(&ads);
        return fake && fake->adsFakeAPI() ? fake->adsFakeAPI()->panel() : nullptr;
    }
    static int overlayChildren() {
        return platform::NativeOverlay::instance().root()->numChildren();
    }

    // A load with a time-out (so that a network that never reports is asked through the poll),
    // then a show once it is ready, and a player's click on the test panel when the ad is not to
    // be watched to the end. Stops when the provider has been disposed.
    void runCycle(const Provider& p, IAds& ads, bool loadSucceeds, bool completes,
                  const bool& disposed) {
        p.script(loadSucceeds, completes);
        ads.init(adsConfig());
        ads.loadInterstitial(loadSucceeds ? 5 : 2);
        runTo(clock.nowMs() + 3500);
        if (disposed || !loadSucceeds) return;
        ads.showInterstitial();
        runTo(clock.nowMs() + 1000);
        if (disposed) return;
        if (!completes) {
            if (auto panel = panelOf(ads)) panel->dispatchEventWith(platform::NativeObject::kClick);
        }
        runTo(clock.nowMs() + 6000);
    }

    // What a disposed provider does from now on.
    void expectDisposed(IAds& ads, std::size_t eventsAtDispose) {
        runTo(clock.nowMs() + 10000);
        EXPECT_EQ(Events(events.begin() + static_cast<long>(eventsAtDispose), events.end()),
                  Events{})
            << "events after the dispose";
        EXPECT_EQ(overlayChildren(), 0) << "a panel is left on the native layer";
        events.clear();
        const std::string now = "@" + std::to_string(int(clock.nowMs()));
        ads.loadInterstitial();
        ads.showInterstitial();
        EXPECT_EQ(events, (Events{"ad_received_failed" + now, "ad_received_failed" + now}));
        events.clear();
        runTo(clock.nowMs() + 10000);
        EXPECT_EQ(events, Events{});
    }
};

TEST_F(AdsDisposeTest, InEveryState) {
    struct State {
        const char* name;
        // Brings a set-up provider to the state; false: the provider never reaches it.
        std::function<bool(const Provider&, IAds&)> reach;
    };
    const auto sends = [](const Provider& p, const char* type) {
        return std::find(p.sends.begin(), p.sends.end(), type) != p.sends.end();
    };
    const State states[] = {
        {"never set up", [](const Provider&, IAds&) { return true; }},
        {"set up",
         [](const Provider&, IAds& ads) {
             ads.init(adsConfig());
             return true;
         }},
        {"loading",
         [](const Provider&, IAds& ads) {
             ads.init(adsConfig());
             ads.loadInterstitial();
             return true;
         }},
        {"loading with a time-out",
         [this](const Provider&, IAds& ads) {
             ads.init(adsConfig());
             ads.loadInterstitial(5);
             runTo(clock.nowMs() + 1100);
             return true;
         }},
        {"ready",
         [&](const Provider& p, IAds& ads) {
             if (!sends(p, AdsEvent::AD_RECEIVED)) return false;
             ads.init(adsConfig());
             ads.loadInterstitial(5);
             runTo(clock.nowMs() + 3500);
             EXPECT_TRUE(ads.isInterstitialReady());
             return true;
         }},
        {"ad on screen",
         [&](const Provider& p, IAds& ads) {
             if (!sends(p, AdsEvent::AD_DISPLAYED)) return false;
             ads.init(adsConfig());
             ads.loadInterstitial(5);
             runTo(clock.nowMs() + 3500);
             ads.showInterstitial();
             runTo(clock.nowMs() + 700);
             EXPECT_EQ(events.back().substr(0, 12), "ad_displayed");
             return true;
         }},
    };
    for (const Provider& p : providers()) {
        for (const State& state : states) {
            SCOPED_TRACE(std::string(p.name) + ", " + state.name);
            platform::Singletons::resetForTests();
            events.clear();
            p.script(true, true);
            IAds& ads = provider(p);
            watch(ads);
            if (!state.reach(p, ads)) continue;
            const std::size_t atDispose = events.size();
            ads.dispose();
            expectDisposed(ads, atDispose);
        }
    }
}

TEST_F(AdsDisposeTest, FromInsideEachEvent) {
    struct Case {
        const char* event;
        bool loadSucceeds;
        bool completes;
    };
    const Case cases[] = {
        {AdsEvent::AD_RECEIVED, true, true},  {AdsEvent::AD_RECEIVED_FAILED, false, true},
        {AdsEvent::AD_DISPLAYED, true, true}, {AdsEvent::AD_DISMISSED, true, false},
        {AdsEvent::AD_VIEWED, true, true},
    };
    for (const Provider& p : providers()) {
        for (const Case& c : cases) {
            if (std::find(p.sends.begin(), p.sends.end(), c.event) == p.sends.end()) continue;
            SCOPED_TRACE(std::string(p.name) + ", " + c.event);
            platform::Singletons::resetForTests();
            events.clear();
            IAds& ads = provider(p);
            watch(ads);
            bool disposed = false;
            std::size_t atDispose = 0;
            ads.addEventListener(c.event, platform::EventHandler(this, 1, [&](platform::Event&) {
                                     if (disposed) return;
                                     disposed = true;
                                     ads.dispose();
                                     atDispose = events.size();
                                 }));
            runCycle(p, ads, c.loadSucceeds, c.completes, disposed);
            ASSERT_TRUE(disposed) << "the cycle never sent the event";
            expectDisposed(ads, atDispose);
        }
    }
}

}  // namespace
