#pragma once

#include <memory>
#include <string>

#include "platform/runtime/Event.h"

// The failure event of the on-screen test network: bubbling, an empty text and the error id 0.
class AdsFakeAPIErrorEvent : public platform::Event {
public:
    static constexpr const char* AD_RECEIVED_FAILED = "ad_received_failed";

    explicit AdsFakeAPIErrorEvent(std::string type) : platform::Event(std::move(type), true) {}

    const std::string& text() const { return text_; }
    int errorID() const { return 0; }

    std::unique_ptr<AdsFakeAPIErrorEvent> clone() const {
        return std::make_unique<AdsFakeAPIErrorEvent>(type());
    }

private:
    std::string text_;
};
