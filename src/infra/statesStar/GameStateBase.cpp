/*
 * Default screen hooks, which report a move's end to the machine synchronously.
 */
#include "infra/statesStar/GameStateBase.h"

#include "common/GameUtils.h"
#include "infra/statesStar/GameStateMachine.h"

const ScreenServices& GameStateBase::services() const {
    static const ScreenServices none;
    return _gameStateMachine ? _gameStateMachine->services() : none;
}

void GameStateBase::dispose() {
    platform::Sprite::dispose();
    // From here services() gives the empty set and move reports are dropped.
    _gameStateMachine = nullptr;
}

void GameStateBase::moveIn(const std::optional<std::string>&) {
    if (_gameStateMachine) _gameStateMachine->stateMovedInCb(this);
}

void GameStateBase::moveOut(const std::string&) {
    // The machine may dispose this screen during the call; use no members afterwards.
    if (_gameStateMachine) _gameStateMachine->stateMovedOutCb(this);
}

std::string GameStateBase::stateName() const {
    return GameUtils::getClassName(*this);
}
