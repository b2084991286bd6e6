/*
 * Hands the layer from one full screen to the next. setState demotes the current screen to
 * outgoing and listens for the new one's "complete"; that event starts moveOut, then moveIn, and
 * the first end reported disposes the outgoing screen. Screens may report or switch again from
 * inside these calls, so members are emptied or copied to locals before a screen is called.
 */
#include "infra/statesStar/GameStateMachine.h"

#include "platform/runtime/Event.h"

GameStateMachine::GameStateMachine(platform::DisplayObjectContainer* state_sprt, double, double,
                                   double, double)
    : layer_(state_sprt) {}

GameStateMachine::~GameStateMachine() {
    dispose();
}

platform::EventHandler GameStateMachine::completeHandler() {
    return platform::EventHandler(this, &GameStateMachine::stateCompleteCb);
}

void GameStateMachine::disposeMiniState() {
    if (!miniState_) return;
    // Emptied before the dispose, so that a nested call finds no mini state.
    auto old = std::move(miniState_);
    old->dispose();
}

void GameStateMachine::removeOutgoing() {
    if (!outgoing_) return;
    auto old = std::move(outgoing_);
    old->dispose();
    if (layer_) layer_->removeChild(old.get());
}

void GameStateMachine::beginSetState(bool onTop) {
    onTop_ = onTop;
    if (!state_) return;
    disposeMiniState();
    // A hand-over still running is cut short here, as there is room for one outgoing screen.
    removeOutgoing();
    // A demoted screen's later "complete" must not start a second hand-over.
    state_->removeEventListener(platform::event_type::kComplete, completeHandler());
    outgoing_ = std::move(state_);
}

void GameStateMachine::adoptState(const std::shared_ptr<GameStateBase>& next) {
    state_ = next;
    // Listens before setState calls init, since a screen may dispatch "complete" inside its init.
    next->addEventListener(platform::event_type::kComplete, completeHandler());
}

void GameStateMachine::stateCompleteCb(platform::Event& event) {
    if (!state_ || event.target() != static_cast<platform::EventDispatcher*>(state_.get())) return;
    std::shared_ptr<GameStateBase> incoming = state_;
    // One "complete" per screen counts; a repeated one would run the moves again.
    incoming->removeEventListener(platform::event_type::kComplete, completeHandler());

    if (outgoing_) {
        // Keeps the screen alive while its own moveOut runs, as a move reported at once drops
        // outgoing_ inside that call.
        std::shared_ptr<GameStateBase> out = outgoing_;
        out->moveOut(incoming->stateName());
        // A setState inside moveOut has demoted the incoming screen: its hand-over is over.
        if (state_ != incoming) return;
    }
    if (layer_) {
        // Enters below everything else in the layer, and is raised above it when onTop_ is set.
        layer_->addChildAt(incoming, 0);
        if (onTop_) layer_->setChildIndex(incoming.get(), layer_->numChildren() - 1);
    }
    std::optional<std::string> oldName;
    // Empty when moveOut has already reported its end, so moveIn then gets nullopt even though a
    // screen was shown before.
    if (outgoing_) oldName = outgoing_->stateName();
    incoming->moveIn(oldName);
}

void GameStateMachine::stateMovedInCb(GameStateBase* state) {
    if (!state || state != state_.get()) return;
    removeOutgoing();
}

void GameStateMachine::stateMovedOutCb(GameStateBase* state) {
    if (!state || (state != state_.get() && state != outgoing_.get())) return;
    removeOutgoing();
}

void GameStateMachine::moveToBot(GameStateBase* state) {
    // The index check skips a screen that is not in the layer.
    if (layer_ && state && layer_->getChildIndex(state) >= 0) layer_->setChildIndex(state, 0);
}

void GameStateMachine::moveToTop(GameStateBase* state) {
    if (layer_ && state && layer_->getChildIndex(state) >= 0) {
        layer_->setChildIndex(state, layer_->numChildren() - 1);
    }
}

void GameStateMachine::dispose() {
    disposeMiniState();
    if (state_) {
        auto current = std::move(state_);
        current->removeEventListener(platform::event_type::kComplete, completeHandler());
        current->dispose();
    }
    if (outgoing_) {
        auto old = std::move(outgoing_);
        old->dispose();
    }
    // A second dispose, such as the destructor's, finds every member empty and does nothing.
    layer_ = nullptr;
}
