#pragma once

#include "interfaces/AdsFakeBase.h"

// The on-screen test provider of the network bit 2: every load succeeds after 3 seconds and a
// show runs the panel, black inside with white text.
class AdsFakeFallback final : public AdsFakeBase {
    struct Token {};

public:
    explicit AdsFakeFallback(Token) : AdsFakeBase(2, false) {}
    static AdsFakeFallback& instance();
    static void resetForTests();
};
