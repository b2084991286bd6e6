#pragma once

#include <functional>
#include <nlohmann/json_fwd.hpp>

namespace game_states {

// Picks the advertising network of each network mask at boot, one set bit at random, and
// stores the pick as a game variable. Knows nothing of the boot screen.
class AdPicks {
public:
    // A whole number from low to high inclusive.
    using RandomInt = std::function<double(double low, double high)>;

    AdPicks() = delete;

    // Replaces the random source of the picks; empty restores GameUtils'.
    static void setRandomIntForTests(RandomInt randomInt);

    // One of the network bits set in mask (1, 2, 4, ... 128), each with the same chance, or 0.
    static int randomAdsType(int mask, const RandomInt& randomInt);
    // Picks from the mask held under maskKey, stores the bit under typeKey, and sets up that
    // network's provider, if any, with the "ads" section and its first interstitial; a failure
    // is logged and the boot goes on.
    static void initAds(const nlohmann::json& ads, const char* maskKey, const char* typeKey);
};

}  // namespace game_states
