/*
 * Checks that the rating page is opened, seen here as a log line, only once the prompt is marked
 * as supported.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/runtime/Log.h"
#include "platform/runtime/Singleton.h"
#include "platform/services/RatePrompt.h"

namespace platform {
namespace {

TEST(RatePromptTest, OpensStorePageOnlyWhenSupported) {
    platform::Singletons::resetForTests();
    std::vector<std::string> logged;
    setLogSink([&](std::string_view line) { logged.emplace_back(line); });
    auto& prompt = RatePrompt::instance();
    EXPECT_FALSE(prompt.isSupported());
    prompt.create("store-123", "Rate us", "Enjoying the game?");
    prompt.openRatingPage();
    EXPECT_TRUE(logged.empty());

    prompt.setSupportedForTests(true);
    // The store id given to create() while unsupported was kept, so no second create() is needed.
    prompt.openRatingPage();
    EXPECT_EQ(logged, std::vector<std::string>{"rate prompt: open store page store-123"});
    // The sink refers to the local vector and must go before it does.
    setLogSink({});
    platform::Singleton<RatePrompt>::reset();
    EXPECT_FALSE(RatePrompt::instance().isSupported());
    platform::Singletons::resetForTests();
}
}  // namespace
}  // namespace platform
