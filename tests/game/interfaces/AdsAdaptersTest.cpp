/*
 * Runs the AdMob, Vungle, AdColony and Chartboost adapters against scripted extensions on a
 * virtual clock. A test scripts an extension, fetches the adapter from the factory by its bit,
 * sets it up with a sample configuration, and compares the calls the extension recorded and the
 * events the adapter raised, written as "event@milliseconds". Extensions and factory live as
 * singletons, so they are reset around a test, and a script has to be in place before init.
 * Without one, AdMob counts as unsupported and the other three fail their set-up.
 */
#include <string>
#include <vector>

#include "interfaces/AdsAdColony.h"
#include "interfaces/AdsAdMob.h"
#include "interfaces/AdsChartboost.h"
#include "interfaces/AdsVungle.h"
#include "interfaces/InterfaceFactory.h"
#include "platform/runtime/Singleton.h"
#include "platform/services/AdColony.h"
#include "platform/services/AdMob.h"
#include "platform/services/Chartboost.h"
#include "platform/services/Vungle.h"
#include "tests/game/interfaces/AdsTestClock.h"

namespace {

using Call = platform::AdExtension::Call;
using Calls = std::vector<Call>;
using Events = std::vector<std::string>;

// The identifiers all differ, so a swapped platform or a misplaced argument shows up in the
// recorded calls, and a hit in the log points to one value.
const char* const ADMOB_PUB_ANDROID = "1111111111111111/2222222222";
const char* const ADMOB_PUB_IOS = "3333333333333333/4444444444";
const char* const ADMOB_UNIT_ANDROID = "5555555555555555/6666666666";
const char* const ADMOB_UNIT_IOS = "7777777777777777/8888888888";
const char* const VUNGLE_IOS = "aaaaaaaaaaaaaaaaaaaaaaa1";
const char* const VUNGLE_ANDROID = "aaaaaaaaaaaaaaaaaaaaaaa2";
const char* const ADCOLONY_APP = "appAdColony0000000001";
const char* const ADCOLONY_ZONE = "zoneAdColony00000001";
const char* const CHARTBOOST_APP = "cbcbcbcbcbcbcbcbcbcbcbc1";
const char* const CHARTBOOST_SIGNATURE = "0123456789abcdef0123456789abcdef01234567";

// Builds a new object on each call, so a test can erase or overwrite keys without touching the
// next one. It has no "revmob" section.
nlohmann::json adsConfig() {
    return {
        {"admob",
         {{"publisherIdAndroid", ADMOB_PUB_ANDROID},
          {"publisherIdIos", ADMOB_PUB_IOS},
          {"adUnitIdAndroid", ADMOB_UNIT_ANDROID},
          {"adUnitIdIos", ADMOB_UNIT_IOS}}},
        {"vungle", {{"appIdIos", VUNGLE_IOS}, {"appIdAndroid", VUNGLE_ANDROID}}},
        {"adcolony", {{"appId", ADCOLONY_APP}, {"zone", ADCOLONY_ZONE}}},
        {"chartboost",
         {{"appId", CHARTBOOST_APP}, {"appSignature", CHARTBOOST_SIGNATURE}, {"location", "map"}}},
    };
}

class AdsAdaptersTest : public ads_test::AdsClockFixture {
protected:
    // The base fixture is set up first; the reset then gives the test extensions without a script
    // and a factory whose providers have not been set up.
    void SetUp() override {
        AdsClockFixture::SetUp();
        resetAll();
    }
    void TearDown() override {
        // Whatever a test did, no identifier of the configuration reached the log.
        for (const char* id :
             {ADMOB_PUB_ANDROID, ADMOB_PUB_IOS, ADMOB_UNIT_ANDROID, ADMOB_UNIT_IOS, VUNGLE_IOS,
              VUNGLE_ANDROID, ADCOLONY_APP, ADCOLONY_ZONE, CHARTBOOST_APP, CHARTBOOST_SIGNATURE}) {
            // Tests that clear the log while they run narrow this check to the lines written after
            // the last clearing.
            EXPECT_FALSE(logMentions(id)) << id;
        }
        resetAll();
        AdsClockFixture::TearDown();
    }
    static void resetAll() { platform::Singletons::resetForTests(); }
    // Fetches the adapter and subscribes the fixture to its events, without setting it up, so
    // reports raised during init are recorded too. After resetAll it must be fetched again.
    IAds& provider(int bit) {
        IAds* ads = InterfaceFactory::instance().getAds(bit);
        EXPECT_NE(ads, nullptr);
        watch(*ads);
        return *ads;
    }
    // Checks that a provider whose set-up failed says so and fails its show.
    void expectFailedSetUp(IAds& ads) {
        // The show has to fail synchronously, so its event carries the current time, for instance
        // "ad_received_failed@0" while the clock has not run. Earlier events are cleared first,
        // which leaves exactly this one in the list for a caller that goes on checking.
        EXPECT_FALSE(ads.isSupported());
        EXPECT_FALSE(ads.isInitialized());
        events.clear();
        ads.showInterstitial();
        EXPECT_EQ(events, Events{"ad_received_failed@" + std::to_string(int(clock.nowMs()))});
    }
};

// AdMob

TEST_F(AdsAdaptersTest, AdMobCallsItsExtensionWithTheConfiguredIds) {
    platform::AdMob& admob = platform::AdMob::instance();
    // The script delays the ad by 500 ms and lets the display last 2000 ms: a load at 0 is
    // received at 500, and a show at 1000 ends at 3000.
    admob.script({true, 500, 2000, true});
    IAds& ads = provider(InterfaceFactory::ADS_TYPE_ADMOB);
    ads.init(adsConfig());
    EXPECT_EQ(ads.providerName(), "admob");
    EXPECT_TRUE(ads.isSupported());
    ads.loadInterstitial();
    runTo(1000);
    ads.showInterstitial();
    runTo(4000);
    // Readiness is asked twice, once by the load before it goes to the network and once by the
    // show. Both platforms' ids are passed every time, Android first.
    EXPECT_EQ(admob.calls(),
              (Calls{{"init", {ADMOB_PUB_ANDROID, ADMOB_PUB_IOS}},
                     {"isSupported", {}},
                     {"isInterstitialReady", {}},
                     {"loadInterstitial", {ADMOB_UNIT_ANDROID, "false", ADMOB_UNIT_IOS}},
                     {"isInterstitialReady", {}},
                     {"showPendingInterstitial", {}}}));
    // The closed interstitial counts as viewed.
    EXPECT_EQ(events, (Events{"ad_received@500", "ad_displayed@1000", "ad_viewed@3000"}));
    // Dropping the earlier calls leaves just those of the test mode: the device ids that the
    // extension returns are handed back to it as test devices.
    admob.clearCalls();
    ads.enableTestMode();
    EXPECT_EQ(admob.calls(),
              (Calls{{"getCurrentTestDeviceIDs", {}}, {"enableTestDeviceIDs", {"this-device"}}}));
}

TEST_F(AdsAdaptersTest, AdMobReportsMapToTheirEvents) {
    // The reports are injected without a load or a show, so the mapping is checked on an idle
    // adapter. The clock stays at 0, hence the "@0" in the expected events.
    platform::AdMob::instance().script({});
    IAds& ads = provider(InterfaceFactory::ADS_TYPE_ADMOB);
    ads.init(adsConfig());
    const std::pair<const char*, const char*> cases[] = {
        {"RECEIVED_AD", "ad_received"},
        {"FAILED_TO_RECEIVE_AD", "ad_received_failed"},
        {"SCREEN_PRESENTED", "ad_displayed"},
        {"SCREEN_DISMISSED", "ad_viewed"},
    };
    for (const auto& [report, event] : cases) {
        SCOPED_TRACE(report);
        events.clear();
        platform::AdMob::instance().reportForTests(report);
        EXPECT_EQ(events, Events{std::string(event) + "@0"});
    }
}

TEST_F(AdsAdaptersTest, AdMobUnsupportedStillLoadsAndAFailedSetUpIsOneLine) {
    // Not supported: the set-up stands, loads and shows still go to the extension.
    IAds& ads = provider(InterfaceFactory::ADS_TYPE_REVMOB);
    // The adapter fetched under this bit is the AdMob one, as the calls recorded below show. No
    // script was given, so the extension answers that it is not supported.
    ads.init(adsConfig());
    EXPECT_FALSE(ads.isSupported());
    EXPECT_TRUE(ads.isInitialized());
    ads.loadInterstitial();
    ads.enableTestMode();
    // enableTestMode leaves no trace in this list: without support the adapter does not ask for
    // the test device ids.
    EXPECT_EQ(platform::AdMob::instance().callNames(),
              (std::vector<std::string>{"init", "isSupported", "isInterstitialReady",
                                        "loadInterstitial"}));

    // A new adapter is needed here, because one that is already set up ignores a further init.
    // failSetUp comes after the reset, which would otherwise discard it, and before the init that
    // must fail.
    resetAll();
    platform::AdMob::instance().failSetUp();
    IAds& failing = provider(InterfaceFactory::ADS_TYPE_ADMOB);
    failing.init(adsConfig());
    EXPECT_EQ(countLines("could not create AdMob extension"), 1);
    failing.loadInterstitial();
    expectFailedSetUp(failing);
    // After the failed init neither the support question nor the load and the show reached the
    // extension.
    EXPECT_EQ(platform::AdMob::instance().callNames(), std::vector<std::string>{"init"});
}

// Vungle

TEST_F(AdsAdaptersTest, VungleLoadsOnlyThroughThePollAndShowsWithItsOrientation) {
    // The ad is there after 1500 ms and a display lasts 1000 ms, so the show at 7000 ends at 8000.
    platform::Vungle::device().script({true, 1500, 1000, true});
    IAds& ads = provider(InterfaceFactory::ADS_TYPE_VUNGLE);
    ads.init(adsConfig());
    EXPECT_EQ(ads.providerName(), "vungle");
    // No load report ever comes: the boot screen's load stays pending.
    ads.loadInterstitial();
    runTo(5000);
    EXPECT_TRUE(events.empty());
    // A load is already pending, so this one does not end at once although the ad has long been
    // there: it arms the poll, whose first tick a second later, at 6000, finds the ad.
    ads.loadInterstitial(5);
    runTo(7000);
    EXPECT_EQ(events, Events{"ad_received@6000"});
    ads.showInterstitial();
    runTo(9000);
    EXPECT_EQ(events, (Events{"ad_received@6000", "ad_displayed@7000", "ad_viewed@8000",
                              "ad_dismissed@8000"}));
    // Just the two ends of the record are compared, so the test does not depend on what the
    // polling asks in between. The orientation flags travel as text, combined into one number.
    const Calls& calls = platform::Vungle::device().calls();
    ASSERT_GE(calls.size(), 2u);
    EXPECT_EQ(calls.front(), (Call{"create", {VUNGLE_IOS, VUNGLE_ANDROID}}));
    EXPECT_EQ(calls.back(), (Call{"displayAd", {"false", "17"}}));
    EXPECT_EQ(1 | platform::VungleOrientation::ANDROID_MATCH_VIDEO, 17);
}

TEST_F(AdsAdaptersTest, VungleReportsMapToTheirEvents) {
    platform::Vungle::device().script({});
    IAds& ads = provider(InterfaceFactory::ADS_TYPE_VUNGLE);
    ads.init(adsConfig());
    // A finished ad is a dismissal here and the view has its own report, unlike AdMob, where the
    // dismissed screen itself counts as viewed.
    const std::pair<const char*, const char*> cases[] = {{"AD_STARTED", "ad_displayed"},
                                                         {"AD_FINISHED", "ad_dismissed"},
                                                         {"AD_VIEWED", "ad_viewed"}};
    for (const auto& [report, event] : cases) {
        SCOPED_TRACE(report);
        events.clear();
        platform::Vungle::vungle()->reportForTests(report);
        EXPECT_EQ(events, Events{std::string(event) + "@0"});
    }
}

// Nothing is scripted, so creating the extension fails. The later show must not reach the device,
// which is why "create" stays the single recorded call.
TEST_F(AdsAdaptersTest, VungleWithoutItsExtensionFailsItsSetUp) {
    IAds& ads = provider(InterfaceFactory::ADS_TYPE_VUNGLE);
    ads.init(adsConfig());
    EXPECT_EQ(countLines("could not create Vungle extension"), 1);
    expectFailedSetUp(ads);
    EXPECT_EQ(platform::Vungle::device().callNames(), std::vector<std::string>{"create"});
}

// AdColony

TEST_F(AdsAdaptersTest, AdColonyConfiguresItsZoneAndAsksForIt) {
    // The zone becomes available after 800 ms and a video lasts 1000 ms: the load made at 0 is
    // received at 800, the show at 1000 ends at 2000.
    platform::AdColony::device().script({true, 800, 1000, true});
    IAds& ads = provider(InterfaceFactory::ADS_TYPE_ADCOLONY);
    ads.init(adsConfig());
    EXPECT_EQ(ads.providerName(), "adcolony");
    EXPECT_TRUE(ads.isSupported());
    // This reads the adapter's own flag and asks the extension nothing: the two isVideoAvailable
    // calls expected below belong to the load and the show.
    EXPECT_FALSE(ads.isInterstitialReady());
    ads.loadInterstitial();  // nothing is available yet: the availability report ends it
    EXPECT_TRUE(events.empty());
    runTo(1000);
    ads.showInterstitial();
    runTo(2500);
    // There is no load call in the list. The adapter checks the availability of its zone and then
    // waits for the status report.
    EXPECT_EQ(platform::AdColony::device().calls(),
              (Calls{{"create", {}},
                     {"configure", {"1.0", ADCOLONY_APP, ADCOLONY_ZONE}},
                     {"isSupported", {}},
                     {"isVideoAvailable", {ADCOLONY_ZONE}},
                     {"isVideoAvailable", {ADCOLONY_ZONE}},
                     {"showVideoAd", {ADCOLONY_ZONE}}}));
    EXPECT_EQ(events, (Events{"ad_received@800", "ad_displayed@1000", "ad_viewed@2000"}));
    EXPECT_EQ(countLines("Ad start"), 1);
    EXPECT_EQ(countLines("AdFinished: Ad Play Success"), 1);
}

TEST_F(AdsAdaptersTest, AdColonyStatusReports) {
    // Availability is put off by 1e9 ms and the clock never runs, so the events come solely from
    // the statuses sent by hand.
    platform::AdColony::device().script({true, 1e9, 0, true});
    IAds& ads = provider(InterfaceFactory::ADS_TYPE_ADCOLONY);
    ads.init(adsConfig());
    struct Case {
        const char* level;
        std::string code;
        const char* event;  // nullptr: ignored
        const char* logLine;
    };
    // A status code is split at "|" into a name, a success field and a message. A success field
    // other than "true", or none at all, counts as failure. The name must match as a whole, so
    // "AdStartedLater" is ignored, and so is any known name under another level. A zone id inside
    // the message is masked before it is logged.
    const Case cases[] = {
        {"AdColony", "AdStarted", "ad_displayed", "Ad start"},
        {"AdColony", "AdFinished|true", "ad_viewed", "AdFinished: Ad Play Success"},
        {"AdColony", "AdFinished|false", "ad_dismissed", "AdFinished: Ad Play Fail"},
        {"AdColony", "AdFinished", "ad_dismissed", "AdFinished: Ad Play Fail"},
        {"AdColony", "AdAvailabilityChange|true|cached", "ad_received", "cached"},
        {"AdColony", "AdAvailabilityChange|false|no fill", "ad_received_failed", "no fill"},
        {"AdColony", "AdAvailabilityChange", "ad_received_failed", nullptr},
        {"AdColony", std::string("AdAvailabilityChange|true|zone ") + ADCOLONY_ZONE, "ad_received",
         "zone ***"},
        {"AdColonyDebug", "AdStarted", nullptr, nullptr},
        {"AdColony", "AdStartedLater", nullptr, nullptr},
        {"AdColony", "", nullptr, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level + std::string(" ") + c.code);
        events.clear();
        log.clear();
        platform::AdColony::device().statusForTests(c.level, c.code);
        EXPECT_EQ(events, c.event ? Events{std::string(c.event) + "@0"} : Events{});
        // A null logLine leaves the log unchecked for that case; it does not demand an empty log.
        if (c.logLine) {
            EXPECT_EQ(countLines(c.logLine), 1);
        }
    }
    // A failed availability change while idle clears the ready flag all the same.
    platform::AdColony::device().statusForTests("AdColony", "AdAvailabilityChange|true|x");
    EXPECT_TRUE(ads.isInterstitialReady());
    platform::AdColony::device().statusForTests("AdColony", "AdAvailabilityChange|no");
    // "no" is not "true", so it is taken as a failure and takes back the readiness set by the
    // previous status.
    EXPECT_FALSE(ads.isInterstitialReady());
    EXPECT_FALSE(dynamic_cast<AdsBase&>(ads).isInterstitialLoading());
}

TEST_F(AdsAdaptersTest, AdColonyThatCannotConfigureStillAsksItsObject) {
    IAds& ads = provider(InterfaceFactory::ADS_TYPE_ADCOLONY);
    ads.init(adsConfig());
    EXPECT_EQ(countLines("could not create AdColony extension"), 1);
    expectFailedSetUp(ads);
    // Creation succeeds and configure fails, so the object exists and is still asked for its
    // video, while the support question is skipped.
    EXPECT_EQ(platform::AdColony::device().callNames(),
              (std::vector<std::string>{"create", "configure", "isVideoAvailable"}));
    // No status listener after the failed set-up.
    platform::AdColony::device().statusForTests("AdColony", "AdStarted");
    // The single event is the failed show from expectFailedSetUp; a listener still attached would
    // have added "ad_displayed".
    EXPECT_EQ(events.size(), 1u);
}

// Chartboost

TEST_F(AdsAdaptersTest, ChartboostCachesAndShowsItsLocationThroughSevenDelegates) {
    platform::Chartboost& cb = platform::Chartboost::getInstance();
    cb.script({true, 500, 1500, true});
    // Fetching the instance is itself recorded, so the test's own fetch is cleared and the
    // expected list starts with the adapter's. Later checks go through the kept reference and add
    // no entry.
    cb.clearCalls();
    IAds& ads = provider(InterfaceFactory::ADS_TYPE_CHARTBOOST);
    ads.init(adsConfig());
    EXPECT_EQ(ads.providerName(), "chartboost");
    ads.loadInterstitial();
    runTo(1000);
    ads.showInterstitial();
    runTo(3000);
    Calls expected = {{"getInstance", {}}, {"startWith", {CHARTBOOST_APP, CHARTBOOST_SIGNATURE}}};
    for (const char* name :
         {"didCacheRewardedVideo", "didFailToLoadRewardedVideo", "shouldDisplayRewardedVideo",
          "didDisplayRewardedVideo", "didCloseRewardedVideo", "didClickRewardedVideo",
          "didCompleteRewardedVideo"}) {
        expected.push_back({"addDelegateEvent", {name}});
    }
    // The load asks for a cached video and then caches one; the show asks again and then shows.
    // All four calls carry the location from the configuration.
    expected.insert(expected.end(), {{"hasRewardedVideo", {"map"}},
                                     {"cacheRewardedVideo", {"map"}},
                                     {"hasRewardedVideo", {"map"}},
                                     {"showRewardedVideo", {"map"}}});
    EXPECT_EQ(cb.calls(), expected);
    // A completed video, then its closing.
    EXPECT_EQ(events, (Events{"ad_received@500", "ad_displayed@1000", "ad_viewed@2500",
                              "ad_dismissed@2500"}));
}

TEST_F(AdsAdaptersTest, ChartboostDelegatesAnswerAndMapToTheirEvents) {
    platform::Chartboost::getInstance().script({});
    IAds& ads = provider(InterfaceFactory::ADS_TYPE_CHARTBOOST);
    ads.init(adsConfig());
    struct Case {
        const char* delegate;
        const char* event;
        bool answer;
    } cases[] = {
        {"didCacheRewardedVideo", "ad_received", false},
        {"didFailToLoadRewardedVideo", "ad_received_failed", false},
        {"shouldDisplayRewardedVideo", nullptr, true},
        {"didDisplayRewardedVideo", "ad_displayed", true},
        {"didCloseRewardedVideo", "ad_dismissed", false},
        {"didClickRewardedVideo", "ad_viewed", false},
        {"didCompleteRewardedVideo", "ad_viewed", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.delegate);
        events.clear();
        auto answer = platform::Chartboost::getInstance().delegateForTests(
            c.delegate, {"map", platform::CBLoadError::NoAdFound, 10});
        // Comparing with a filled optional makes a missing answer fail the case as well as a wrong
        // one.
        EXPECT_EQ(answer, std::optional<bool>(c.answer));
        EXPECT_EQ(events, c.event ? Events{std::string(c.event) + "@0"} : Events{});
    }
}

TEST_F(AdsAdaptersTest, ChartboostThatCannotStartAddsNothingAndLoadsNothing) {
    IAds& ads = provider(InterfaceFactory::ADS_TYPE_CHARTBOOST);
    ads.init(adsConfig());
    EXPECT_EQ(countLines("could not create Chartboost extension"), 1);
    ads.loadInterstitial();
    EXPECT_TRUE(dynamic_cast<AdsBase&>(ads)
                    .isInterstitialLoading());  // nothing reports: only a time-out ends it
    expectFailedSetUp(ads);
    // The second "getInstance" is this check's own fetch, recorded before the names are read. The
    // adapter stopped after startWith.
    EXPECT_EQ(platform::Chartboost::getInstance().callNames(),
              (std::vector<std::string>{"getInstance", "startWith", "getInstance"}));
    EXPECT_FALSE(platform::Chartboost::getInstance().hasDelegate("didCacheRewardedVideo"));
}

// All four

TEST_F(AdsAdaptersTest, AMissingSectionOrKeyFailsTheSetUpWithALine) {
    struct Case {
        int bit;
        const char* section;
        const char* key;  // nullptr: the whole section is missing
    } cases[] = {
        {InterfaceFactory::ADS_TYPE_ADMOB, "admob", "adUnitIdIos"},
        {InterfaceFactory::ADS_TYPE_ADMOB, "admob", nullptr},
        {InterfaceFactory::ADS_TYPE_VUNGLE, "vungle", "appIdAndroid"},
        {InterfaceFactory::ADS_TYPE_ADCOLONY, "adcolony", nullptr},
        {InterfaceFactory::ADS_TYPE_CHARTBOOST, "chartboost", "location"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.section) + " " + (c.key ? c.key : "(section)"));
        // Two cases share the AdMob bit, so without a reset the second would meet an adapter
        // already set up. The scripts must follow the reset, which discards them; with all four in
        // place, the configuration alone can make the set-up fail.
        resetAll();
        log.clear();
        platform::AdMob::instance().script({});
        platform::Vungle::device().script({});
        platform::AdColony::device().script({});
        platform::Chartboost::getInstance().script({});
        nlohmann::json ads = adsConfig();
        if (c.key) {
            ads[c.section].erase(c.key);
        } else {
            ads.erase(c.section);
        }
        IAds& provider = *InterfaceFactory::instance().getAds(c.bit);
        provider.init(ads);
        EXPECT_FALSE(provider.isInitialized());
        EXPECT_FALSE(provider.isSupported());
        // init writes a line of its own first, and the second line names the missing key or
        // section. Stopping here on another size keeps log[1] within bounds.
        ASSERT_EQ(log.size(), 2u);
        EXPECT_NE(log[1].find(c.key ? c.key : c.section), std::string::npos) << log[1];
        // A later init with the whole configuration sets it up.
        provider.init(adsConfig());
        EXPECT_TRUE(provider.isInitialized());
    }
    // A number where a text belongs counts as missing.
    resetAll();
    nlohmann::json ads = adsConfig();
    // The key exists but holds a number, and the message is the one for a missing text.
    ads["vungle"]["appIdIos"] = 12;
    InterfaceFactory::instance().getAds(InterfaceFactory::ADS_TYPE_VUNGLE)->init(ads);
    EXPECT_EQ(countLines("no text \"appIdIos\" in the \"vungle\" ads section"), 1);
}

TEST_F(AdsAdaptersTest, Bit64IsServedByAdMobWithItsSection) {
    platform::AdMob::instance().script({});
    nlohmann::json ads = adsConfig();
    // The extra section must have no effect: both bits yield the same adapter, which reads the
    // "admob" section.
    ads["revmob"] = {{"appId", "999999999999999999999999"}};
    IAds& revmob = provider(InterfaceFactory::ADS_TYPE_REVMOB);
    EXPECT_EQ(&revmob, InterfaceFactory::instance().getAds(InterfaceFactory::ADS_TYPE_ADMOB));
    revmob.init(ads);
    EXPECT_EQ(platform::AdMob::instance().calls().front(),
              (Call{"init", {ADMOB_PUB_ANDROID, ADMOB_PUB_IOS}}));
    // This bit has no adapter, so the factory is asked directly; provider() expects one.
    EXPECT_EQ(InterfaceFactory::instance().getAds(InterfaceFactory::ADS_TYPE_ADBUDDIZ), nullptr);
}

}  // namespace
