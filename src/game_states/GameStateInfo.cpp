#include "game_states/GameStateInfo.h"

#include "Enums.h"
#include "GameUtils.h"
#include "Main.h"
#include "game_states/GameStateMenu.h"
#include "game_states/ScreenTransitions.h"
#include "infra/data/GameVars.h"
#include "infra/managers/SoundManager.h"
#include "infra/statesStar/GameStateMachine.h"
#include "infra/uiStar/UiButton.h"
#include "infra/uiStar/UiConfigurator.h"
#include "interfaces/IGameData.h"
#include "interfaces/InterfaceFactory.h"
#include "platform/display/TextField.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/NumberText.h"

namespace game_states {

namespace {

constexpr std::uint32_t TEXT_COLOR = 0xFFFFFFCC;

std::string num(double value) {
    return platform::number_text::toText(value);
}

}  // namespace

void GameStateInfo::init(GameStateMachine* gameStateMachine) {
    GameStateBase::init(gameStateMachine);
    const GameVars& vars = GameVars::instance();
    const double sf = vars.getNumber(Enums::GAME_VAR_SCALE_FACTOR);
    const double px = vars.getNumber(Enums::GAME_VAR_PADDING_X);
    const double py = vars.getNumber(Enums::GAME_VAR_PADDING_Y);

    if (!addBackground("bck_info")) {
        platform::logLine("GameStateInfo: no texture \"bck\" in atlas \"bck_info\"");
    }
    writeComponents(sf, px, py);
    buildControls(*this);

    _info_txt = std::make_shared<platform::TextField>(
        256, 256, "", "_sans", platform::TextFormat::DEFAULT_FONT_SIZE, TEXT_COLOR);
    _info_txt->setX(128);
    _info_txt->setY(STATE_H - py / 2 - 32);
    _info_txt->setVAlign(platform::VAlign::Top);
    _info_txt->setTouchable(false);
    _info_txt->setAlpha(0.5);
    addChild(_info_txt);
    GameUtils::setTextFieldFont(*_info_txt, vars.getInt(Enums::GAME_VAR_LANGUAGE_TYPE), 0.5);
    const IGameData& gameData = InterfaceFactory::instance().getGameData();
    _info_txt->setText(gameData.gameName_str() + " V" + gameData.gameVersion_str());

    IMainBase* main = Main::instance();
    _sfxManager = main ? main->sfxManager() : nullptr;
    _musicManager = main ? main->musicManager() : nullptr;
    dispatchEventWith(platform::event_type::kComplete);
}

void GameStateInfo::writeComponents(double sf, double px, double py) {
    _components_xml.reset();
    pugi::xml_node root = _components_xml.append_child("components");
    UiConfigurator::appendComponent(root, {{"type", "UiButton"},
                                           {"name", "home_btn"},
                                           {"id", num(BTN_HOME)},
                                           {"skinPartNames_vec", "sml_btn,home_icon"},
                                           {"scaleFactor", num(sf)},
                                           {"isHoverable", "false"},
                                           {"width", "48"},
                                           {"height", "48"},
                                           {"x", num(STATE_W - px / 2 - 24)},
                                           {"y", num(STATE_H - py / 2 - 24)},
                                           {"align_str", "align_center"},
                                           {"event", "triggered:btnClickCb"}});
}

std::optional<platform::EventHandler> GameStateInfo::getUiHandler(std::string_view handlerName) {
    if (handlerName == "btnClickCb")
        return platform::EventHandler(this, &GameStateInfo::btnClickCb);
    return std::nullopt;
}

void GameStateInfo::btnClickCb(platform::Event& event) {
    if (!canLeave()) return;
    auto* btn = dynamic_cast<UiButton*>(event.target());
    if (!btn) return;
    SoundManager* sfx = _sfxManager;
    if (btn->id() == BTN_HOME) leaveFor<GameStateMenu>();
    // The screen may be on its way out: only the application's sound manager is used now.
    if (sfx) sfx->playSound("_ui_button_click");
}

void GameStateInfo::moveIn(const std::optional<std::string>&) {
    setY(-STATE_H);
    ScreenTransitions::slideY(shared_from_this(), 0, TRANSITION_FRAMES);
}

void GameStateInfo::moveOut(const std::string&) {
    ScreenTransitions::slideY(shared_from_this(), -STATE_H, TRANSITION_FRAMES, reportMovedOut());
}

void GameStateInfo::dispose() {
    destroyControls(*this);
    _sfxManager = nullptr;
    _musicManager = nullptr;
    GameStateScreen::dispose();
    _info_txt.reset();
}

}  // namespace game_states
