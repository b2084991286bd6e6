#pragma once

#include <string>

#include "platform/runtime/Singleton.h"

namespace platform {

// The stand-in for the rate-this-app prompt. Unsupported unless a test enables it; while
// unsupported, opening the rating page does nothing.
class RatePrompt {
public:
    explicit RatePrompt(Singleton<RatePrompt>::Token) {}
    static RatePrompt& instance();

    bool isSupported() const { return supported_; }
    void setSupportedForTests(bool supported) { supported_ = supported; }

    void create(const std::string& storeId, const std::string& title, const std::string& message);
    void setAutoPrompt(bool autoPrompt) { autoPrompt_ = autoPrompt; }
    bool autoPrompt() const { return autoPrompt_; }
    const std::string& storeId() const { return storeId_; }
    const std::string& title() const { return title_; }
    const std::string& message() const { return message_; }

    // Logs "rate prompt: open store page <store id>" when supported.
    void openRatingPage();

private:
    bool supported_ = false;
    bool autoPrompt_ = false;
    std::string storeId_;
    std::string title_;
    std::string message_;
};

}  // namespace platform
