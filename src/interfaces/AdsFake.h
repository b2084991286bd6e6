#pragma once

#include "interfaces/AdsFakeBase.h"

// The on-screen test provider of the network bit 1: every load fails after 3 seconds, so a
// show finds no ad. Its panel is white inside with black text.
class AdsFake final : public AdsFakeBase {
    struct Token {};

public:
    explicit AdsFake(Token) : AdsFakeBase(1, true) {}
    static AdsFake& instance();
    static void resetForTests();
};
