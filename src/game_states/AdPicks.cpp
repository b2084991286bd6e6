/*
 * Turns a mask of networks into one chosen bit, records it as a game variable and starts the
 * provider for it. initAds reads the mask and leaves the choice to randomAdsType, handing it the
 * replaceable random source.
 */
#include "game_states/AdPicks.h"

#include <algorithm>
#include <exception>
#include <nlohmann/json.hpp>
#include <string>
#include <utility>
#include <vector>

#include "common/GameUtils.h"
#include "infra/data/GameVars.h"
#include "interfaces/IAds.h"
#include "interfaces/InterfaceFactory.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/NumberText.h"

namespace game_states {

namespace {

AdPicks::RandomInt& randomSource() {
    static AdPicks::RandomInt source;
    return source;
}

}  // namespace

void AdPicks::setRandomIntForTests(RandomInt randomInt) {
    randomSource() = std::move(randomInt);
}

// Mask 5 gives the bits {1, 4} and last = 1, so a draw of 1 returns 4. Mask bits above 128 are
// ignored.
int AdPicks::randomAdsType(int mask, const RandomInt& randomInt) {
    std::vector<int> bits;
    for (int bit = 1; bit <= 128; bit <<= 1) {
        if (mask & bit) bits.push_back(bit);
    }
    if (bits.empty()) return 0;
    const int last = static_cast<int>(bits.size()) - 1;
    const double picked = randomInt ? randomInt(0, last) : GameUtils::calcRandomInt(0, last);
    // A replaced source can return any number; the clamp keeps the index inside the list.
    const int index = std::clamp(static_cast<int>(platform::number_text::toInt32(picked)), 0, last);
    return bits[static_cast<std::size_t>(index)];
}

void AdPicks::initAds(const nlohmann::json& ads, const char* maskKey, const char* typeKey) {
    try {
        GameVars& vars = GameVars::instance();
        const int bit = randomAdsType(vars.getInt(maskKey), randomSource());
        // Stored before the provider is touched, so the pick, 0 included, stays recorded when
        // there is no provider or its set-up throws.
        vars.setVar(typeKey, static_cast<double>(bit));
        if (IAds* provider = InterfaceFactory::instance().getAds(bit)) {
            provider->init(ads);
            provider->loadInterstitial();
        }
    } catch (const std::exception& e) {
        platform::logLine(std::string("ads set-up failed: ") + e.what());
    }
}

}  // namespace game_states
