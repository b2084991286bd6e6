#pragma once

#include <pugixml.hpp>
#include <string>

#include "common/Enums.h"
#include "core/GameEngine.h"
#include "game_states/GameStateMap.h"
#include "game_states/GameStateMenu.h"
#include "game_states/GameStatePlay.h"
#include "game_states/game_state_map/GameMap.h"
#include "game_states/game_state_map/GameMapScene.h"
#include "game_states/game_state_map/HintWalk.h"
#include "infra/uiStar/UiButton.h"
#include "interfaces/IGameData.h"
#include "tests/game/game_states/ScreensFixture.h"

namespace map_test {

// The game booted headless to the play screen, with the map opened on request over it.
// Stage units on a 1024 x 600 window: px = 0, py = 84, so the corner buttons are at y 318.
class MapFixture : public screens_test::ScreensFixture {
protected:
    static constexpr double CORNER_Y = 384 - 42 - 24;
    static constexpr double CLOSE_X = 512 - 24;
    static constexpr double HINT_X = 24;
    // A point of the map clear of the buttons and the message bar.
    static constexpr double FREE_X = 300, FREE_Y = 200;

    void toPlay() {
        bootToPrompt();
        harness->tap(256, 100);
        ASSERT_TRUE(stateAs<game_states::GameStateMenu>());
        harness->step(31);
        harness->tap(256, 192);
        ASSERT_TRUE(stateAs<game_states::GameStatePlay>());
        ASSERT_TRUE(stepUntil([this] { return state()->parent() != nullptr; }, 600));
        ASSERT_TRUE(stepUntil([this] { return machine()->outgoingState() == nullptr; }, 120));
    }

    // The engine asks for the map; the map screen is current when this returns, at frame 0 of
    // its unfold.
    void requestMap() {
        GameEngine::instance()->dispatchEventWith(Enums::EVT_GAME_ENGINE, false,
                                                  std::string(Enums::EVT_SET_GAME_STATE_MAP));
    }
    // Opens the map and waits for the end of its unfold.
    void openMap() {
        requestMap();
        ASSERT_TRUE(map());
        harness->step(game_states::GameStateMap::MOVE_FR + 1);
        ASSERT_EQ(machine()->outgoingState(), nullptr);
    }
    // Presses close and waits until the map has folded away over the new play screen.
    void closeMap() {
        ASSERT_TRUE(map());
        harness->tap(CLOSE_X, CORNER_Y);
        ASSERT_TRUE(stateAs<game_states::GameStatePlay>());
        ASSERT_TRUE(stepUntil([this] { return machine()->outgoingState() == nullptr; }, 900));
    }

    game_states::GameStateMap* map() const { return stateAs<game_states::GameStateMap>(); }
    game_states::GameMap* view() const { return map() ? map()->map().get() : nullptr; }

    pugi::xml_node tree() const {
        return InterfaceFactory::instance().getGameData().gameState_xml().child("gameState");
    }
    pugi::xml_node sceneNode(const std::string& name) const {
        return tree().child("scenes").find_child_by_attribute("scene", "name", name.c_str());
    }
    void visit(const std::string& name) {
        sceneNode(name).attribute("isVisited").set_value("true");
    }
    // Null: no attribute.
    void setLastVisited(const char* name) {
        pugi::xml_node scenes = tree().child("scenes");
        if (!name) {
            scenes.remove_attribute("lastVisited");
            return;
        }
        pugi::xml_attribute a = scenes.attribute("lastVisited");
        if (!a) a = scenes.append_attribute("lastVisited");
        a.set_value(name);
    }
    pugi::xml_node hint(const std::string& message) const {
        return tree().child("hints").find_node([&message](const pugi::xml_node& n) {
            return message == n.attribute("message").value();
        });
    }
    // Marks hints visited, in the order the hint picker offers them, until the named one comes
    // next.
    void visitHintsBefore(const std::string& message) {
        for (int guard = 0; guard < 100; ++guard) {
            pugi::xml_node next = game_states::HintWalk::getNextHint(tree().child("hints"));
            if (!next || message == next.attribute("message").value()) return;
            next.attribute("isVisited").set_value("true");
        }
    }
};

}  // namespace map_test
