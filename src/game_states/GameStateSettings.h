#pragma once

#include <memory>
#include <optional>
#include <pugixml.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "game_states/GameStateScreen.h"
#include "platform/runtime/Properties.h"

class UiProgressBar;
class UiSlider;

namespace platform {
class Event;
class Tween;
}  // namespace platform

namespace game_states {

// The settings screen: two sliders for the effects and music volumes, one toggle button per
// configured language, and a reset of the whole game in two presses: the first counts a
// progress bar down from the share of the game solved, a second before the end cancels, and
// when the count-down ends the game variables and the game-state tree are reset and saved.
// The home button goes back to the menu; a developer build adds a button that opens the
// developer settings screen.
class GameStateSettings : public GameStateScreen {
public:
    static constexpr int BTN_RESET = 0;
    static constexpr int BTN_HOME = 1;
    static constexpr int BTN_ADMIN = 2;
    static constexpr int SLDR_SFX = 0;
    static constexpr int SLDR_MUSIC = 1;
    // The language buttons take the ids from 10 on; only 10 to 19 switch the language.
    static constexpr int LANG_ID_FIRST = 10;
    static constexpr int LANG_ID_END = 20;
    // A slider step of 10 is a volume of 0.2: 50 is 1.0, 100 is 2.0.
    static constexpr double VOLUME_PER_VALUE = 0.02;
    // The count-down lasts RESET_FRAMES_MIN frames with nothing solved, plus RESET_FRAMES_SOLVED
    // times the share solved; a cancel brings the bar back in CANCEL_FRAMES.
    static constexpr int RESET_FRAMES_MIN = 60;
    static constexpr int RESET_FRAMES_SOLVED = 240;
    static constexpr int CANCEL_FRAMES = 30;

    // Whether this build offers the button to the developer settings screen.
    static bool hasAdminButton();
    // The share of the hints below the tree's first "hints" element that the walk no longer
    // lists, 0 to 1; 0 when there are no hints.
    static double calcGameProgress(const pugi::xml_node& gameState_xml);
    // The centre of language button index of count: two rows centred on x 256, 128 apart, at
    // y 168 and 216. Where the visible height leaves no room for two rows between the sliders
    // and the progress bar (tall phone screens), all the buttons stand in one such row midway
    // between them.
    static platform::Point languageButtonPos(int index, int count, double py = 0);

    void init(GameStateMachine* gameStateMachine) override;
    void dispose() override;
    void moveIn(const std::optional<std::string>& oldStateName_str) override;
    void moveOut(const std::string& newStateName_str) override;

    // The handlers that the component XML names; the event's target is the control.
    void btnClickCb(platform::Event& event) override;
    void sliderChangeCb(platform::Event& event);
    std::optional<platform::EventHandler> getUiHandler(std::string_view handlerName) override;

    UiSlider* slider(const std::string& name) const;
    UiProgressBar* progressBar() const;
    double gameProgress() const { return _gameProgress; }
    bool isResetting() const { return _isResetting; }
    const std::vector<std::string>& languages() const { return _languages_arr; }

private:
    void writeComponents(const Layout& layout);
    void buildLangComponents(pugi::xml_node root, const Layout& layout);
    void setLanguageType(int languageType, bool isApply = true);
    void setSliderValues();
    void reset();
    void cancelReset();
    void resetCompletedCb();
    // Stops the count-down or the return of the bar where the bar stands.
    void stopBarTween();
    void setResetLabel();

    std::vector<std::string> _languages_arr;
    std::shared_ptr<platform::Tween> _bar_twn;
    double _gameProgress = 0;
    bool _isResetting = false;
};

}  // namespace game_states
