#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "interfaces/AdsEvent.h"
#include "interfaces/IAds.h"
#include "platform/runtime/Clock.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/Singleton.h"
#include "platform/runtime/TaskQueue.h"

namespace ads_test {

// The main task queue on a virtual clock, the log captured, and a recorder of a provider's
// events as "<type>@<ms>". No display: for providers whose timing is all runtime timers.
class AdsClockFixture : public ::testing::Test {
protected:
    void SetUp() override {
        platform::Singletons::resetForTests();
        clock.set(0);
        platform::Clocks::install(&clock, &clock);
        platform::setLogSink([this](std::string_view line) { log.emplace_back(line); });
    }
    void TearDown() override {
        platform::setLogSink({});
        platform::Singletons::resetForTests();
        platform::Clocks::install(nullptr, nullptr);
    }

    // Runs what is due up to ms after the start, in steps of 100 ms.
    void runTo(double ms) {
        while (clock.nowMs() < ms) {
            clock.advance(100);
            platform::TaskQueue::main().runDue(clock.nowMs());
        }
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
    std::vector<std::string> events;
    std::vector<std::string> log;
};

}  // namespace ads_test
