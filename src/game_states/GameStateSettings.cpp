/*
 * Builds the settings screen from component XML and ties its controls to the game variables, the
 * sound managers and the text tables. init reads the configured languages, writes and builds the
 * controls, then fills in the selection, volumes and progress. Slider changes take effect at once,
 * while a reset is a count-down: a tween empties the progress bar, and its completion wipes and
 * saves the game unless a second click or leaving the screen stops it. _isResetting, _bar_twn and
 * _gameProgress carry that state between the methods. A language's position in the configured list
 * serves as its type and, added to LANG_ID_FIRST, as its button id.
 */
#include "game_states/GameStateSettings.h"

#include <cmath>

#include "common/Enums.h"
#include "common/GameUtils.h"
#include "game_states/GameStateMenu.h"
#include "game_states/GameStateSettingsAdmin.h"
#include "game_states/SaveRestore.h"
#include "game_states/ScreenTransitions.h"
#include "game_states/game_state_map/HintWalk.h"
#include "infra/data/GameVars.h"
#include "infra/managers/LocaleManager.h"
#include "infra/managers/SoundManager.h"
#include "infra/statesStar/GameStateMachine.h"
#include "infra/uiStar/UiButton.h"
#include "infra/uiStar/UiConfigurator.h"
#include "infra/uiStar/UiProgressBar.h"
#include "infra/uiStar/UiSlider.h"
#include "interfaces/IGameData.h"
#include "interfaces/InterfaceFactory.h"
#include "platform/assets/AssetManager.h"
#include "platform/display/TextField.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/NumberText.h"
#include "platform/tween/Tween.h"
#include "platform/tween/TweenRunner.h"

