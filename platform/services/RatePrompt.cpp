/*
 * Holds the store id and prompt texts in one shared instance; create overwrites them, and
 * openRatingPage only writes a log line with the latest store id.
 */
#include "platform/services/RatePrompt.h"

#include "platform/runtime/Log.h"

namespace platform {

RatePrompt& RatePrompt::instance() {
    return Singleton<RatePrompt>::instance();
}

void RatePrompt::create(const std::string& storeId, const std::string& title,
                        const std::string& message) {
    storeId_ = storeId;
    title_ = title;
    message_ = message;
}

void RatePrompt::openRatingPage() {
    if (!supported_) return;
    logLine("rate prompt: open store page " + storeId_);
}

}  // namespace platform
