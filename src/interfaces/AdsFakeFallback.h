#pragma once

#include "interfaces/AdsFakeBase.h"
#include "platform/runtime/Singleton.h"

// The on-screen test provider of the network bit 2: every load succeeds after 3 seconds and a
// show runs the panel, black inside with white text.
class AdsFakeFallback final : public AdsFakeBase {
public:
    explicit AdsFakeFallback(platform::Singleton<AdsFakeFallback>::Token) : AdsFakeBase(2, false) {}
    static AdsFakeFallback& instance();
};
