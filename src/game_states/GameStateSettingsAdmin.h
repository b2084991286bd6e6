#pragma once

#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <string_view>

#include "game_states/GameStateScreen.h"
#include "platform/runtime/Properties.h"

namespace platform {
class Event;
class Quad;
class TextField;
}  // namespace platform

namespace game_states {

// The developer settings screen behind the settings screen: one toggle per advertising network
// to switch the primary network at run time, and a dump of the application's name and version,
// the play time and every saved game variable. It comes in from below and goes back down.
class GameStateSettingsAdmin : public GameStateScreen {
public:
    static constexpr int BTN_SETTINGS = 0;
    static constexpr int BTN_DELETE = 2;
    // A network toggle's id is this plus the network's bit.
    static constexpr int ADS_ID_FIRST = 10;

    // One line per key of the half, "\n" before each: the key without a leading "game_var_",
    // " = " and the value as text (null "null"), in descending order of the lines.
    static std::string printVarsSorted(const nlohmann::json& vars_obj);

    void init(GameStateMachine* gameStateMachine) override;
    void dispose() override;
    void moveIn(const std::optional<std::string>& oldStateName_str) override;
    void moveOut(const std::string& newStateName_str) override;

    void btnClickCb(platform::Event& event) override;

    platform::TextField* info_txt() const { return _info_txt.get(); }

private:
    // Where the toggles, the delete button, the dump and the dividers stand: the toggles in one
    // column of six where the visible height holds it, else (tall phone screens) in two columns
    // of three with the delete button in the bottom row; the dump takes the left column's
    // visible height, and the dividers frame the toggles.
    struct Places {
        static Places of(const Layout& layout);
        platform::Point toggle(int index) const;
        platform::Point deleteBtn;
        platform::Rect dump;
        double leftDividerX, rightDividerX;
        double dividersY, dividersH;
        bool isOneColumn;
    };

    void writeComponents(const Layout& layout, const Places& places);
    void addDividers(const Places& places);
    // Drops the dump's last lines while its text runs past the field.
    void clipInfoToField();
    // Selects the network's toggle and stores its bit; with isSetUp, also sets that network's
    // provider up and has it load an interstitial.
    void setAdsType(int adsType, bool isSetUp = true);
    void toggleGroup(int firstId, int selectedIndex);
    void printInfo();

    std::shared_ptr<platform::TextField> _info_txt;
    std::shared_ptr<platform::Quad> _left_quad;
    std::shared_ptr<platform::Quad> _right_quad;
};

}  // namespace game_states
