#pragma once

#include "platform/display/DisplayObjectContainer.h"

class GameStateBase;
class GameStateMachine;
struct ScreenServices;

// The base of a sub-screen that works on the objects of the current screen. The machine never
// adds it to the display tree. The two references are not owned.
class GameMiniStateBase : public platform::Sprite {
public:
    GameStateMachine* gameStateMachine() const { return _gameStateMachine; }
    // The application's services from the machine; none before init.
    const ScreenServices& services() const;

    void dispose() override { platform::Sprite::dispose(); }
    virtual void init(GameStateMachine* gameStateMachine, GameStateBase* gameStateParent) {
        _gameStateMachine = gameStateMachine;
        _gameStateParent = gameStateParent;
    }

protected:
    GameStateMachine* _gameStateMachine = nullptr;
    GameStateBase* _gameStateParent = nullptr;
};
