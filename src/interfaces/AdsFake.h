#pragma once

#include "interfaces/AdsFakeBase.h"
#include "platform/runtime/Singleton.h"

// The on-screen test provider of the network bit 1: every load fails after 3 seconds, so a
// show finds no ad. Its panel is white inside with black text.
class AdsFake final : public AdsFakeBase {
public:
    explicit AdsFake(platform::Singleton<AdsFake>::Token) : AdsFakeBase(1, true) {}
    static AdsFake& instance();
};
