#pragma once

#include <optional>
#include <string_view>

#include "platform/runtime/EventDispatcher.h"

// An object whose event handlers component XML can name ("triggered:btnClickCb"). A screen
// answers with a handler bound to itself, so that the same name gives the same listener
// again when the controls are unwired.
class IUiEventHandler {
public:
    virtual ~IUiEventHandler() = default;
    // nullopt when the object has no handler of that name.
    virtual std::optional<platform::EventHandler> getUiHandler(std::string_view handlerName) = 0;
};
