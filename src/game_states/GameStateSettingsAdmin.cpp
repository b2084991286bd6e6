/*
 * Runs a developer screen that chooses the advertising provider and prints the game variables as
 * text. init builds the buttons from component XML, adds a text field and two dividing lines as
 * children of the screen, fills the text and lights the button of the stored provider. A press
 * reaches btnClickCb, which goes by the button's id; the provider buttons carry their type as an
 * offset from ADS_ID_FIRST, and setAdsType stores that type and sets the provider up. dispose
 * takes the controls down before the base class and lets the text and lines go last.
 */
#include "game_states/GameStateSettingsAdmin.h"

#include <algorithm>
#include <nlohmann/json.hpp>
#include <vector>

#include "Enums.h"
#include "GameLogic.h"
#include "GameUtils.h"
#include "Main.h"
#include "game_states/GameStateSettings.h"
#include "game_states/ScreenTransitions.h"
#include "infra/data/GameVars.h"
#include "infra/managers/SoundManager.h"
#include "infra/statesStar/GameStateMachine.h"
#include "infra/uiStar/UiButton.h"
#include "infra/uiStar/UiConfigurator.h"
#include "interfaces/IAds.h"
#include "interfaces/IGameData.h"
#include "interfaces/InterfaceFactory.h"
#include "platform/assets/AssetManager.h"
#include "platform/display/Quad.h"
#include "platform/display/TextField.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/NumberText.h"

