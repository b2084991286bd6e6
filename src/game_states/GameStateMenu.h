#pragma once

#include <memory>
#include <optional>
#include <pugixml.hpp>
#include <string>

#include "game_states/GameStateScreen.h"

class IGiftiz;

namespace platform {
class Event;
}

namespace game_states {

// The main menu: a large play button, small settings and info buttons and the rewards button
// over a background. Each button opens its screen through the machine; once one has been
// asked for, the menu takes no further clicks.
class GameStateMenu : public GameStateScreen {
public:
    static constexpr int BTN_PLAY = 0;
    static constexpr int BTN_SETTINGS = 1;
    static constexpr int BTN_INFO = 2;
    static constexpr int BTN_GIFTIZ = 4;

    void init(GameStateMachine* gameStateMachine) override;
    void dispose() override;
    void moveIn(const std::optional<std::string>& oldStateName_str) override;
    void moveOut(const std::string& newStateName_str) override;

    void btnClickCb(platform::Event& event) override;

    const pugi::xml_document& components_xml() const { return _components_xml; }

private:
    void writeComponents(const Layout& layout);
    void giftizChangeCb(platform::Event& event);
    void applyGiftizStatus();

    IGiftiz* _giftiz = nullptr;
};

}  // namespace game_states
