/*
 * Services are looked up through the machine per call, never stored here.
 */
#include "infra/statesStar/GameMiniStateBase.h"

#include "infra/statesStar/GameStateMachine.h"

const ScreenServices& GameMiniStateBase::services() const {
    static const ScreenServices none;
    return _gameStateMachine ? _gameStateMachine->services() : none;
}
