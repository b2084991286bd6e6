#pragma once

#include "infra/statesStar/GameStateBase.h"

namespace game_states {

class GameStateMenu : public GameStateBase {
public:
    void init(GameStateMachine* gameStateMachine) override;
};

}  // namespace game_states
