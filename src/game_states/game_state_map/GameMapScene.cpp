/*
 * Ties a thumbnail's visibility and alpha to its enabled flag, except that a solution stays hidden
 * even when enabled.
 */
#include "game_states/game_state_map/GameMapScene.h"

namespace game_states {

GameMapScene::GameMapScene(std::shared_ptr<platform::Texture> texture)
    : platform::Image(std::move(texture)) {}

void GameMapScene::setEnabled(bool enabled) {
    _enabled = enabled;
    const bool shown = enabled && _type_str != TYPE_SOLUTION;
    setVisible(shown);
    setAlpha(shown ? 1 : 0);
}

}  // namespace game_states
