#pragma once

#include "game_states/GameStateReturning.h"

namespace game_states {

// For now only its background; a tap goes back to the menu.
class GameStateSettings : public GameStateReturning {
protected:
    const char* backgroundAtlas() const override { return "bck_settings"; }
    double offStageY() const override { return 384; }
};

}  // namespace game_states
