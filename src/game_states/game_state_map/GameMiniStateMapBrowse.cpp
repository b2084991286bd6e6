/*
 * Lets the player push the map around and jump back to the last visited scene, on top of the touch
 * handling and inertia of the base class.
 */
#include "game_states/game_state_map/GameMiniStateMapBrowse.h"

#include <cmath>
#include <cstring>

#include "game_states/game_state_map/GameMap.h"
#include "interfaces/IGameData.h"
#include "interfaces/InterfaceFactory.h"

namespace game_states {

void GameMiniStateMapBrowse::init(GameStateMachine* gameStateMachine,
                                  GameStateBase* gameStateParent) {
    GameMiniStateMapBase::init(gameStateMachine, gameStateParent);
    _scenes_xml = InterfaceFactory::instance().getGameData().gameState_xml().find_node(
        [](const pugi::xml_node& n) { return std::strcmp(n.name(), "scenes") == 0; });
}

void GameMiniStateMapBrowse::dispose() {
    _scenes_xml = pugi::xml_node();
    GameMiniStateMapBase::dispose();
}

void GameMiniStateMapBrowse::drag() {
    if (!_map) return;
    _map->moveBy(_drag_pt);
    // Only a step longer than 4 sets the speed: (3, 3) is about 4.24 and flings, (2, 3) is about
    // 3.6 and leaves the earlier speed to fade.
    if (std::hypot(_drag_pt.x, _drag_pt.y) > MIN_FLING_DISTANCE) _speed_pt = _drag_pt;
}

void GameMiniStateMapBrowse::doubleTap() {
    // Without a scenes node the attribute is empty too, so this check covers both.
    const pugi::xml_attribute lastVisited = _scenes_xml.attribute("lastVisited");
    if (!lastVisited) return;
    const std::string sceneName_str = lastVisited.value();
    centerScene(sceneName_str, true, 0);
    showMarker(sceneName_str, true, MARK_SHOW_DELAY_FR, MARK_HIDE_DELAY_FR);
}

}  // namespace game_states
