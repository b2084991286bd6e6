#pragma once

#include "infra/statesStar/GameStateBase.h"

namespace game_states {

// The first screen: the built-in boot background, shown at once.
class GameStateInit : public GameStateBase {
public:
    void init(GameStateMachine* gameStateMachine) override;
};

}  // namespace game_states
