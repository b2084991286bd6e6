#pragma once

#include <memory>
#include <string>

#include "platform/runtime/Event.h"

// An event of an ad provider. Built from its type alone: bubbling (providers are not display
// objects, so only listeners on the provider hear it), not cancelable, no data.
class AdsEvent : public platform::Event {
public:
    static constexpr const char* AD_RECEIVED = "ad_received";
    static constexpr const char* AD_RECEIVED_FAILED = "ad_received_failed";
    static constexpr const char* AD_DISPLAYED = "ad_displayed";
    static constexpr const char* AD_DISMISSED = "ad_dismissed";
    static constexpr const char* AD_VIEWED = "ad_viewed";

    explicit AdsEvent(std::string type) : platform::Event(std::move(type), true) {}

    std::unique_ptr<AdsEvent> clone() const { return std::make_unique<AdsEvent>(type()); }
};
