#pragma once

#include <memory>
#include <optional>
#include <string>

#include "game_states/GameStateScreen.h"

namespace platform {
class Event;
}

namespace game_states {

// A screen that shows its background and goes back to the menu on a tap; it slides in from
// one side and leaves the same way. The settings and info screens are this until they get
// their controls.
class GameStateReturning : public GameStateScreen {
public:
    void init(GameStateMachine* gameStateMachine) override;
    void dispose() override;
    void moveIn(const std::optional<std::string>& oldStateName_str) override;
    void moveOut(const std::string& newStateName_str) override;

protected:
    // The atlas whose texture "bck" is the background.
    virtual const char* backgroundAtlas() const = 0;
    // The y the screen comes in from and leaves to: 384 below, -384 above.
    virtual double offStageY() const = 0;

private:
    void touchCb(platform::Event& event);
};

}  // namespace game_states
