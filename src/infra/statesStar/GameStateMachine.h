#pragma once

#include <memory>
#include <utility>

#include "infra/statesStar/GameMiniStateBase.h"
#include "infra/statesStar/GameStateBase.h"
#include "infra/statesStar/ScreenServices.h"

// Switches the full screens: builds the next one, waits for its "complete", then lets the
// outgoing screen move out and the new one move in, and disposes the outgoing screen at the
// first report that a move has ended. Runs at most one mini state beside the current screen.
// Owns its screens and mini state; the layer is not owned. Hands its screens and mini states
// the application's services.
class GameStateMachine {
public:
    // stageW/stageH and stateW/stateH (0: the stage size) are the size of the screens' area
    // in pixels; no screen of the game needs more of it than the layer.
    GameStateMachine(platform::DisplayObjectContainer* state_sprt, double stageW, double stageH,
                     double stateW = 0, double stateH = 0);
    ~GameStateMachine();
    GameStateMachine(const GameStateMachine&) = delete;
    GameStateMachine& operator=(const GameStateMachine&) = delete;

    // The services its screens play with; kept until the machine goes.
    void setServices(ScreenServices services) { services_ = std::move(services); }
    const ScreenServices& services() const { return services_; }

    GameStateBase* state() const { return state_.get(); }
    GameMiniStateBase* miniState() const { return miniState_.get(); }
    // The previous screen while its move runs, else null.
    GameStateBase* outgoingState() const { return outgoing_.get(); }

    // Switches to a new screen of class T; args follow the machine in its init.
    template <class T, class... Args>
    void setState(bool onTop = true, Args&&... args) {
        beginSetState(onTop);
        auto next = std::make_shared<T>();
        adoptState(next);
        next->init(this, std::forward<Args>(args)...);
    }

    // Disposes the running mini state, then makes and initialises a new one.
    template <class T, class... Args>
    std::shared_ptr<T> setMiniState(Args&&... args) {
        disposeMiniState();
        auto next = std::make_shared<T>();
        miniState_ = next;
        next->init(this, state_.get(), std::forward<Args>(args)...);
        return next;
    }

    // A screen's report that its move has ended. Reports of screens that are neither the
    // current nor the outgoing one are ignored.
    void stateMovedInCb(GameStateBase* state);
    void stateMovedOutCb(GameStateBase* state);

    void moveToBot(GameStateBase* state);
    void moveToTop(GameStateBase* state);

    void dispose();

private:
    void beginSetState(bool onTop);
    void adoptState(const std::shared_ptr<GameStateBase>& next);
    void stateCompleteCb(platform::Event& event);
    void removeOutgoing();
    void disposeMiniState();
    platform::EventHandler completeHandler();

    platform::DisplayObjectContainer* layer_;
    std::shared_ptr<GameStateBase> state_;
    std::shared_ptr<GameStateBase> outgoing_;
    std::shared_ptr<GameMiniStateBase> miniState_;
    ScreenServices services_;
    bool onTop_ = true;
};
