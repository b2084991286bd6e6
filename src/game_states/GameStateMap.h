#pragma once

#include <array>
#include <memory>
#include <optional>
#include <string>

#include "game_states/GameStateScreen.h"
#include "game_states/game_state_map/IMapScreen.h"
#include "platform/tween/TweenRunner.h"

class DistortImage;
class GameInfoBar;

namespace platform {
class Event;
class Quad;
class RenderTexture;
}  // namespace platform

namespace game_states {

// The map screen: the map view with its own message bar, a close and a hint button, over an
// invisible quad that takes the touches for the map's mini states. It unfolds over the play
// screen in four strips of one snapshot of the map, left to right, and folds away again, right
// to left, over the play screen rebuilt beneath it. The first press of close makes both
// buttons untouchable; later presses are ignored.
class GameStateMap : public GameStateScreen, public IMapScreen {
public:
    static constexpr int BTN_CLOSE = 0;
    static constexpr int BTN_HINT = 1;
    static constexpr int NUM_FOLDS = 4;
    static constexpr double MAP_Y = -64;
    static constexpr int FOLD_FR = 8;    // one strip's fold, and each fade of the fold
    static constexpr int MOVE_FR = 48;   // the whole unfold or fold
    static constexpr int SHOWN_FR = 40;  // the unfold shows the live map in this frame
    static constexpr double INFOBAR_FONT_SCALE = 0.75;

    void init(GameStateMachine* gameStateMachine) override;
    void dispose() override;
    void moveIn(const std::optional<std::string>& oldStateName_str) override;
    void moveOut(const std::string& newStateName_str) override;

    void btnClickCb(platform::Event& event) override;

    // The parts the mini states work on.
    const std::shared_ptr<GameMap>& map() const override { return _map; }
    const std::shared_ptr<GameInfoBar>& infoBar() const override { return _infoBar; }
    const std::shared_ptr<platform::Quad>& touch_quad() const override { return _touch_quad; }
    bool isUnfolded() const override { return _isUnfolded; }

    const std::shared_ptr<platform::Sprite>& mapFolds_sprt() const { return _mapFolds_sprt; }
    const std::shared_ptr<DistortImage>& strip(int i) const;
    const std::shared_ptr<platform::RenderTexture>& mapFolds_txtr() const { return _mapFolds_txtr; }
    const std::shared_ptr<platform::Sprite>& ui_sprt() const { return _ui_sprt; }

private:
    void writeComponents(const Layout& layout);
    void centerOnLastVisited();
    void drawSnapshot();
    void addFolds();
    void foldStrip(int i, double toFold, int delayFr);
    void fadeLayer(const std::shared_ptr<platform::DisplayObject>& layer, double toAlpha,
                   int delayFr, std::function<void()> onComplete = {});
    void showMapAfter(bool visible, int frames);
    std::function<void()> reportMovedIn();

    std::shared_ptr<GameMap> _map;
    std::shared_ptr<platform::Quad> _touch_quad;
    std::shared_ptr<GameInfoBar> _infoBar;
    std::shared_ptr<platform::Sprite> _mapFolds_sprt;
    std::array<std::shared_ptr<DistortImage>, NUM_FOLDS> _strips;
    std::shared_ptr<platform::RenderTexture> _mapFolds_txtr;
    std::optional<platform::TweenRunner::CallId> _mapShow_call;
    bool _isUnfolded = false;
};

}  // namespace game_states
