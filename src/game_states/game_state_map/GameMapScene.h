#pragma once

#include <memory>
#include <string>

#include "platform/display/Image.h"

namespace game_states {

// One thumbnail of the map: the picture of a scene, or a clue or solution overlay, 128 x 96
// stage units. It is shown only while it counts as visited, and a solution overlay only while
// the hint picker reveals it. Takes no touches of its own (its layer takes none).
class GameMapScene : public platform::Image {
public:
    static constexpr double SCENE_W = 128;
    static constexpr double SCENE_H = 96;
    static constexpr const char* TYPE_SCENE = "scene";
    static constexpr const char* TYPE_CLUE = "clue";
    static constexpr const char* TYPE_SOLUTION = "solution";

    explicit GameMapScene(std::shared_ptr<platform::Texture> texture);

    void init() {}

    // The scene's name as the game-state tree writes it, with its "/".
    const std::string& fileName_str() const { return _fileName_str; }
    void setFileName_str(const std::string& fileName_str) { _fileName_str = fileName_str; }
    // "scene", "clue" or "solution"; any other kind behaves as "scene".
    const std::string& type_str() const { return _type_str; }
    void setType_str(const std::string& type_str) { _type_str = type_str; }
    // Whether the scene counts as visited. A thumbnail that is enabled and no solution is shown
    // at alpha 1; any other is hidden at alpha 0.
    bool enabled() const { return _enabled; }
    void setEnabled(bool enabled);

private:
    std::string _fileName_str;
    std::string _type_str = TYPE_SCENE;
    bool _enabled = false;
};

}  // namespace game_states
