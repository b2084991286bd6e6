#pragma once

#include <memory>
#include <string>

#include "platform/runtime/Event.h"

// An event of the on-screen test network: bubbling, no data; its types are those of AdsEvent.
class AdsFakeAPIEvent : public platform::Event {
public:
    static constexpr const char* AD_RECEIVED = "ad_received";
    static constexpr const char* AD_DISPLAYED = "ad_displayed";
    static constexpr const char* AD_DISMISSED = "ad_dismissed";
    static constexpr const char* AD_VIEWED = "ad_viewed";

    explicit AdsFakeAPIEvent(std::string type) : platform::Event(std::move(type), true) {}

    std::unique_ptr<AdsFakeAPIEvent> clone() const {
        return std::make_unique<AdsFakeAPIEvent>(type());
    }
};
