#pragma once

#include <memory>
#include <optional>
#include <string>

#include "infra/statesStar/GameStateBase.h"

namespace platform {
class Event;
class Image;
}  // namespace platform

namespace game_states {

// A screen that shows its background and goes back to the menu on a tap; it slides in from
// one side and leaves the same way. The settings and info screens are this until they get
// their controls.
class GameStateReturning : public GameStateBase {
public:
    static constexpr int TRANSITION_FRAMES = 30;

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

    std::shared_ptr<platform::Image> _bck_img;
    bool _isLeaving = false;
};

}  // namespace game_states
