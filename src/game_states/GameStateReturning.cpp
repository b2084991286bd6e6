/*
 * Uses a single background image as the way back to the menu: init puts a touch listener on it,
 * and a finished tap asks for the menu. moveIn and moveOut slide between y 0 and the offset the
 * subclass supplies.
 */
#include "game_states/GameStateReturning.h"

#include "Main.h"
#include "game_states/GameStateMenu.h"
#include "game_states/ScreenTransitions.h"
#include "infra/managers/SoundManager.h"
#include "infra/statesStar/GameStateMachine.h"
#include "platform/display/Image.h"
#include "platform/display/Quad.h"
#include "platform/display/TouchEvent.h"

namespace game_states {

void GameStateReturning::init(GameStateMachine* gameStateMachine) {
    GameStateBase::init(gameStateMachine);
    if (addBackground(backgroundAtlas())) {
        _bck_img->addEventListener(platform::event_type::kTouch,
                                   platform::EventHandler(this, &GameStateReturning::touchCb));
    }
    dispatchEventWith(platform::event_type::kComplete);
}

void GameStateReturning::touchCb(platform::Event& event) {
    auto* touch = dynamic_cast<platform::TouchEvent*>(&event);
    // Only a touch that has ended counts, so pressing or dragging does not leave the screen.
    if (!canLeave() || !touch || !touch->getTouch(_bck_img.get(), platform::TouchPhase::Ended)) {
        return;
    }
    // init does not take the sound managers, so this one is fetched here, before leaveFor can put
    // the screen on its way out.
    SoundManager* sfx = Main::instance() ? Main::instance()->sfxManager() : nullptr;
    leaveFor<GameStateMenu>();
    if (sfx) sfx->playSound("_ui_button_click");
}

void GameStateReturning::moveIn(const std::optional<std::string>&) {
    setY(offStageY());
    ScreenTransitions::slideY(shared_from_this(), 0, TRANSITION_FRAMES);
}

void GameStateReturning::moveOut(const std::string&) {
    ScreenTransitions::slideY(shared_from_this(), offStageY(), TRANSITION_FRAMES, reportMovedOut());
}

void GameStateReturning::dispose() {
    // The base dispose resets _bck_img, so the listener must be removed before it.
    if (_bck_img) {
        _bck_img->removeEventListener(platform::event_type::kTouch,
                                      platform::EventHandler(this, &GameStateReturning::touchCb));
    }
    GameStateScreen::dispose();
}

}  // namespace game_states
