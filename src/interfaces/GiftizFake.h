#pragma once

#include "interfaces/IGiftiz.h"
#include "platform/runtime/Singleton.h"

// The rewards button of a build without the service: no status, no events, nothing done.
class GiftizFake final : public IGiftiz {
public:
    explicit GiftizFake(platform::Singleton<GiftizFake>::Token) {}
    static GiftizFake& instance();

    void dispose() override {}
    void init() override {}
    std::optional<std::string> buttonStatus() const override { return std::nullopt; }
    void missionComplete() override {}
    void inAppPurchase(double) override {}
    void buttonClicked() override {}
};
