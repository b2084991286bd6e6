#include "game_states/GameStateInit.h"

#include "core/MainBase.h"
#include "platform/display/Image.h"
#include "platform/runtime/Event.h"

namespace game_states {

void GameStateInit::init(GameStateMachine* gameStateMachine) {
    GameStateBase::init(gameStateMachine);
    auto background = std::make_shared<platform::Image>(MainBase::bootBackgroundTexture());
    background->setTouchable(false);
    addChild(background);
    dispatchEventWith(platform::event_type::kComplete);
}

}  // namespace game_states
