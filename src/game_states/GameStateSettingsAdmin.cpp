/*
 * Lays the screen out from the visible height, writes its buttons as component XML, and puts the
 * text dump and two dividers over the controls built from it. Presses come back to one handler
 * that tells the buttons apart by id alone, with the network ids placed above all others. The
 * chosen network is stored in the game variables and shown by the toggles, which work as a group
 * with one selected. The dump is a snapshot, taken at init and on each press of the delete button.
 * The controls must exist before a network is selected, because the selection walks the built
 * buttons.
 */
#include "game_states/GameStateSettingsAdmin.h"

#include <algorithm>
#include <nlohmann/json.hpp>
#include <vector>

#include "common/Enums.h"
#include "common/GameUtils.h"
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

// Strings are returned without the quotes that dump() would put round them. Booleans, arrays and
// objects fall through to dump(), which without an indent writes them on one line, so a variable
// normally takes one line of the screen's dump.
std::string valueText(const nlohmann::json& value) {
    if (value.is_null()) return "null";
    if (value.is_string()) return value.get<std::string>();
    if (value.is_number()) return num(value.get<double>());
    return value.dump();
}

// The "ads" object of the configuration file; an empty object without one.
nlohmann::json adsConfig(const platform::AssetManager* assets) {
    // The function returns by value, so the caller holds its own copy and does not depend on the
    // asset's configuration object after the call.
    static const nlohmann::json none = nlohmann::json::object();
    auto config = assets ? assets->getObject("gameConfig") : nullptr;
    if (!config || !config->is_object()) return none;
    auto it = config->find("ads");
    return it != config->end() && it->is_object() ? *it : none;
}

// The toggles' size and the centre line of the one column, its first row, the pitch of the
// rows; the dump's width.
constexpr double TOGGLE_W = 128;
constexpr double TOGGLE_H = 48;
constexpr double COLUMN_X = 256;
// This is a centre, not an edge: the column starts at 72 - 24 = 48 and its six rows of 48 end at
// 336.
constexpr double FIRST_TOGGLE_Y = 72;
// Must be even, since the two-column layout halves it, and must match the number of network rows
// in writeComponents.
constexpr int TOGGLE_COUNT = 6;
constexpr double DUMP_W = 192;
constexpr double SMALL_BTN = 48;

}  // namespace

// Half of layout.py is taken off the top and half off the bottom. One column is used when the
// visible part still contains y 48 to 336; with a py of 96 the top edge is exactly 48 and passes,
// with 98 it is 49 and the two-column layout is taken.
GameStateSettingsAdmin::Places GameStateSettingsAdmin::Places::of(const Layout& layout) {
    const double top = layout.py / 2;
    const double bottom = STATE_H - layout.py / 2;
    const double columnTop = FIRST_TOGGLE_Y - TOGGLE_H / 2;
    const double columnH = TOGGLE_COUNT * TOGGLE_H;
    Places places;
    places.isOneColumn = top <= columnTop && bottom >= columnTop + columnH;
    if (places.isOneColumn) {
        places.deleteBtn = {384, 120};
        places.dump = {0, columnTop, DUMP_W, columnH};
        // The dividers stand at 192 and 320, the outer edges of toggles 128 wide centred on 256.
        // The dump is also 192 wide, so it ends where the toggles begin.
        places.leftDividerX = COLUMN_X - TOGGLE_W / 2;
        places.rightDividerX = COLUMN_X + TOGGLE_W / 2;
        places.dividersY = columnTop;
        places.dividersH = columnH;
        return places;
    }
    // Three rows centred between the visible top edge and the bottom row of small buttons.
    const double gridH = TOGGLE_COUNT / 2 * TOGGLE_H;
    places.deleteBtn = {COLUMN_X + TOGGLE_W, layout.rowY()};
    places.dump = {0, top, DUMP_W, bottom - top};
    places.leftDividerX = COLUMN_X - TOGGLE_W / 2;
    // The second column is centred on 384, so its outer edge, and this divider, is at 256 + 192 =
    // 448.
    places.rightDividerX = COLUMN_X + 1.5 * TOGGLE_W;
    // The rows are 144 high and the small buttons below take 48. As top and bottom add up to
    // STATE_H, the result is (STATE_H - 192) / 2 whatever py is.
    places.dividersY = (top + bottom - SMALL_BTN - gridH) / 2;
    places.dividersH = gridH;
    return places;
}

// Indexes run down the first column and then down the second. Index 4 gives column 1 and row 1, so
// x is 384 and y is dividersY + 24 + 48; in the single column it is 72 + 192 = 264. It reads
// isOneColumn and dividersY, so the object must come from of().
platform::Point GameStateSettingsAdmin::Places::toggle(int index) const {
    if (isOneColumn) return {COLUMN_X, FIRST_TOGGLE_Y + index * TOGGLE_H};
    const int rows = TOGGLE_COUNT / 2;
    return {COLUMN_X + (index / rows) * TOGGLE_W,
            dividersY + TOGGLE_H / 2 + (index % rows) * TOGGLE_H};
}