namespace game_states {

namespace {

constexpr std::uint32_t TEXT_COLOR = 0xFFFFFFCC;
constexpr std::string_view VAR_PREFIX = "game_var_";

std::string num(double value) {
    return platform::number_text::toText(value);
}

// Strings are returned bare, whereas dump would put them in quotes. Booleans, arrays and objects
// come out as JSON text.
std::string valueText(const nlohmann::json& value) {
    if (value.is_null()) return "null";
    if (value.is_string()) return value.get<std::string>();
    if (value.is_number()) return num(value.get<double>());
    return value.dump();
}

// The "ads" object of the configuration file; an empty object without one.
nlohmann::json adsConfig() {
    // An object rather than null, so the provider's init is handed an object in either case.
    static const nlohmann::json none = nlohmann::json::object();
    IMainBase* main = Main::instance();
    auto config =
        main && main->assetManager() ? main->assetManager()->getObject("gameConfig") : nullptr;
    if (!config || !config->is_object()) return none;
    auto it = config->find("ads");
    return it != config->end() && it->is_object() ? *it : none;
}

}  // namespace

// Gives one "name = value" line per entry, in descending order. The entries "game_var_a" with "x"
// and "b" with "y" become "b = y" and then "a = x". Anything that is not an object gives empty
// text.
std::string GameStateSettingsAdmin::printVarsSorted(const nlohmann::json& vars_obj) {
    if (!vars_obj.is_object()) return {};
    std::vector<std::string> lines;
    for (const auto& [key, value] : vars_obj.items()) {
        // A view, so cutting the prefix off leaves the key itself unchanged.
        std::string_view name = key;
        if (name.starts_with(VAR_PREFIX)) name.remove_prefix(VAR_PREFIX.size());
        lines.push_back(std::string(name) + " = " + valueText(value));
    }
    // Whole lines are sorted after the prefix is gone, so names with and without it are ordered
    // together.
    std::sort(lines.begin(), lines.end(), std::greater<>());
    std::string text;
    // The line break stands before each line, so the text begins with one and an empty object adds
    // nothing.
    for (const std::string& line : lines) text += "\n" + line;
    return text;
}

void GameStateSettingsAdmin::init(GameStateMachine* gameStateMachine) {
    GameStateBase::init(gameStateMachine);
    addBackground("GameStateSettingsAdmin", "bck_settings");
    writeComponents(Layout::fromGameVars());
    buildControls();

    // The field fills the left column, x 0 to 192 and y 48 to 336, and ends at the first divider.
    _info_txt =
        std::make_shared<platform::TextField>(192, 288, "", "Verdana", 10, TEXT_COLOR, true);
    _info_txt->setX(0);
    _info_txt->setY(48);
    _info_txt->setHAlign(platform::HAlign::Left);
    _info_txt->setVAlign(platform::VAlign::Top);
    // The field only displays text, so it is kept from taking touches.
    _info_txt->setTouchable(false);
    addChild(_info_txt);
    addDividers();
    // Needs _info_txt, which printInfo tests for, so it has to follow the creation of the field.
    printInfo();

    takeSoundManagers();
    // Only shows the network chosen at start: it is set up already.
    setAdsType(GameVars::instance().getInt(Enums::GAME_VAR_ADS_TYPE), false);
    dispatchEventWith(platform::event_type::kComplete);
}

void GameStateSettingsAdmin::writeComponents(const Layout& layout) {
    // Starts from an empty document so that no earlier set of components remains in it.
    _components_xml.reset();
    pugi::xml_node root = _components_xml.append_child("components");
    const std::string scale = num(layout.sf);
    appendSmallButton(root, "settings_btn", BTN_SETTINGS, "settings_icon", layout.sf,
                      layout.fromRight(0), layout.rowY());
    struct Label {
        const char* name;
        int id;
        const char* label;
        double x, y;
        bool isToggle;
    };
    // The provider ids are built from the InterfaceFactory constants, so the type behind a button
    // depends on its id and not on its row in this table. The buttons are 128 wide around x 256
    // and fill the column between the dividers at 192 and 320; their centres are 48 apart, so they
    // stack without gaps from y 48 to 336.
    const Label labels[] = {
        {"ads1_btn", ADS_ID_FIRST + InterfaceFactory::ADS_TYPE_FAKE, "AdsFake", 256, 72, true},
        {"ads2_btn", ADS_ID_FIRST + InterfaceFactory::ADS_TYPE_ADMOB, "AdMob", 256, 120, true},
        {"ads3_btn", ADS_ID_FIRST + InterfaceFactory::ADS_TYPE_VUNGLE, "Vungle", 256, 168, true},
        {"ads4_btn", ADS_ID_FIRST + InterfaceFactory::ADS_TYPE_ADCOLONY, "AdColony", 256, 216,
         true},
        {"ads5_btn", ADS_ID_FIRST + InterfaceFactory::ADS_TYPE_CHARTBOOST, "Chartboost", 256, 264,
         true},
        {"ads6_btn", ADS_ID_FIRST + InterfaceFactory::ADS_TYPE_REVMOB, "RevMob", 256, 312, true},
        {"delete_btn", BTN_DELETE, "Delete Data", 384, 120, false},
    };
    for (const Label& l : labels) {
        UiConfigurator::Attributes attributes = {{"type", "UiButton"},
                                                 {"name", l.name},
                                                 {"id", num(l.id)},
                                                 {"skinPartNames_vec", "lrgt_btn"},
                                                 {"scaleFactor", scale},
                                                 {"isHoverable", "false"},
                                                 {"label_str", l.label},
                                                 {"width", "128"},
                                                 {"height", "48"},
                                                 {"x", num(l.x)},
                                                 {"y", num(l.y)},
                                                 {"align_str", "align_center"},
                                                 {"event", "triggered:btnClickCb"}};
        // The provider buttons stay lit to show the current choice; "Delete Data" is a plain
        // button and gets no such attribute.
        if (l.isToggle) attributes.emplace_back("isToggle", "true");
        attributes.emplace_back("labelFont", "main_font");
        attributes.emplace_back("labelFontSize", "-0.75");
        attributes.emplace_back("labelColor", "0xFFFFFFCC");
        UiConfigurator::appendComponent(root, attributes);
    }
}

// Draws the two upright lines to the left and right of the provider buttons, over the same height
// as the text field.
void GameStateSettingsAdmin::addDividers() {
    constexpr std::uint32_t LEFT_COLOR = 0x504020;
    constexpr std::uint32_t RIGHT_COLOR = 0xFFFFCC;
    for (double centreX : {192.0, 320.0}) {
        auto quad = std::make_shared<platform::Quad>(2, 288);
        // Half the width of 2 is taken off, so the line is centred: for 192 it covers 191 to 193.
        quad->setX(centreX - 1);
        quad->setY(48);
        // Vertices 0 and 2 share one colour and 1 and 3 the other, so the colour shifts across the
        // width of the line and not along its height.
        quad->setVertexColor(0, LEFT_COLOR);
        quad->setVertexColor(2, LEFT_COLOR);
        quad->setVertexColor(1, RIGHT_COLOR);
        quad->setVertexColor(3, RIGHT_COLOR);
        quad->setAlpha(0.75);
        addChild(quad);
        (centreX < 256 ? _left_quad : _right_quad) = quad;
    }
}

// Lights the button with id firstId + selectedIndex and clears the others from firstId up. There
// is no upper limit, so buttons outside the group need ids below firstId.
void GameStateSettingsAdmin::toggleGroup(int firstId, int selectedIndex) {
    if (!_ui_sprt) return;
    for (int i = 0; i < _ui_sprt->numChildren(); ++i) {
        auto* btn = dynamic_cast<UiButton*>(_ui_sprt->getChildAt(i).get());
        if (btn && btn->id() >= firstId) btn->setIsSelected(btn->id() == firstId + selectedIndex);
    }
}

// Also runs from init with isSetUp false; the value written then is the one just read from the
// same variable.
void GameStateSettingsAdmin::setAdsType(int adsType, bool isSetUp) {
    platform::logLine("setAdsType " + num(adsType));
    toggleGroup(ADS_ID_FIRST, adsType);
    GameVars::instance().setVar(Enums::GAME_VAR_ADS_TYPE, adsType);
    // Past this point the provider itself is addressed; a null one is passed over, leaving just
    // the lit button and the stored type.
    if (!isSetUp) return;
    // A provider set up before ignores the second set-up and only loads again.
    if (IAds* ads = InterfaceFactory::instance().getAds(adsType)) {
        ads->init(adsConfig());
        ads->loadInterstitial();
    }
}

// Builds the whole text anew from the current data, so it can be called again at any time while
// the field exists.
void GameStateSettingsAdmin::printInfo() {
    if (!_info_txt) return;
    IGameData& gameData = InterfaceFactory::instance().getGameData();
    IMainBase* main = Main::instance();
    // Without an application or its game logic the time is shown as 0.
    const double timeMs = main && main->gameLogic() ? main->gameLogic()->gameTimeMs() : 0;
    const nlohmann::json& vars = gameData.gameVars_obj();
    // A static null value: the lambda below returns a reference, so its fallback must outlive the
    // call. printVarsSorted turns it into empty text.
    static const nlohmann::json none;
    const auto half = [&vars](const char* name) -> const nlohmann::json& {
        if (!vars.is_object()) return none;
        auto it = vars.find(name);
        return it != vars.end() ? *it : none;
    };
    // The break added after each part meets the one that starts the next dump, which leaves an
    // empty line between them.
    _info_txt->setText(gameData.gameName_str() + " V" + gameData.gameVersion_str() +
                       "\nGame time: " + GameUtils::timeToHHMMSS(timeMs) + "\n" +
                       printVarsSorted(half("perInstall")) + "\n" +
                       printVarsSorted(half("perSession")));
}

void GameStateSettingsAdmin::btnClickCb(platform::Event& event) {
    // Ignores presses once the screen has begun to leave.
    if (!canLeave()) return;
    auto* btn = dynamic_cast<UiButton*>(event.target());
    if (!btn) return;
    // Taken before leaveFor can dispose the screen and let the member go.
    SoundManager* sfx = _sfxManager;
    const int id = btn->id();
    // The two single ids are compared before the provider range, which is open at the top.
    if (id == BTN_SETTINGS) {
        leaveFor<GameStateSettings>();
    } else if (id == BTN_DELETE) {
        // Deletes nothing: the dump is printed afresh, with what a save meanwhile wrote.
        printInfo();
    } else if (id >= ADS_ID_FIRST) {
        setAdsType(id - ADS_ID_FIRST);
    }
    // The screen may be on its way out: only the application's sound manager is used now.
    if (sfx) sfx->playSound("_ui_button_click");
}

// The previous screen's name is not used: the screen rises from y 384 in every case. The settings
// screen moves up to -384 over the same number of frames, so the two travel together.
void GameStateSettingsAdmin::moveIn(const std::optional<std::string>&) {
    setY(STATE_H);
    ScreenTransitions::slideY(shared_from_this(), 0, TRANSITION_FRAMES);
}

// Sinks back the way it came and passes the report as the completion, so the machine learns when
// the move has ended.
void GameStateSettingsAdmin::moveOut(const std::string&) {
    ScreenTransitions::slideY(shared_from_this(), STATE_H, TRANSITION_FRAMES, reportMovedOut());
}

void GameStateSettingsAdmin::dispose() {
    destroyControls();
    GameStateScreen::dispose();
    // These are further references to children of the screen. Once _info_txt is null, a late
    // printInfo returns at its first check.
    _info_txt.reset();
    _left_quad.reset();
    _right_quad.reset();
}

}  // namespace game_states
