#include "game_states/GameStateReturning.h"

#include "Main.h"
#include "game_states/GameStateMenu.h"
#include "game_states/ScreenTransitions.h"
#include "infra/managers/SoundManager.h"
#include "infra/statesStar/GameStateMachine.h"
#include "platform/assets/AssetManager.h"
#include "platform/display/Image.h"
#include "platform/display/Quad.h"
#include "platform/display/TextureAtlas.h"
#include "platform/display/TouchEvent.h"
#include "platform/tween/Juggler.h"

namespace game_states {

void GameStateReturning::init(GameStateMachine* gameStateMachine) {
    GameStateBase::init(gameStateMachine);
    IMainBase* main = Main::instance();
    auto atlas = main && main->assetManager()
                     ? main->assetManager()->getTextureAtlas(backgroundAtlas())
                     : nullptr;
    if (atlas && atlas->getTexture("bck")) {
        _bck_img = std::make_shared<platform::Image>(atlas->getTexture("bck"));
        _bck_img->setWidth(512);
        _bck_img->setHeight(384);
        addChild(_bck_img);
        _bck_img->addEventListener(platform::event_type::kTouch,
                                   platform::EventHandler(this, &GameStateReturning::touchCb));
    }
    dispatchEventWith(platform::event_type::kComplete);
}

void GameStateReturning::touchCb(platform::Event& event) {
    auto* touch = dynamic_cast<platform::TouchEvent*>(&event);
    if (_isLeaving || !_gameStateMachine || !touch ||
        !touch->getTouch(_bck_img.get(), platform::TouchPhase::Ended)) {
        return;
    }
    _isLeaving = true;
    SoundManager* sfx = Main::instance() ? Main::instance()->sfxManager() : nullptr;
    _gameStateMachine->setState<GameStateMenu>();
    if (sfx) sfx->playSound("_ui_button_click");
}

void GameStateReturning::moveIn(const std::optional<std::string>&) {
    setY(offStageY());
    ScreenTransitions::slideY(shared_from_this(), 0, TRANSITION_FRAMES);
}

void GameStateReturning::moveOut(const std::string&) {
    std::weak_ptr<platform::DisplayObject> weak = shared_from_this();
    ScreenTransitions::slideY(shared_from_this(), offStageY(), TRANSITION_FRAMES, [weak] {
        auto screen = std::static_pointer_cast<GameStateReturning>(weak.lock());
        if (screen && screen->_gameStateMachine) {
            screen->_gameStateMachine->stateMovedOutCb(screen.get());
        }
    });
}

void GameStateReturning::dispose() {
    if (_bck_img) {
        _bck_img->removeEventListener(platform::event_type::kTouch,
                                      platform::EventHandler(this, &GameStateReturning::touchCb));
    }
    platform::Juggler::main().removeTweensOf(this);
    GameStateBase::dispose();
    _bck_img.reset();
}

}  // namespace game_states
