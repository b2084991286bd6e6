#pragma once

#include <memory>
#include <string>

#include "infra/statesStar/ScreenServices.h"
#include "platform/display/DisplayObjectContainer.h"

class GameStateMachine;

// The root object of the display tree: owns the screen layer and the state machine, starts the
// boot screen, keeps the play-time clock (spans on the monotonic clock) and sends uncaught
// errors to the backend's error log.
class GameLogic : public platform::Sprite {
public:
    GameLogic();
    ~GameLogic() override;

    // The application's services, handed to the state machine at init. Call before init.
    void setServices(ScreenServices services) { services_ = std::move(services); }
    void init();
    void startGame();
    // Starts a play-time span; tells the current screen.
    void activate();
    // Adds the span since the last activation to the play time; tells the current screen.
    void deactivate();
    void exit() {}
    void setIsPause(bool isPause);
    void dispose() override;

    // The stored play time plus the running span, in milliseconds.
    double gameTimeMs() const;
    GameStateMachine* gameStateMachine() const { return _gameStateMachine.get(); }

private:
    void uncaughtErrorCb(const std::string& message);

    ScreenServices services_;
    std::shared_ptr<platform::Sprite> _state_sprt;
    std::unique_ptr<GameStateMachine> _gameStateMachine;
    double _startTimeMs = 0;  // monotonic clock
    int errorSubscription_ = 0;
};
