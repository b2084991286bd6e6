#pragma once

#include <memory>

class GameInfoBar;

namespace platform {
class Quad;
}

namespace game_states {

class GameMap;

// The map screen as its mini states see it: the parts they work on. Not owned.
class IMapScreen {
public:
    virtual ~IMapScreen() = default;

    virtual const std::shared_ptr<GameMap>& map() const = 0;
    virtual const std::shared_ptr<GameInfoBar>& infoBar() const = 0;
    virtual const std::shared_ptr<platform::Quad>& touch_quad() const = 0;
    // Whether the screen's unfold has ended. Until then the touch quad still takes every
    // touch, so that none reaches the screen beneath, but the map must not act on them: it lies
    // hidden under the strips.
    virtual bool isUnfolded() const = 0;
};

}  // namespace game_states
