/*
 * Builds the info screen, with a background, a home button and a line giving the game's name and
 * version, and slides it in from above and back out the same way. init lays everything out and
 * then announces completion; btnClickCb starts the change to the menu.
 */
#include "game_states/GameStateInfo.h"

#include "common/Enums.h"
#include "common/GameUtils.h"
#include "game_states/GameStateMenu.h"
#include "game_states/ScreenTransitions.h"
#include "infra/data/GameVars.h"
#include "infra/managers/SoundManager.h"
#include "infra/statesStar/GameStateMachine.h"
#include "infra/uiStar/UiButton.h"
#include "interfaces/IGameData.h"
#include "interfaces/InterfaceFactory.h"
#include "platform/display/TextField.h"

namespace game_states {

namespace {

constexpr std::uint32_t TEXT_COLOR = 0xFFFFFFCC;

}  // namespace

void GameStateInfo::init(GameStateMachine* gameStateMachine) {
    GameStateBase::init(gameStateMachine);
    const GameVars& vars = GameVars::instance();
    const Layout layout = Layout::fromGameVars();

    addBackground("GameStateInfo", "bck_info");
    // Fills _components_xml before the controls are built.
    writeComponents(layout);
    buildControls();

    _info_txt = std::make_shared<platform::TextField>(
        256, 256, "", "_sans", platform::TextFormat::DEFAULT_FONT_SIZE, TEXT_COLOR);
    _info_txt->setX(128);
    // The field is aligned to the top, so the text starts py / 2 + 32 above the bottom edge of the
    // screen. It ignores touches, so its 256 by 256 area does not take them from what lies
    // beneath.
    _info_txt->setY(STATE_H - layout.py / 2 - 32);
    _info_txt->setVAlign(platform::VAlign::Top);
    _info_txt->setTouchable(false);
    _info_txt->setAlpha(0.5);
    addChild(_info_txt);
    GameUtils::setTextFieldFont(*_info_txt, vars.getInt(Enums::GAME_VAR_LANGUAGE_TYPE), 0.5);
    const IGameData& gameData = InterfaceFactory::instance().getGameData();
    _info_txt->setText(gameData.gameName_str() + " V" + gameData.gameVersion_str());

    takeSoundManagers();
    dispatchEventWith(platform::event_type::kComplete);
}

void GameStateInfo::writeComponents(const Layout& layout) {
    // The reset drops the earlier document, so a repeated call does not add a second "components"
    // root.
    _components_xml.reset();
    pugi::xml_node root = _components_xml.append_child("components");
    appendSmallButton(root, "home_btn", BTN_HOME, "home_icon", layout.sf, layout.fromRight(0),
                      layout.rowY());
}

void GameStateInfo::btnClickCb(platform::Event& event) {
    // A click while the screen may not leave is ignored entirely, without a sound. Otherwise any
    // UiButton gives the click sound, but only the home button changes the screen.
    if (!canLeave()) return;
    auto* btn = dynamic_cast<UiButton*>(event.target());
    if (!btn) return;
    SoundManager* sfx = _sfxManager;
    if (btn->id() == BTN_HOME) leaveFor<GameStateMenu>();
    // The screen may be on its way out: only the application's sound manager is used now.
    if (sfx) sfx->playSound("_ui_button_click");
}

void GameStateInfo::moveIn(const std::optional<std::string>&) {
    // Placed one full screen height above its resting position first, so the slide to 0 enters
    // from the top.
    setY(-STATE_H);
    ScreenTransitions::slideY(shared_from_this(), 0, TRANSITION_FRAMES);
}

void GameStateInfo::moveOut(const std::string&) {
    // reportMovedOut() is handed to the slide as its last argument, and the target is the position
    // moveIn started from.
    ScreenTransitions::slideY(shared_from_this(), -STATE_H, TRANSITION_FRAMES, reportMovedOut());
}

void GameStateInfo::dispose() {
    destroyControls();
    GameStateScreen::dispose();
    _info_txt.reset();
}

}  // namespace game_states
