#include "game_states/GameStateMenu.h"

#include <string_view>

#include "common/Enums.h"
#include "common/GameUtils.h"
#include "game_states/GameStateInfo.h"
#include "game_states/GameStateInit.h"
#include "game_states/GameStatePlay.h"
#include "game_states/GameStateSettings.h"
#include "game_states/ScreenTransitions.h"
#include "infra/data/GameVars.h"
#include "infra/managers/LocaleManager.h"
#include "infra/managers/SoundManager.h"
#include "infra/statesStar/GameStateMachine.h"
#include "infra/uiStar/UiButton.h"
#include "infra/uiStar/UiConfigurator.h"
#include "interfaces/IGiftiz.h"
#include "interfaces/InterfaceFactory.h"
#include "platform/display/TextField.h"
#include "platform/display/TextureAtlas.h"
#include "platform/runtime/NumberText.h"

namespace game_states {

namespace {

// Component attributes are text, so ids, the scale and positions are converted here. Ids pass
// through as doubles, which hold such small integers exactly.
std::string num(double value) {
    return platform::number_text::toText(value);
}

}  // namespace

void GameStateMenu::init(GameStateMachine* gameStateMachine) {
    GameStateBase::init(gameStateMachine);
    const int languageType = GameVars::instance().getInt(Enums::GAME_VAR_LANGUAGE_TYPE);

    addBackground("GameStateMenu", "bck_menu");
    // buildControls reads the document written here, and applyGiftizStatus and the label code
    // below find nothing until the controls are built.
    writeComponents(Layout::fromGameVars());
    buildControls();

    _giftiz = &InterfaceFactory::instance().getGiftiz();
    _giftiz->addEventListener(platform::event_type::kChange,
                              platform::EventHandler(this, &GameStateMenu::giftizChangeCb));
    // The event reports later changes only, so the status the service has now is applied once by
    // hand.
    applyGiftizStatus();

    if (UiButton* play = button("play_btn")) {
        play->setLabel_str(LocaleManager::instance().getText("menu_play"));
        if (play->label_txt()) GameUtils::setTextFieldFont(*play->label_txt(), languageType, 1);
    }

    takeSoundManagers();
    dispatchEventWith(platform::event_type::kComplete);
}

void GameStateMenu::writeComponents(const Layout& layout) {
    // Dropping the old document keeps a single root, which buildControls and destroyControls both
    // read through document_element().
    _components_xml.reset();
    pugi::xml_node root = _components_xml.append_child("components");
    UiConfigurator::appendComponent(root,
                                    {{"type", "UiButton"},
                                     {"name", "play_btn"},
                                     {"id", num(BTN_PLAY)},
                                     {"skinPartNames_vec", "lrg_btn"},
                                     {"scaleFactor", num(layout.sf)},
                                     {"isHoverable", "false"},
                                     {"label_str", LocaleManager::instance().getText("menu_play")},
                                     {"width", "128"},
                                     {"height", "64"},
                                     {"x", "256"},
                                     {"y", "192"},
                                     {"align_str", "align_center"},
                                     {"event", "triggered:btnClickCb"},
                                     {"labelFont", "main_font"},
                                     {"labelFontSize", "-1"},
                                     {"labelColor", "0xFFFFFFCC"}});
    // The three small buttons share this y. Settings and info take places 0 and 1 from the right,
    // the rewards button place 1 from the left.
    const double y = layout.rowY();
    appendSmallButton(root, "settings_btn", BTN_SETTINGS, "settings_icon", layout.sf,
                      layout.fromRight(0), y);
    appendSmallButton(root, "info_btn", BTN_INFO, "info_icon", layout.sf, layout.fromRight(1), y);
    appendSmallButton(root, "giftiz_btn", BTN_GIFTIZ, "giftiz_icon", layout.sf, layout.fromLeft(1),
                      y);
}

void GameStateMenu::giftizChangeCb(platform::Event&) {
    applyGiftizStatus();
}

void GameStateMenu::applyGiftizStatus() {
    UiButton* btn = button("giftiz_btn");
    if (!btn || !_giftiz) return;
    // An absent or unknown status matches none of the names, so icon stays null and the button is
    // both hidden and disabled. "ButtonBadge", for example, gives "giftiz_badge_icon" and a button
    // that can be seen and pressed.
    const std::optional<std::string> status = _giftiz->buttonStatus();
    const char* icon = nullptr;
    if (status == "ButtonNaked") {
        icon = "giftiz_icon";
    } else if (status == "ButtonBadge") {
        icon = "giftiz_badge_icon";
    } else if (status == "ButtonWarning") {
        icon = "giftiz_warning_icon";
    }
    btn->setVisible(icon != nullptr);
    btn->setIsEnabled(icon != nullptr);
    if (!icon) return;
    // If the atlas or the texture is missing, the button keeps the icon it had and stays visible.
    if (auto ui = atlas("ui"); ui && ui->getTexture(icon)) btn->setIcon(ui->getTexture(icon));
}

void GameStateMenu::btnClickCb(platform::Event& event) {
    // The check covers the whole handler, so a refused click makes no sound and does not reach the
    // rewards service either.
    if (!canLeave()) return;
    auto* btn = dynamic_cast<UiButton*>(event.target());
    if (!btn) return;
    // Copied before leaveFor, since dispose clears the member and the screen itself may be gone by
    // the time the sound is played.
    SoundManager* sfx = _sfxManager;
    switch (btn->id()) {
        case BTN_PLAY:
            leaveFor<GameStatePlay>();
            break;
        case BTN_SETTINGS:
            leaveFor<GameStateSettings>();
            break;
        case BTN_INFO:
            leaveFor<GameStateInfo>();
            break;
        case BTN_GIFTIZ:
            if (_giftiz) _giftiz->buttonClicked();
            break;
        default:
            break;
    }
    // The screen may be on its way out: only the application's sound manager is used now.
    if (sfx) sfx->playSound("_ui_button_click");
}

void GameStateMenu::moveIn(const std::optional<std::string>& oldStateName_str) {
    const std::string old = oldStateName_str.value_or("");
    auto self = shared_from_this();
    if (old == GameUtils::getClassName<GameStateSettings>()) {
        // The start position is set before the tween, which then brings the screen to y 0.
        setY(-STATE_H);
        ScreenTransitions::slideY(self, 0, TRANSITION_FRAMES);
    } else if (old == GameUtils::getClassName<GameStateInit>() ||
               old == GameUtils::getClassName<GameStateInfo>()) {
        setY(STATE_H);
        ScreenTransitions::slideY(self, 0, TRANSITION_FRAMES);
    } else {
        // Every other old screen, play among them, gets a fade from fully transparent.
        setAlpha(0);
        ScreenTransitions::fade(self, 1, TRANSITION_FRAMES);
    }
}

void GameStateMenu::moveOut(const std::string& newStateName_str) {
    // Each branch passes this as its completion callback, so the machine hears of the move only
    // when the motion has ended.
    auto report = reportMovedOut();
    auto self = shared_from_this();
    if (newStateName_str == GameUtils::getClassName<GameStateSettings>()) {
        ScreenTransitions::slideY(self, -STATE_H, TRANSITION_FRAMES, report);
    } else if (newStateName_str == GameUtils::getClassName<GameStateInfo>()) {
        ScreenTransitions::slideY(self, STATE_H, TRANSITION_FRAMES, report);
    } else {
        ScreenTransitions::fade(self, 0, TRANSITION_FRAMES, report);
    }
}

void GameStateMenu::dispose() {
    if (_giftiz) {
        // The service lives outside this screen and the handler was made from a raw this, so the
        // subscription has to end before the screen does.
        _giftiz->removeEventListener(platform::event_type::kChange,
                                     platform::EventHandler(this, &GameStateMenu::giftizChangeCb));
    }
    // GameStateScreen::dispose does not take the controls down, so it is done here.
    destroyControls();
    _giftiz = nullptr;
    GameStateScreen::dispose();
}

}  // namespace game_states
