#include "game_states/GameStateMenu.h"

#include "platform/runtime/Event.h"

namespace game_states {

void GameStateMenu::init(GameStateMachine* gameStateMachine) {
    GameStateBase::init(gameStateMachine);
    dispatchEventWith(platform::event_type::kComplete);
}

}  // namespace game_states
