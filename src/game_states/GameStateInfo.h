#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "game_states/GameStateScreen.h"

namespace platform {
class Event;
class TextField;
}  // namespace platform

namespace game_states {

// The info screen: over its background, one small half-transparent line at the bottom with the
// application's name and version, and a home button back to the menu. It comes down from above
// and goes back up.
class GameStateInfo : public GameStateScreen {
public:
    static constexpr int BTN_HOME = 0;

    void init(GameStateMachine* gameStateMachine) override;
    void dispose() override;
    void moveIn(const std::optional<std::string>& oldStateName_str) override;
    void moveOut(const std::string& newStateName_str) override;

    void btnClickCb(platform::Event& event) override;

    platform::TextField* info_txt() const { return _info_txt.get(); }

private:
    void writeComponents(const Layout& layout);

    std::shared_ptr<platform::TextField> _info_txt;
};

}  // namespace game_states
