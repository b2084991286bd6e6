#include "game_states/GameStateMenu.h"

#include <string_view>

#include "Enums.h"
#include "GameUtils.h"
#include "Main.h"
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
#include "platform/runtime/Log.h"
#include "platform/runtime/NumberText.h"

namespace game_states {

namespace {

std::string num(double value) {
    return platform::number_text::toText(value);
}

}  // namespace

void GameStateMenu::init(GameStateMachine* gameStateMachine) {
    GameStateBase::init(gameStateMachine);
    const GameVars& vars = GameVars::instance();
    const double sf = vars.getNumber(Enums::GAME_VAR_SCALE_FACTOR);
    const double px = vars.getNumber(Enums::GAME_VAR_PADDING_X);
    const double py = vars.getNumber(Enums::GAME_VAR_PADDING_Y);
    const int languageType = vars.getInt(Enums::GAME_VAR_LANGUAGE_TYPE);

    if (!addBackground("bck_menu")) {
        platform::logLine("GameStateMenu: no texture \"bck\" in atlas \"bck_menu\"");
    }
    writeComponents(sf, px, py);
    buildControls(*this);

    _giftiz = &InterfaceFactory::instance().getGiftiz();
    _giftiz->addEventListener(platform::event_type::kChange,
                              platform::EventHandler(this, &GameStateMenu::giftizChangeCb));
    applyGiftizStatus();

    if (UiButton* play = button("play_btn")) {
        play->setLabel_str(LocaleManager::instance().getText("menu_play"));
        if (play->label_txt()) GameUtils::setTextFieldFont(*play->label_txt(), languageType, 1);
    }

    IMainBase* main = Main::instance();
    _sfxManager = main ? main->sfxManager() : nullptr;
    dispatchEventWith(platform::event_type::kComplete);
}

void GameStateMenu::writeComponents(double sf, double px, double py) {
    _components_xml.reset();
    pugi::xml_node root = _components_xml.append_child("components");
    const std::string scale = num(sf);
    UiConfigurator::appendComponent(root,
                                    {{"type", "UiButton"},
                                     {"name", "play_btn"},
                                     {"id", num(BTN_PLAY)},
                                     {"skinPartNames_vec", "lrg_btn"},
                                     {"scaleFactor", scale},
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
    struct Small {
        const char* name;
        int id;
        const char* parts;
        double x;
    };
    const double y = STATE_H - py / 2 - 24;
    const Small smalls[] = {
        {"settings_btn", BTN_SETTINGS, "sml_btn,settings_icon", STATE_W - px / 2 - 24},
        {"info_btn", BTN_INFO, "sml_btn,info_icon", STATE_W - px / 2 - 72},
        {"giftiz_btn", BTN_GIFTIZ, "sml_btn,giftiz_icon", px / 2 + 72},
    };
    for (const Small& s : smalls) {
        UiConfigurator::appendComponent(root, {{"type", "UiButton"},
                                               {"name", s.name},
                                               {"id", num(s.id)},
                                               {"skinPartNames_vec", s.parts},
                                               {"scaleFactor", scale},
                                               {"isHoverable", "false"},
                                               {"width", "48"},
                                               {"height", "48"},
                                               {"x", num(s.x)},
                                               {"y", num(y)},
                                               {"align_str", "align_center"},
                                               {"event", "triggered:btnClickCb"}});
    }
}

std::optional<platform::EventHandler> GameStateMenu::getUiHandler(std::string_view handlerName) {
    if (handlerName == "btnClickCb")
        return platform::EventHandler(this, &GameStateMenu::btnClickCb);
    return std::nullopt;
}

void GameStateMenu::giftizChangeCb(platform::Event&) {
    applyGiftizStatus();
}

void GameStateMenu::applyGiftizStatus() {
    UiButton* btn = button("giftiz_btn");
    if (!btn || !_giftiz) return;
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
    if (auto ui = atlas("ui"); ui && ui->getTexture(icon)) btn->setIcon(ui->getTexture(icon));
}

void GameStateMenu::btnClickCb(platform::Event& event) {
    if (!canLeave()) return;
    auto* btn = dynamic_cast<UiButton*>(event.target());
    if (!btn) return;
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
        setY(-STATE_H);
        ScreenTransitions::slideY(self, 0, TRANSITION_FRAMES);
    } else if (old == GameUtils::getClassName<GameStateInit>() ||
               old == GameUtils::getClassName<GameStateInfo>()) {
        setY(STATE_H);
        ScreenTransitions::slideY(self, 0, TRANSITION_FRAMES);
    } else {
        setAlpha(0);
        ScreenTransitions::fade(self, 1, TRANSITION_FRAMES);
    }
}

void GameStateMenu::moveOut(const std::string& newStateName_str) {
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
        _giftiz->removeEventListener(platform::event_type::kChange,
                                     platform::EventHandler(this, &GameStateMenu::giftizChangeCb));
    }
    destroyControls(*this);
    _giftiz = nullptr;
    _sfxManager = nullptr;
    GameStateScreen::dispose();
}

}  // namespace game_states
