#pragma once

#include <optional>
#include <string>

#include "infra/statesStar/IState.h"
#include "platform/display/DisplayObjectContainer.h"

class GameStateMachine;
struct ScreenServices;

// The base of every screen: a sprite with the hooks the machine and the root object call. A
// screen's init calls the base first, builds itself and dispatches "complete" when it may be
// shown; its dispose stops its own transitions and calls the base last. Made with
// std::make_shared (the machine does it).
class GameStateBase : public platform::Sprite, public IState {
public:
    GameStateMachine* gameStateMachine() const { return _gameStateMachine; }
    // The application's services from the machine; none once the screen is disposed.
    const ScreenServices& services() const;

    // The framework's dispose of the sprite, then the machine is forgotten.
    void dispose() override;
    void init(GameStateMachine* gameStateMachine) override { _gameStateMachine = gameStateMachine; }
    virtual void activate() {}
    virtual void deactivate() {}
    virtual void setIsPause(bool) {}
    // Report at once that the move has ended.
    void moveIn(const std::optional<std::string>& oldStateName_str) override;
    void moveOut(const std::string& newStateName_str) override;
    virtual void mirror(double mirrorAxisPosX = 0) { (void)mirrorAxisPosX; }

    // The qualified class name by which screens know each other.
    std::string stateName() const;

protected:
    GameStateMachine* _gameStateMachine = nullptr;
};
