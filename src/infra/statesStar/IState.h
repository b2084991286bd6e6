#pragma once

#include <optional>
#include <string>

class GameStateMachine;

// A screen as the state machine drives it.
class IState {
public:
    virtual ~IState() = default;
    virtual void dispose() = 0;
    virtual void init(GameStateMachine* gameStateMachine) = 0;
    // The name of the screen shown before, or nullopt.
    virtual void moveIn(const std::optional<std::string>& oldStateName_str) = 0;
    virtual void moveOut(const std::string& newStateName_str) = 0;
};
