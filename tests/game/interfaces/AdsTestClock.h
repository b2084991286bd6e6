#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "interfaces/AdsEvent.h"
#include "interfaces/IAds.h"
#include "platform/runtime/Clock.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/Singleton.h"
#include "tests/support/TestHost.h"

namespace ads_test {

// The test host's loop on a virtual clock, the log captured, and a recorder of a provider's
// events as "<type>@<ms>". No game on the stage: for providers whose timing is all runtime
// timers and the networks' delayed reports.
class AdsClockFixture : public ::testing::Test {
protected:
    void SetUp() override {
        platform::Singletons::resetForTests();
        clock.set(0);
        platform::Clocks::install(&clock, &clock);
        platform::setLogSink([this](std::string_view line) { log.emplace_back(line); });
        host = std::make_unique<test_support::TestHost>(clock);
    }
    void TearDown() override {
        host.reset();
        platform::setLogSink({});
        platform::Singletons::resetForTests();
        platform::Clocks::install(nullptr, nullptr);
    }

    // Loop passes until the clock reaches ms: what was due before ms has run, and what is due
    // at ms runs in the next pass, after the test's own calls made at ms.
    void runTo(double ms) {
        while (clock.nowMs() < ms) host->step();
    }

    void watch(IAds& ads) {
        for (const char* type :
             {AdsEvent::AD_RECEIVED, AdsEvent::AD_RECEIVED_FAILED, AdsEvent::AD_DISPLAYED,
              AdsEvent::AD_DISMISSED, AdsEvent::AD_VIEWED}) {
            ads.addEventListener(
                type, platform::EventHandler(this, 0, [this](platform::Event& e) {
                    events.push_back(e.type() + "@" + std::to_string(int(clock.nowMs())));
                }));
        }
    }

    int countLines(std::string_view start) const {
        int n = 0;
        for (const auto& line : log) n += line.rfind(start, 0) == 0;
        return n;
    }
    bool logMentions(std::string_view text) const {
        for (const auto& line : log) {
            if (line.find(text) != std::string::npos) return true;
        }
        return false;
    }

    platform::VirtualClock clock;
    std::unique_ptr<test_support::TestHost> host;
    std::vector<std::string> events;
    std::vector<std::string> log;
};

}  // namespace ads_test
