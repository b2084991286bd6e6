/*
 * Sets up the screen layer and the state machine that works on it, then passes activation, pause
 * and disposal on to the current screen. Play time is a stored total in GameVars plus a running
 * span measured from _startTimeMs; activate opens a span and deactivate folds it into the total.
 * init has to run before startGame, which does nothing without a state machine.
 */
#include "GameLogic.h"

#include "common/Enums.h"
#include "common/GameUtils.h"
#include "game_states/GameStateInit.h"
#include "infra/data/GameVars.h"
#include "infra/statesStar/GameStateMachine.h"
#include "platform/runtime/Clock.h"
#include "platform/runtime/ErrorHub.h"
#include "platform/runtime/Log.h"
#include "platform/services/BackendService.h"

namespace {
double nowMs() {
    return platform::Clocks::monotonic().nowMs();
}
}  // namespace

GameLogic::GameLogic() = default;

GameLogic::~GameLogic() {
    if (errorSubscription_) platform::ErrorHub::instance().unsubscribe(errorSubscription_);
}

void GameLogic::init() {
    // A nonzero id marks a live subscription, so a repeated init does not subscribe twice.
    if (!errorSubscription_) {
        errorSubscription_ = platform::ErrorHub::instance().subscribe(
            [this](const std::string& message) { uncaughtErrorCb(message); });
    }
    _state_sprt = std::make_shared<platform::Sprite>();
    addChild(_state_sprt);
    _gameStateMachine = std::make_unique<GameStateMachine>(_state_sprt.get(), 1024, 768);
    _gameStateMachine->setServices(services_);
}

void GameLogic::startGame() {
    if (_gameStateMachine) _gameStateMachine->setState<game_states::GameStateInit>();
}

void GameLogic::activate() {
    _startTimeMs = nowMs();
    if (_gameStateMachine && _gameStateMachine->state()) _gameStateMachine->state()->activate();
}

void GameLogic::deactivate() {
    const double t = nowMs();
    GameVars& vars = GameVars::instance();
    // With 60000 stored, a start at 1000 and t at 6000, the total becomes 65000.
    vars.setVar(Enums::GAME_VAR_PLAY_TIME_MS,
                vars.getNumber(Enums::GAME_VAR_PLAY_TIME_MS) + (t - _startTimeMs));
    // Moving the start to t keeps the folded span from being counted again, by gameTimeMs below or
    // by a second deactivate.
    _startTimeMs = t;
    platform::logLine("Game Time = " + GameUtils::timeToHHMMSS(gameTimeMs()));
    if (_gameStateMachine && _gameStateMachine->state()) _gameStateMachine->state()->deactivate();
}

void GameLogic::setIsPause(bool isPause) {
    if (_gameStateMachine && _gameStateMachine->state()) {
        _gameStateMachine->state()->setIsPause(isPause);
    }
}

double GameLogic::gameTimeMs() const {
    return GameVars::instance().getNumber(Enums::GAME_VAR_PLAY_TIME_MS) + nowMs() - _startTimeMs;
}

void GameLogic::uncaughtErrorCb(const std::string& message) {
    platform::logLine("----------");
    platform::BackendService::instance().logError(message);
    platform::logLine("----------");
}

void GameLogic::dispose() {
    if (errorSubscription_) {
        platform::ErrorHub::instance().unsubscribe(errorSubscription_);
        errorSubscription_ = 0;
    }
    // The machine was given a raw pointer to _state_sprt, so it goes before the sprite is
    // released.
    if (_gameStateMachine) _gameStateMachine->dispose();
    _gameStateMachine.reset();
    if (_state_sprt) _state_sprt->removeFromParent();
    _state_sprt.reset();
    platform::Sprite::dispose();
}