std::string GameStateSettingsAdmin::printVarsSorted(const nlohmann::json& vars_obj) {
    // A missing half arrives here as a null value and gives an empty text.
    if (!vars_obj.is_object()) return {};
    std::vector<std::string> lines;
    for (const auto& [key, value] : vars_obj.items()) {
        std::string_view name = key;
        // Only the view is shortened; the key in the JSON stays as it is. This happens before the
        // sort, so the prefix has no influence on the order.
        if (name.starts_with(VAR_PREFIX)) name.remove_prefix(VAR_PREFIX.size());
        lines.push_back(std::string(name) + " = " + valueText(value));
    }
    std::sort(lines.begin(), lines.end(), std::greater<>());
    std::string text;
    for (const std::string& line : lines) text += "\n" + line;
    return text;
}

void GameStateSettingsAdmin::init(GameStateMachine* gameStateMachine) {
    GameStateBase::init(gameStateMachine);
    addBackground("GameStateSettingsAdmin", "bck_settings");
    const Layout layout = Layout::fromGameVars();
    const Places places = Places::of(layout);
    writeComponents(layout, places);
    buildControls();

    // Added after buildControls, as are the dividers, so they are drawn over the controls.
    _info_txt = std::make_shared<platform::TextField>(places.dump.width, places.dump.height, "",
                                                      "Verdana", 10, TEXT_COLOR, true);
    _info_txt->setX(places.dump.x);
    _info_txt->setY(places.dump.y);
    _info_txt->setHAlign(platform::HAlign::Left);
    _info_txt->setVAlign(platform::VAlign::Top);
    _info_txt->setTouchable(false);
    addChild(_info_txt);
    addDividers(places);
    printInfo();

    takeSoundManagers();
    // Only shows the network chosen at start: it is set up already.
    setAdsType(GameVars::instance().getInt(Enums::GAME_VAR_ADS_TYPE), false);
    // Sent last, so that a listener finds the controls, the dump and the selected toggle in place.
    dispatchEventWith(platform::event_type::kComplete);
}

void GameStateSettingsAdmin::writeComponents(const Layout& layout, const Places& places) {
    // Clears what an earlier init wrote, so the document holds one root and no button twice.
    _components_xml.reset();
    pugi::xml_node root = _components_xml.append_child("components");
    const std::string scale = num(layout.sf);
    appendSmallButton(root, "settings_btn", BTN_SETTINGS, "settings_icon", layout.sf,
                      layout.fromRight(0), layout.rowY());
    struct Label {
        const char* name;
        int id;
        const char* label;
        platform::Point pos;
        bool isToggle;
    };
    // A network's id is 10 plus its constant, and btnClickCb subtracts the 10 again to get the
    // constant back. The other ids, 0 and 2, stay below 10 and so outside the toggle group. The
    // index given to toggle() sets the place only and has no part in the id.
    const Label labels[] = {
        {"ads1_btn", ADS_ID_FIRST + InterfaceFactory::ADS_TYPE_FAKE, "AdsFake", places.toggle(0),
         true},
        {"ads2_btn", ADS_ID_FIRST + InterfaceFactory::ADS_TYPE_ADMOB, "AdMob", places.toggle(1),
         true},
        {"ads3_btn", ADS_ID_FIRST + InterfaceFactory::ADS_TYPE_VUNGLE, "Vungle", places.toggle(2),
         true},
        {"ads4_btn", ADS_ID_FIRST + InterfaceFactory::ADS_TYPE_ADCOLONY, "AdColony",
         places.toggle(3), true},
        {"ads5_btn", ADS_ID_FIRST + InterfaceFactory::ADS_TYPE_CHARTBOOST, "Chartboost",
         places.toggle(4), true},
        {"ads6_btn", ADS_ID_FIRST + InterfaceFactory::ADS_TYPE_REVMOB, "RevMob", places.toggle(5),
         true},
        {"delete_btn", BTN_DELETE, "Delete Data", places.deleteBtn, false},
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
                                                 {"x", num(l.pos.x)},
                                                 {"y", num(l.pos.y)},
                                                 {"align_str", "align_center"},
                                                 {"event", "triggered:btnClickCb"}};
        // The delete button goes without this attribute, as it has no selected state to keep.
        if (l.isToggle) attributes.emplace_back("isToggle", "true");
        attributes.emplace_back("labelFont", "main_font");
        attributes.emplace_back("labelFontSize", "-0.75");
        attributes.emplace_back("labelColor", "0xFFFFFFCC");
        UiConfigurator::appendComponent(root, attributes);
    }
}

