#pragma once

#include <functional>
#include <memory>
#include <pugixml.hpp>
#include <string>

#include "infra/statesStar/GameStateBase.h"
#include "infra/statesStar/GameStateMachine.h"

class IUiEventHandler;
class UiButton;

namespace platform {
class Image;
class Sprite;
class TextureAtlas;
}  // namespace platform

namespace game_states {

// What the full-stage screens have in common: a background over the 512 x 384 stage, controls
// built from component XML, the 30-frame moves that report to the machine when they end, and a
// guard so that a screen asks the machine for another one only once.
class GameStateScreen : public GameStateBase {
public:
    static constexpr int TRANSITION_FRAMES = 30;
    static constexpr double STATE_W = 512;
    static constexpr double STATE_H = 384;

    // Null before the controls are built and after dispose.
    UiButton* button(const std::string& name) const;

    // The screen's tweens stop, then the base's dispose; the background goes last.
    void dispose() override;

protected:
    // The application's atlas of that name; null without one.
    static std::shared_ptr<platform::TextureAtlas> atlas(const char* name);

    // Puts the texture "bck" of the atlas over the whole stage; false (and no image) when the
    // atlas or the texture is missing.
    bool addBackground(const char* atlasName);
    // Adds the sprite of the controls and builds them from _components_xml with the "ui" atlas.
    void buildControls(IUiEventHandler& handler);
    // Takes the controls down again; nothing when they were never built.
    void destroyControls(IUiEventHandler& handler);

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

    std::shared_ptr<platform::Image> _bck_img;
    std::shared_ptr<platform::Sprite> _ui_sprt;
    pugi::xml_document _components_xml;
    bool _isLeaving = false;
};

}  // namespace game_states
