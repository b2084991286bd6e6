#pragma once

#include <optional>
#include <pugixml.hpp>
#include <string>
#include <vector>

#include "game_states/game_state_map/GameMiniStateMapBase.h"

namespace game_states {

// Giving a hint: takes the next unvisited hint of the hints tree, centres the map on its scene
// with the marker, tells it in the map screen's message bar with the elf's avatar and, for a
// hint with a solution, asks whether to reveal the solution's thumbnail. A tap skips a line;
// the end of the message or an answer goes back to browsing. The map marks no hint visited,
// so the same hint comes again until the engine does.
class GameMiniStateMapShowHint : public GameMiniStateMapBase {
public:
    static constexpr const char* AVATAR = "elf";

    void init(GameStateMachine* gameStateMachine, GameStateBase* gameStateParent) override;
    void dispose() override;

    // Appends the unvisited hints under node to _hints_vec, prerequisites first.
    void getUnvisitedHints(const pugi::xml_node& node);
    // The first unvisited hint, or an empty node when none is left.
    pugi::xml_node getNextHint();
    // The first node under the scenes node, at any depth, whose "name" is the name.
    pugi::xml_node getScene(const std::string& name_str) const;

    const std::optional<std::string>& solutionSceneName_str() const {
        return _solutionSceneName_str;
    }

protected:
    void singleTap() override;
    void doubleTap() override;
    void drag() override {}

private:
    void showHint();
    void solution();
    void showSolution(const std::string& sceneName_str);
    void ffMessage();
    void browseMap();
    void infoBarHideCb(platform::Event& event);
    void infoBarBtnClickCb(platform::Event& event);

    pugi::xml_node _hints_xml;
    pugi::xml_node _scenes_xml;
    std::vector<pugi::xml_node> _hints_vec;
    std::optional<std::string> _solutionSceneName_str;
};

}  // namespace game_states
