/*
 * Shows the next open hint on the map and in the info bar, then hands over to browsing. init finds
 * the hint and scene nodes in the live game state and calls showHint, which centres and marks the
 * hint's scene and offers the solution when there is one. From there the info bar's events drive
 * the flow: a yes reveals the solution and starts browsing, while a no or the hiding of the bar
 * only starts browsing.
 */
#include "game_states/game_state_map/GameMiniStateMapShowHint.h"

#include <cstring>
#include <nlohmann/json.hpp>

#include "common/Enums.h"
#include "core/GameInfoBar.h"
#include "game_states/game_state_map/GameMap.h"
#include "game_states/game_state_map/GameMiniStateMapBrowse.h"
#include "game_states/game_state_map/HintWalk.h"
#include "infra/data/GameVars.h"
#include "infra/managers/LocaleManager.h"
#include "infra/managers/SoundManager.h"
#include "infra/statesStar/GameStateMachine.h"
#include "infra/uiStar/UiButton.h"
#include "interfaces/IGameData.h"
#include "interfaces/InterfaceFactory.h"
#include "platform/services/BackendService.h"

namespace game_states {

namespace {

// The ids follow the order in which showHint passes the button labels, yes first.
constexpr int BTN_YES = 0;
constexpr int BTN_NO = 1;

// Takes the first match among the descendants, or an empty node, on which later reads give empty
// values.
pugi::xml_node firstNamed(const pugi::xml_node& tree, const char* name) {
    return tree.find_node(
        [name](const pugi::xml_node& n) { return std::strcmp(n.name(), name) == 0; });
}

}  // namespace

void GameMiniStateMapShowHint::init(GameStateMachine* gameStateMachine,
                                    GameStateBase* gameStateParent) {
    GameMiniStateMapBase::init(gameStateMachine, gameStateParent);
    if (!mapScreen()) return;
    _hints_vec.clear();
    const pugi::xml_node& tree = InterfaceFactory::instance().getGameData().gameState_xml();
    // These are handles into the live tree, not copies, so a change made through them changes the
    // game state itself.
    _hints_xml = firstNamed(tree, "hints");
    _scenes_xml = firstNamed(tree, "scenes");
    if (_infoBar) {
        // Registered before showHint, so that no event of the message it shows is missed.
        _infoBar->addEventListener(
            Enums::EVT_INFOBAR_HIDE,
            platform::EventHandler(this, &GameMiniStateMapShowHint::infoBarHideCb));
        _infoBar->addEventListener(
            platform::event_type::kTriggered,
            platform::EventHandler(this, &GameMiniStateMapShowHint::infoBarBtnClickCb));
    }
    showHint();
}

void GameMiniStateMapShowHint::dispose() {
    if (_infoBar) {
        // The listeners go before hide(), so that a hide event it raises cannot lead back into
        // browseMap during the dispose. All of this precedes the base dispose, which resets
        // _infoBar.
        _infoBar->removeEventListener(
            Enums::EVT_INFOBAR_HIDE,
            platform::EventHandler(this, &GameMiniStateMapShowHint::infoBarHideCb));
        _infoBar->removeEventListener(
            platform::event_type::kTriggered,
            platform::EventHandler(this, &GameMiniStateMapShowHint::infoBarBtnClickCb));
        _infoBar->hide();
    }
    GameMiniStateMapBase::dispose();
    _hints_vec.clear();
    _hints_xml = pugi::xml_node();
    _scenes_xml = pugi::xml_node();
}

void GameMiniStateMapShowHint::getUnvisitedHints(const pugi::xml_node& node) {
    HintWalk::getUnvisitedHints(node, _hints_vec);
}

// Walks the hints anew on each call and keeps no list, so the answer reflects the game state at
// that moment. Returns an empty node when no hint is left.
pugi::xml_node GameMiniStateMapShowHint::getNextHint() {
    getUnvisitedHints(_hints_xml);
    const pugi::xml_node hint = _hints_vec.empty() ? pugi::xml_node() : _hints_vec.front();
    _hints_vec.clear();
    return hint;
}

pugi::xml_node GameMiniStateMapShowHint::getScene(const std::string& name_str) const {
    // Any element with this name attribute matches, whatever its tag; the first one found wins.
    return _scenes_xml.find_node([&name_str](const pugi::xml_node& n) {
        return n.type() == pugi::node_element && name_str == n.attribute("name").value();
    });
}

void GameMiniStateMapShowHint::showHint() {
    const LocaleManager& locale = LocaleManager::instance();
    const pugi::xml_node hint = getNextHint();
    const std::string message_str =
        hint ? hint.attribute("message").value() : locale.getText("map_no_more_hints");
    // With no hint left this reads as an empty text, so the map is neither centred nor marked.
    const std::string scene_str = hint.attribute("scene").value();
    if (!scene_str.empty()) {
        centerScene(scene_str, true, 0);
        // The centring takes 30 frames and the marker waits 60, so it appears on a map that has
        // come to rest. Its sound plays at once.
        showMarker(scene_str, true, MARK_SHOW_DELAY_FR, MARK_HIDE_DELAY_FR);
    }
    GameVars::instance().setVar(Enums::GAME_VAR_HINT, message_str);
    platform::BackendService::instance().logEvent("showHint", {{"hint", message_str}});

    // An empty optional means that no solution is offered; the attribute's presence decides, even
    // with an empty value.
    _solutionSceneName_str.reset();
    if (const pugi::xml_attribute solution = hint.attribute("solution")) {
        _solutionSceneName_str = solution.value();
        if (pugi::xml_node scene = getScene(*_solutionSceneName_str)) {
            // Marks the solution scene as visited as soon as the hint is shown, before any answer.
            // GameMap::init reads this attribute, so the change counts for a map built later.
            pugi::xml_attribute visited = scene.attribute("isVisited");
            if (!visited) visited = scene.append_attribute("isVisited");
            visited.set_value("true");
        }
    }

    if (!_infoBar) return;
    const std::string text_str = locale.getText(message_str);
    if (!_solutionSceneName_str) {
        _infoBar->showMessage(text_str, AVATAR);
        return;
    }
    _infoBar->showMessage(text_str + "|" + locale.getText("map_solution") + "\n\n\n", AVATAR,
                          GameInfoBar::PER_SENTENCE_DELAY_FR, GameInfoBar::PER_CHAR_DELAY_FR,
                          {locale.getText("map_solution_yes"), locale.getText("map_solution_no")},
                          true);
}

// Asks for the next hint again instead of using the stored name. Each missing piece, from the hint
// to the thumbnail, ends the call without effect.
void GameMiniStateMapShowHint::solution() {
    const pugi::xml_node hint = getNextHint();
    const pugi::xml_attribute solution = hint.attribute("solution");
    if (!solution) return;
    const pugi::xml_node scene = getScene(solution.value());
    if (!scene) return;
    const std::string name_str = scene.attribute("name").value();
    if (getMapScene(name_str)) showSolution(name_str);
}

void GameMiniStateMapShowHint::showSolution(const std::string& sceneName_str) {
    if (_map) _map->showSolution(sceneName_str);
    // The centring ends after 30 frames, before the solution starts to fade in at frame 60.
    centerScene(sceneName_str, true, 0);
    if (_sfxManager) _sfxManager->playSound("_ui_map_mark");
}

void GameMiniStateMapShowHint::ffMessage() {
    if (_infoBar) _infoBar->ffMessage();
}

void GameMiniStateMapShowHint::singleTap() {
    ffMessage();
}

// Overrides the double tap too, so that either kind of tap only hurries the message.
void GameMiniStateMapShowHint::doubleTap() {
    ffMessage();
}

void GameMiniStateMapShowHint::browseMap() {
    // Only the running mini state hands over; one already replaced stays quiet.
    if (!_gameStateMachine || _gameStateMachine->miniState() != this) return;
    // Last statement on purpose: the change of mini state may dispose this one.
    _gameStateMachine->setMiniState<GameMiniStateMapBrowse>();
}

void GameMiniStateMapShowHint::infoBarHideCb(platform::Event&) {
    browseMap();
}

void GameMiniStateMapShowHint::infoBarBtnClickCb(platform::Event& event) {
    // Events from a target that is not a UiButton are ignored.
    auto* btn = dynamic_cast<UiButton*>(event.target());
    if (!btn) return;
    SoundManager* sfx = _sfxManager;
    if (sfx) sfx->playSound("_ui_button_click");
    if (btn->id() == BTN_YES) {
        // Must run before the handover, because dispose clears the map and the hint nodes it
        // needs. Its tweens belong to the main runner and are not removed by this mini state's
        // dispose, so they play on while browsing.
        solution();
        browseMap();
    } else if (btn->id() == BTN_NO) {
        browseMap();
    }
}

}  // namespace game_states