void GameStateSettingsAdmin::addDividers(const Places& places) {
    constexpr std::uint32_t LEFT_COLOR = 0x504020;
    constexpr std::uint32_t RIGHT_COLOR = 0xFFFFCC;
    // The left centre is 192 and the right one 320 or 448, so comparing with COLUMN_X at the end
    // of the loop tells which member receives the quad.
    for (double centreX : {places.leftDividerX, places.rightDividerX}) {
        auto quad = std::make_shared<platform::Quad>(2, places.dividersH);
        // The quad is 2 wide, so moving it back by 1 centres it on the toggles' edge.
        quad->setX(centreX - 1);
        quad->setY(places.dividersY);
        // They lie over the toggles' outer edges: taps there go to the toggles.
        quad->setTouchable(false);
        quad->setVertexColor(0, LEFT_COLOR);
        quad->setVertexColor(2, LEFT_COLOR);
        quad->setVertexColor(1, RIGHT_COLOR);
        quad->setVertexColor(3, RIGHT_COLOR);
        quad->setAlpha(0.75);
        addChild(quad);
        (centreX < COLUMN_X ? _left_quad : _right_quad) = quad;
    }
}

// Every button with an id from firstId up belongs to the group, with no upper limit, so a new
// button outside it needs a lower id. With firstId 10 and index 4, button 14 is selected and the
// others are cleared; an index that matches no button clears them all.
void GameStateSettingsAdmin::toggleGroup(int firstId, int selectedIndex) {
    if (!_ui_sprt) return;
    for (int i = 0; i < _ui_sprt->numChildren(); ++i) {
        auto* btn = dynamic_cast<UiButton*>(_ui_sprt->getChildAt(i).get());
        if (btn && btn->id() >= firstId) btn->setIsSelected(btn->id() == firstId + selectedIndex);
    }
}

void GameStateSettingsAdmin::setAdsType(int adsType, bool isSetUp) {
    platform::logLine("setAdsType " + num(adsType));
    toggleGroup(ADS_ID_FIRST, adsType);
    // Stored before the provider is looked up, so the choice holds even when getAds returns none
    // for it.
    GameVars::instance().setVar(Enums::GAME_VAR_ADS_TYPE, adsType);
    if (!isSetUp) return;
    // A provider set up before ignores the second set-up and only loads again.
    if (IAds* ads = InterfaceFactory::instance().getAds(adsType)) {
        ads->init(adsConfig(services().assetManager));
        ads->loadInterstitial();
    }
}

// Switching the network does not call this, so the dump keeps the old text until the delete button
// is pressed.
void GameStateSettingsAdmin::printInfo() {
    if (!_info_txt) return;
    IGameData& gameData = InterfaceFactory::instance().getGameData();
    const double timeMs = services().gameTimeMs ? services().gameTimeMs() : 0;
    const nlohmann::json& vars = gameData.gameVars_obj();
    // Static because the lambda returns a reference to it, which has to outlive the call.
    static const nlohmann::json none;
    const auto half = [&vars](const char* name) -> const nlohmann::json& {
        if (!vars.is_object()) return none;
        auto it = vars.find(name);
        return it != vars.end() ? *it : none;
    };
    // Each variable line begins with its own line break, so the break added before each half
    // leaves an empty line above it.
    _info_txt->setText(gameData.gameName_str() + " V" + gameData.gameVersion_str() +
                       "\nGame time: " + GameUtils::timeToHHMMSS(timeMs) + "\n" +
                       printVarsSorted(half("perInstall")) + "\n" +
                       printVarsSorted(half("perSession")));
    clipInfoToField();
}

// Lines go from the end, so the per-session variables are lost first and the name and version
// last. The text is set again on each pass because the bounds are measured from the field's
// current text. Every pass shortens the text, and the break on an empty text ends the loop even if
// the bounds still run past the box.
void GameStateSettingsAdmin::clipInfoToField() {
    std::string text = _info_txt->text();
    const auto runsPast = [this] {
        const platform::Rect lines = _info_txt->textBounds();
        return lines.y + lines.height > _info_txt->boxHeight();
    };
    while (runsPast()) {
        const std::size_t cut = text.rfind('\n');
        if (cut == std::string::npos) {
            text.clear();
        } else {
            text.erase(cut);
        }
        _info_txt->setText(text);
        if (text.empty()) break;
    }
}

void GameStateSettingsAdmin::btnClickCb(platform::Event& event) {
    // This also holds back the presses that do not leave the screen, such as a network toggle.
    if (!canLeave()) return;
    auto* btn = dynamic_cast<UiButton*>(event.target());
    if (!btn) return;
    // Copied to a local first, since the member must not be read after leaveFor.
    SoundManager* sfx = _sfxManager;
    const int id = btn->id();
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

void GameStateSettingsAdmin::moveIn(const std::optional<std::string>&) {
    // Placed below the visible area before the slide starts, so the screen does not show at its
    // final place first.
    setY(STATE_H);
    ScreenTransitions::slideY(shared_from_this(), 0, TRANSITION_FRAMES);
}

void GameStateSettingsAdmin::moveOut(const std::string&) {
    ScreenTransitions::slideY(shared_from_this(), STATE_H, TRANSITION_FRAMES, reportMovedOut());
}

// The members are second owners beside the display tree, so they are released too. With _info_txt
// empty, a later printInfo returns at once.
void GameStateSettingsAdmin::dispose() {
    destroyControls();
    GameStateScreen::dispose();
    _info_txt.reset();
    _left_quad.reset();
    _right_quad.reset();
}

}  // namespace game_states
