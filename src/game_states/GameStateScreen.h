#pragma once

#include <functional>
#include <memory>
#include <pugixml.hpp>
#include <string>

#include "infra/statesStar/GameStateBase.h"
#include "infra/statesStar/GameStateMachine.h"
#include "infra/uiStar/IUiEventHandler.h"

class SoundManager;
class UiButton;

namespace platform {
class Event;
class Image;
class Sprite;
class TextureAtlas;
}  // namespace platform

namespace game_states {

// What the full-stage screens have in common: a background over the 512 x 384 stage, controls
// built from component XML (the small buttons of the bottom row among them), the application's
// sound managers, the 30-frame moves that report to the machine when they end, and a guard so
// that a screen asks the machine for another one only once. The screen is the handler that its
// component XML names.
class GameStateScreen : public GameStateBase, public IUiEventHandler {
public:
    static constexpr int TRANSITION_FRAMES = 30;
    static constexpr double STATE_W = 512;
    static constexpr double STATE_H = 384;

    // Null before the controls are built and after dispose.
    UiButton* button(const std::string& name) const;

    // The handler that the component XML names for the buttons; the event's target is the
    // released button.
    virtual void btnClickCb(platform::Event& event) = 0;
    // "btnClickCb"; a screen with handlers of other names answers those first.
    std::optional<platform::EventHandler> getUiHandler(std::string_view handlerName) override;

    // The sound managers are let go and the screen's tweens stop, then the base's dispose; the
    // background goes last.
    void dispose() override;

protected:
    // The scale factor and the paddings that the controls are laid out by, and the places of
    // the small buttons in the bottom row.
    struct Layout {
        double sf = 1;
        double px = 0;
        double py = 0;

        // As the game variables hold them.
        static Layout fromGameVars();
        // The centre line of the bottom row.
        double rowY() const { return STATE_H - py / 2 - 24; }
        // The centre of the small button in slot 0, 1, ... counted from the right or left edge.
        double fromRight(int slot) const { return STATE_W - px / 2 - (24 + 48 * slot); }
        double fromLeft(int slot) const { return px / 2 + (24 + 48 * slot); }
    };

    // The application's atlas of that name; null without one.
    std::shared_ptr<platform::TextureAtlas> atlas(const char* name) const;

    // Puts the texture "bck" of the atlas over the whole stage. Without the atlas or the
    // texture there is no image, and "<screenName>: no texture "bck" in atlas "<atlasName>"" is
    // logged.
    void addBackground(const char* screenName, const char* atlasName);
    // Appends a small button to the component XML: 48 x 48, the "sml_btn" skin under an icon,
    // centred at x, y, not hoverable, its release going to the handler "btnClickCb".
    static void appendSmallButton(pugi::xml_node components, const char* name, int id,
                                  const char* icon, double sf, double x, double y,
                                  bool isToggle = false);
    // Adds the sprite of the controls and builds them from _components_xml with the "ui" atlas,
    // their events going to this screen's handlers.
    void buildControls();
    // Takes the controls down again; nothing when they were never built.
    void destroyControls();

    // True while the screen may still ask for another one.
    bool canLeave() const { return !_isLeaving && _gameStateMachine; }
    // Asks the machine for the screen T, once. The machine may dispose this screen on the way:
    // nothing of it is used after.
    template <class T>
    void leaveFor() {
        _isLeaving = true;
        _gameStateMachine->setState<T>();
    }

    // The end of a move out: tells the machine, unless the screen has gone meanwhile.
    std::function<void()> reportMovedOut();

    // Takes the application's sound managers (null without an application).
    void takeSoundManagers();

    std::shared_ptr<platform::Image> _bck_img;
    std::shared_ptr<platform::Sprite> _ui_sprt;
    pugi::xml_document _components_xml;
    bool _isLeaving = false;
    SoundManager* _sfxManager = nullptr;
    SoundManager* _musicManager = nullptr;
};

}  // namespace game_states