namespace game_states {

namespace {

// Centre lines of the sliders below the visible top edge and of the bar above the bottom edge
// (the bar's lower edge meets the reset button's upper edge); the language rows' centres on the
// stage; the height of a slider and of the bar, and the size of a language button.
constexpr double SFX_SLIDER_Y = 32;
// Exactly one slider height below the first, so the two touch without overlapping: with no padding
// they cover 16 to 48 and 48 to 80.
constexpr double MUSIC_SLIDER_Y = 64;
// With no padding the bar is centred at 384 - 80 = 304 and ends at 320, where the 64 high reset
// button centred at 352 begins.
constexpr double BAR_FROM_BOTTOM = 80;
constexpr double FIRST_ROW_Y = 168;
// One button height below the first row, so the rows touch and together cover 144 to 240.
constexpr double SECOND_ROW_Y = 216;
// This and the two sizes below repeat the widths and heights written as text in the component XML.
// Change both together, or the layout is worked out for controls of another size.
constexpr double CONTROL_H = 32;
constexpr double LANG_W = 128;
constexpr double LANG_H = 48;

// Ids pass through here as well as coordinates; a double holds an int exactly.
std::string num(double value) {
    return platform::number_text::toText(value);
}

// Every element below node, at any depth.
int countDescendants(const pugi::xml_node& node) {
    int n = 0;
    for (pugi::xml_node child : node.children()) {
        // Text and comments in the XML are no hints and must not add to the total.
        if (child.type() != pugi::node_element) continue;
        // One for the child itself plus everything below it: a hint that holds two others adds
        // three.
        n += 1 + countDescendants(child);
    }
    return n;
}

// Walks gameConfig to settings.languages, checking the type at each step, and splits the text at
// commas: "en,fr" gives two codes. A missing or mistyped level gives an empty list, and the screen
// then has no language buttons.
std::vector<std::string> configuredLanguages(const platform::AssetManager* manager) {
    auto config = manager ? manager->getObject("gameConfig") : nullptr;
    if (!config || !config->is_object()) return {};
    auto settings = config->find("settings");
    if (settings == config->end() || !settings->is_object()) return {};
    auto languages = settings->find("languages");
    if (languages == settings->end() || !languages->is_string()) return {};
    return GameUtils::split(languages->get<std::string>(), ',');
}

}  // namespace

// Decided at compile time. In builds without the define the admin button is not written into the
// XML, and its slot beside the home button stays empty.
bool GameStateSettings::hasAdminButton() {
#ifdef ADVENTURE_DEVELOPER_BUILD
    return true;
#else
    return false;
#endif
}

// Share of the hints already visited, from 0 to 1: with 40 elements below "hints" and 10 unvisited
// it is 30 / 40 = 0.75.
double GameStateSettings::calcGameProgress(const pugi::xml_node& gameState_xml) {
    const pugi::xml_node hints = gameState_xml.child("hints");
    const int total = countDescendants(hints);
    // No hints at all: nothing to solve, and the bar stays empty.
    if (total == 0) return 0;
    std::vector<pugi::xml_node> unvisited;
    HintWalk::getUnvisitedHints(hints, unvisited);
    // The cast to double comes before the division; whole numbers would give 0 for anything short
    // of complete.
    return double(total - static_cast<int>(unvisited.size())) / total;
}

// Centre of one language button on the stage. Whether there are one or two rows depends on py
// alone, so the buttons of one build agree on it.
platform::Point GameStateSettings::languageButtonPos(int index, int count, double py) {
    // The band between the music slider's bottom edge and the progress bar's top edge.
    const double bandTop = py / 2 + MUSIC_SLIDER_Y + CONTROL_H / 2;
    const double bandBottom = STATE_H - py / 2 - BAR_FROM_BOTTOM - CONTROL_H / 2;
    // With py 0 the band runs from 80 to 288 and holds both rows. With py 100 it runs from 130 to
    // 238, the second row would reach into the bar, and the buttons share one row at (130 + 238) /
    // 2 = 184.
    if (bandTop > FIRST_ROW_Y - LANG_H / 2 || bandBottom < SECOND_ROW_Y + LANG_H / 2) {
        // Subtracting half the count and adding 0.5 centres the row on 256: four buttons stand at
        // 64, 192, 320 and 448.
        return {256 + (index - count / 2.0 + 0.5) * LANG_W, (bandTop + bandBottom) / 2};
    }
    // Whole-number division leaves the odd button to the second row. Of five, 0 and 1 go above at
    // x 192 and 320, and 2 to 4 below at 128, 256 and 384.
    const int firstRow = count / 2;
    if (index < firstRow) return {256 + (index - firstRow / 2.0 + 0.5) * LANG_W, FIRST_ROW_Y};
    // (firstRow + count) / 2.0 is the middle of the second row's index range, so the index needs
    // no shifting. For index 2 of five: 2 - 3.5 + 0.5 = -1, which gives x 128.
    return {256 + (index - (firstRow + count) / 2.0 + 0.5) * LANG_W, SECOND_ROW_Y};
}

void GameStateSettings::init(GameStateMachine* gameStateMachine) {
    GameStateBase::init(gameStateMachine);
    const int languageType = GameVars::instance().getInt(Enums::GAME_VAR_LANGUAGE_TYPE);
    // Must be read before writeComponents, which makes one button for each entry.
    _languages_arr = configuredLanguages(services().assetManager);

    addBackground("GameStateSettings", "bck_settings");
    writeComponents(Layout::fromGameVars());
    buildControls();

    // Marks the current language without applying it: variable and texts stay as they are. The
    // controls must exist by now, as this and the next steps look them up.
    setLanguageType(languageType, false);
    setSliderValues();
    _gameProgress = calcGameProgress(
        InterfaceFactory::instance().getGameData().gameState_xml().document_element());
    // _gameProgress is a fraction while the bar counts to 100, hence the factor.
    if (UiProgressBar* bar = progressBar()) bar->setValue(100 * _gameProgress);

    // Taken after the sliders are set, so a change handled during the first set-up finds no sound
    // manager and makes no noise.
    takeSoundManagers();
    // Nothing is loaded in the background here, so the screen reports itself ready at the end of
    // init.
    dispatchEventWith(platform::event_type::kComplete);
}

void GameStateSettings::writeComponents(const Layout& layout) {
    // Starts from an empty document; otherwise a second root would follow the first, and building
    // reads the first.
    _components_xml.reset();
    pugi::xml_node root = _components_xml.append_child("components");
    const double py = layout.py;
    const std::string scale = num(layout.sf);
    const LocaleManager& texts = LocaleManager::instance();
    UiConfigurator::appendComponent(root, {{"type", "UiButton"},
                                           {"name", "reset_btn"},
                                           {"id", num(BTN_RESET)},
                                           {"skinPartNames_vec", "xlrg_btn"},
                                           {"scaleFactor", scale},
                                           {"isHoverable", "false"},
                                           {"label_str", texts.getText("settings_reset")},
                                           {"width", "256"},
                                           {"height", "64"},
                                           {"x", "256"},
                                           {"y", num(STATE_H - py / 2 - 32)},
                                           {"align_str", "align_center"},
                                           {"event", "triggered:btnClickCb"},
                                           {"labelFont", "main_font"},
                                           {"labelFontSize", "-1"},
                                           {"labelColor", "0xFFFFFFCC"}});
    appendSmallButton(root, "home_btn", BTN_HOME, "home_icon", layout.sf, layout.fromRight(0),
                      layout.rowY());
    // The developer screen lets anyone switch the advertising network: only developer builds
    // offer its button.
    if (hasAdminButton()) {
        appendSmallButton(root, "admin_btn", BTN_ADMIN, "admin_icon", layout.sf,
                          layout.fromRight(1), layout.rowY());
    }
    // Holds what differs between the two sliders; the remaining attributes are shared in the loop
    // below.
    struct Slider {
        const char* name;
        int id;
        const char* icon;
        double y;
    };
    const Slider sliders[] = {
        {"sfx_sldr", SLDR_SFX, "sfx_icon", py / 2 + SFX_SLIDER_Y},
        {"music_sldr", SLDR_MUSIC, "music_icon", py / 2 + MUSIC_SLIDER_Y},
    };
    for (const Slider& s : sliders) {
        UiConfigurator::appendComponent(
            root, {{"type", "UiSlider"},
                   {"name", s.name},
                   {"id", num(s.id)},
                   {"skinPartNames_vec", std::string("xsml_btn,sliderEmpty,sliderFull,") + s.icon},
                   {"scaleFactor", scale},
                   {"isHoverable", "false"},
                   {"width", "256"},
                   {"height", "32"},
                   {"thumbBtnW", "32"},
                   {"thumbBtnH", "32"},
                   {"padding", "8"},
                   {"maxVal", "100"},
                   {"stepVal", "10"},
                   {"x", "256"},
                   {"y", num(s.y)},
                   {"align_str", "align_center"},
                   {"event", "change:sliderChangeCb"}});
    }
    UiConfigurator::appendComponent(root, {{"type", "UiProgressBar"},
                                           {"name", "progress_bar"},
                                           {"id", "2"},
                                           {"skinPartNames_vec", "sliderEmpty,sliderFull"},
                                           {"scaleFactor", scale},
                                           {"isHoverable", "false"},
                                           {"width", "256"},
                                           {"height", "32"},
                                           {"padding", "0"},
                                           {"maxVal", "100"},
                                           {"x", "256"},
                                           {"y", num(STATE_H - py / 2 - BAR_FROM_BOTTOM)},
                                           {"align_str", "align_center"},
                                           {"event", "change:sliderChangeCb"}});
    // The language buttons join the same root, so the one build and the one destroy call cover
    // them too.
    buildLangComponents(root, layout);
}

void GameStateSettings::buildLangComponents(pugi::xml_node root, const Layout& layout) {
    const std::string scale = num(layout.sf);
    const int count = static_cast<int>(_languages_arr.size());
    const LocaleManager& texts = LocaleManager::instance();
    for (int i = 0; i < count; ++i) {
        const std::string& code = _languages_arr[static_cast<std::size_t>(i)];
        // Position and id come from the same index: entry 0 gets LANG_ID_FIRST, and btnClickCb
        // subtracts that again to find the language. The code itself goes into the button's name
        // and the key of its label, "settings_lang_" plus the code.
        const platform::Point pos = languageButtonPos(i, count, layout.py);
        UiConfigurator::appendComponent(root,
                                        {{"type", "UiButton"},
                                         {"name", "lang" + code + "_btn"},
                                         {"id", num(LANG_ID_FIRST + i)},
                                         {"skinPartNames_vec", "lrgt_btn"},
                                         {"scaleFactor", scale},
                                         {"isHoverable", "false"},
                                         {"label_str", texts.getText("settings_lang_" + code)},
                                         {"width", "128"},
                                         {"height", "48"},
                                         {"x", num(pos.x)},
                                         {"y", num(pos.y)},
                                         {"align_str", "align_center"},
                                         {"event", "triggered:btnClickCb"},
                                         {"isToggle", "true"},
                                         {"labelFont", "main_font"},
                                         {"labelFontSize", "-0.75"},
                                         {"labelColor", "0xFFFFFFCC"}});
    }
}

// Answers the slider handler here and leaves other names to the base. A new handler named in this
// screen's XML has to be added here to be found.
std::optional<platform::EventHandler> GameStateSettings::getUiHandler(
    std::string_view handlerName) {
    if (handlerName == "sliderChangeCb")
        return platform::EventHandler(this, &GameStateSettings::sliderChangeCb);
    return GameStateScreen::getUiHandler(handlerName);
}

// Null before the controls are built, after they are destroyed, or when the named child is no
// slider.
UiSlider* GameStateSettings::slider(const std::string& name) const {
    return _ui_sprt ? dynamic_cast<UiSlider*>(_ui_sprt->getChildByName(name).get()) : nullptr;
}

UiProgressBar* GameStateSettings::progressBar() const {
    return _ui_sprt ? dynamic_cast<UiProgressBar*>(_ui_sprt->getChildByName("progress_bar").get())
                    : nullptr;
}

// Makes the language buttons behave as one group. With isApply it also stores the choice and loads
// the text table; init passes false because the stored language is just being shown.
void GameStateSettings::setLanguageType(int languageType, bool isApply) {
    if (_ui_sprt) {
        for (int i = 0; i < _ui_sprt->numChildren(); ++i) {
            auto* btn = dynamic_cast<UiButton*>(_ui_sprt->getChildAt(i).get());
            if (btn && btn->id() >= LANG_ID_FIRST) {
                // Every language button is set, the clicked one included, so a second click on the
                // current language cannot leave it unselected.
                btn->setIsSelected(btn->id() == LANG_ID_FIRST + languageType);
            }
        }
    }
    GameVars& vars = GameVars::instance();
    if (isApply) {
        // Stored before setResetLabel runs, because that method picks the font from this variable.
        vars.setVar(Enums::GAME_VAR_LANGUAGE_TYPE, languageType);
        if (languageType >= 0 && languageType < static_cast<int>(_languages_arr.size())) {
            const std::string& code = _languages_arr[static_cast<std::size_t>(languageType)];
            platform::AssetManager* manager = services().assetManager;
            if (auto table = manager ? manager->getXml(code) : nullptr) {
                // The table is swapped before the label is written again below, so the reset
                // button shows the new language at once.
                LocaleManager::instance().setLanguage(*table);
            } else {
                platform::logLine("no text table " + code);
            }
        }
    }
    setResetLabel();
}

// The one place that writes this label: it depends on both the language and _isResetting, so a
// change of either must be followed by a call here.
void GameStateSettings::setResetLabel() {
    UiButton* btn = button("reset_btn");
    if (!btn) return;
    const LocaleManager& texts = LocaleManager::instance();
    btn->setLabel_str(texts.getText(_isResetting ? "settings_cancel_reset" : "settings_reset"));
    if (btn->label_txt()) {
        GameUtils::setTextFieldFont(*btn->label_txt(),
                                    GameVars::instance().getInt(Enums::GAME_VAR_LANGUAGE_TYPE), 1);
    }
}

// Shows the stored volumes, with the shipped variables handed to readVolume as well. A volume of 1
// puts the slider at 50, and 2 at its maximum of 100.
void GameStateSettings::setSliderValues() {
    platform::AssetManager* manager = services().assetManager;
    auto shipped = manager ? manager->getObject("gameVars") : nullptr;
    const GameVars& vars = GameVars::instance();
    if (UiSlider* sfx = slider("sfx_sldr")) {
        sfx->setValue(50 *
                      SaveRestore::readVolume(vars, Enums::GAME_VAR_SFX_VOLUME, shipped.get()));
    }
    if (UiSlider* music = slider("music_sldr")) {
        music->setValue(50 *
                        SaveRestore::readVolume(vars, Enums::GAME_VAR_MUSIC_VOLUME, shipped.get()));
    }
}

void GameStateSettings::sliderChangeCb(platform::Event& event) {
    auto* sldr = dynamic_cast<UiSlider*>(event.target());
    if (!sldr) return;
    // The way back from the factor 50 in setSliderValues. The two have to stay inverse, or a
    // slider would reopen at another place than it was left.
    const double volume = VOLUME_PER_VALUE * sldr->value();
    GameVars& vars = GameVars::instance();
    switch (sldr->id()) {
        case SLDR_SFX:
            vars.setVar(Enums::GAME_VAR_SFX_VOLUME, volume);
            // The variable keeps the choice; this call makes it audible at once.
            if (_sfxManager) _sfxManager->setMasterVolume(volume);
            break;
        case SLDR_MUSIC:
            vars.setVar(Enums::GAME_VAR_MUSIC_VOLUME, volume);
            if (_musicManager) _musicManager->setMasterVolume(volume);
            break;
        default:
            break;
    }
    // Played after the volume was set, so a drag of the effects slider is heard at its new level.
    if (_sfxManager) _sfxManager->playSound("_ui_slider_drag");
}

void GameStateSettings::btnClickCb(platform::Event& event) {
    if (!canLeave()) return;
    auto* btn = dynamic_cast<UiButton*>(event.target());
    if (!btn) return;
    // Copied before any branch runs: leaving may dispose the screen, which clears _sfxManager.
    SoundManager* sfx = _sfxManager;
    const int id = btn->id();
    if (id == BTN_RESET) {
        // The same button starts and cancels the reset; _isResetting tells which one the click
        // means.
        if (_isResetting) {
            cancelReset();
        } else {
            reset();
        }
    } else if (id == BTN_HOME) {
        leaveFor<GameStateMenu>();
    } else if (id == BTN_ADMIN) {
        leaveFor<GameStateSettingsAdmin>();
    } else if (id >= LANG_ID_FIRST && id < LANG_ID_END) {
        setLanguageType(id - LANG_ID_FIRST);
    }
    // The screen may be on its way out: only the application's sound manager is used now.
    if (sfx) sfx->playSound("_ui_button_click");
}

// Takes the tween out of the runner and drops the handle. Does nothing harmful when no tween is
// running, so callers need not check.
void GameStateSettings::stopBarTween() {
    if (_bar_twn) platform::TweenRunner::main().remove(_bar_twn);
    _bar_twn.reset();
}

// Starts the count-down; no data is touched until the tween completes.
void GameStateSettings::reset() {
    _isResetting = true;
    setResetLabel();
    auto bar = std::dynamic_pointer_cast<UiProgressBar>(_ui_sprt->getChildByName("progress_bar"));
    if (!bar) return;
    // An earlier cancel may still be refilling the bar, and two tweens would then pull its value
    // in opposite directions.
    stopBarTween();
    // The length depends on the progress at stake: RESET_FRAMES_MIN at 0, half of
    // RESET_FRAMES_SOLVED more at 0.5, cut to whole frames.
    const int frames = static_cast<int>(RESET_FRAMES_MIN + RESET_FRAMES_SOLVED * _gameProgress);
    _bar_twn = platform::Tween::create(bar, frames);
    _bar_twn->animate("value", 0);
    // The tween is held by this screen and by the runner, so a strong pointer in its callback
    // would keep the screen alive.
    std::weak_ptr<platform::DisplayObject> weak = shared_from_this();
    _bar_twn->onComplete([weak] {
        if (auto screen = std::static_pointer_cast<GameStateSettings>(weak.lock())) {
            screen->resetCompletedCb();
        }
    });
    platform::TweenRunner::main().add(_bar_twn);
}

// Undoes reset: the label changes back and the bar climbs to the value it had before.
// _gameProgress is not altered during a count-down, so it still holds that value.
void GameStateSettings::cancelReset() {
    _isResetting = false;
    setResetLabel();
    auto bar = std::dynamic_pointer_cast<UiProgressBar>(_ui_sprt->getChildByName("progress_bar"));
    // The count-down stops where the bar stands; its completion never runs.
    stopBarTween();
    if (!bar) return;
    // This tween has no completion callback, so reaching its end changes no data.
    _bar_twn = platform::Tween::create(bar, CANCEL_FRAMES);
    _bar_twn->animate("value", 100 * _gameProgress);
    platform::TweenRunner::main().add(_bar_twn);
}

void GameStateSettings::resetCompletedCb() {
    // A count-down that was cancelled or left behind resets nothing.
    if (!_isResetting || _isLeaving) return;
    _bar_twn.reset();
    _isResetting = false;
    // The bar has just run down to 0, and the stored progress has to match it: the next reset and
    // cancel work from this number.
    _gameProgress = 0;
    setResetLabel();
    IGameData& gameData = InterfaceFactory::instance().getGameData();
    const double version = platform::number_text::toNumber(gameData.gameVersion_str());
    // Variables and state are both reset before the save, so the saved data holds the two
    // together.
    gameData.resetGameVars(version);
    gameData.resetGameState(version);
    gameData.saveGameData();
    // The variables were just replaced, so the sliders are read from them again.
    setSliderValues();
}

// The direction depends on the screen left behind: up from below after the menu, down from above
// after the admin screen, a fade after others or at the start.
void GameStateSettings::moveIn(const std::optional<std::string>& oldStateName_str) {
    const std::string old = oldStateName_str.value_or("");
    auto self = shared_from_this();
    if (old == GameUtils::getClassName<GameStateMenu>()) {
        // Placed outside the stage before the slide begins, so the screen does not show at rest
        // first.
        setY(STATE_H);
        ScreenTransitions::slideY(self, 0, TRANSITION_FRAMES);
    } else if (old == GameUtils::getClassName<GameStateSettingsAdmin>()) {
        setY(-STATE_H);
        ScreenTransitions::slideY(self, 0, TRANSITION_FRAMES);
    } else {
        setAlpha(0);
        ScreenTransitions::fade(self, 1, TRANSITION_FRAMES);
    }
}

// Mirrors moveIn: each screen is left towards the side it is entered from. The report goes with
// each of the three moves, as the machine learns of the end through it.
void GameStateSettings::moveOut(const std::string& newStateName_str) {
    // Leaving drops a running count-down: nothing is reset on the way out.
    stopBarTween();
    // Second guard beside stopping the tween: resetCompletedCb does nothing while this is false.
    _isResetting = false;
    auto report = reportMovedOut();
    auto self = shared_from_this();
    if (newStateName_str == GameUtils::getClassName<GameStateMenu>()) {
        ScreenTransitions::slideY(self, STATE_H, TRANSITION_FRAMES, report);
    } else if (newStateName_str == GameUtils::getClassName<GameStateSettingsAdmin>()) {
        ScreenTransitions::slideY(self, -STATE_H, TRANSITION_FRAMES, report);
    } else {
        ScreenTransitions::fade(self, 0, TRANSITION_FRAMES, report);
    }
}

void GameStateSettings::dispose() {
    // Has to come before destroyControls, after which the bar can no longer be found. Removing by
    // target ends the count-down and the refill alike.
    if (auto bar = progressBar()) platform::TweenRunner::main().removeTweensOf(bar);
    _bar_twn.reset();
    destroyControls();
    GameStateScreen::dispose();
}

}  // namespace game_states
