#pragma once

#include <pugixml.hpp>

#include "game_states/game_state_map/GameMiniStateMapBase.h"

namespace game_states {

// Browsing the map: a drag moves it and a quick one flings it; a double tap centres on the
// last visited scene and marks it. A single tap does nothing.
class GameMiniStateMapBrowse : public GameMiniStateMapBase {
public:
    // A drag movement longer than this (stage units) becomes the map's speed.
    static constexpr double MIN_FLING_DISTANCE = 4;

    void init(GameStateMachine* gameStateMachine, GameStateBase* gameStateParent) override;
    void dispose() override;

protected:
    void singleTap() override {}
    void doubleTap() override;
    void drag() override;

private:
    pugi::xml_node _scenes_xml;
};

}  // namespace game_states
