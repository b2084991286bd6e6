#pragma once

#include <optional>
#include <string>

#include "platform/runtime/EventDispatcher.h"

// The rewards-service button: its status ("ButtonInvisible", "ButtonNaked", "ButtonBadge",
// "ButtonWarning"; anything else hides it) and the reports of the game to the service.
// Sends "change" when the status changes.
class IGiftiz : public platform::EventDispatcher {
public:
    virtual void dispose() = 0;
    virtual void init() = 0;
    // nullopt stands for no status (the button is hidden).
    virtual std::optional<std::string> buttonStatus() const = 0;
    virtual void missionComplete() = 0;
    virtual void inAppPurchase(double amountEuros) = 0;
    virtual void buttonClicked() = 0;
};
