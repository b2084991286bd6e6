/*
 * Supplies the shared parts of the screens: background, controls, sound managers and the report at
 * the end of a move. A screen first writes its component XML, then buildControls turns it into
 * display objects whose events are looked up by name through getUiHandler. destroyControls reads
 * the same XML again, so the document must stay unchanged in between. Moves end in a callback that
 * holds the screen weakly.
 */
#include "game_states/GameStateScreen.h"

#include <string>

#include "common/Enums.h"
#include "infra/data/GameVars.h"
#include "infra/uiStar/UiButton.h"
#include "infra/uiStar/UiConfigurator.h"
#include "platform/assets/AssetManager.h"
#include "platform/display/Image.h"
#include "platform/display/TextureAtlas.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/NumberText.h"
#include "platform/tween/TweenRunner.h"

namespace game_states {

// Values are read at the time of the call; a later change of the variables does not move controls
// already built.
GameStateScreen::Layout GameStateScreen::Layout::fromGameVars() {
    const GameVars& vars = GameVars::instance();
    return {vars.getNumber(Enums::GAME_VAR_SCALE_FACTOR), vars.getNumber(Enums::GAME_VAR_PADDING_X),
            vars.getNumber(Enums::GAME_VAR_PADDING_Y)};
}

std::shared_ptr<platform::TextureAtlas> GameStateScreen::atlas(const char* name) const {
    platform::AssetManager* assets = services().assetManager;
    return assets ? assets->getTextureAtlas(name) : nullptr;
}

void GameStateScreen::addBackground(const char* screenName, const char* atlasName) {
    auto bck = atlas(atlasName);
    if (!bck || !bck->getTexture("bck")) {
        platform::logLine(std::string(screenName) + ": no texture \"bck\" in atlas \"" + atlasName +
                          "\"");
        return;
    }
    // The image is stretched to the stage whatever the size of its texture.
    _bck_img = std::make_shared<platform::Image>(bck->getTexture("bck"));
    _bck_img->setWidth(STATE_W);
    _bck_img->setHeight(STATE_H);
    addChild(_bck_img);
}

// Numbers go in as text, and the skin list joins both parts, for example "sml_btn,home_icon". The
// isToggle attribute is left out when false.
void GameStateScreen::appendSmallButton(pugi::xml_node components, const char* name, int id,
                                        const char* icon, double sf, double x, double y,
                                        bool isToggle) {
    using platform::number_text::toText;
    UiConfigurator::Attributes attributes = {{"type", "UiButton"},
                                             {"name", name},
                                             {"id", toText(id)},
                                             {"skinPartNames_vec", std::string("sml_btn,") + icon},
                                             {"scaleFactor", toText(sf)},
                                             {"isHoverable", "false"},
                                             {"width", "48"},
                                             {"height", "48"},
                                             {"x", toText(x)},
                                             {"y", toText(y)},
                                             {"align_str", "align_center"},
                                             {"event", "triggered:btnClickCb"}};
    if (isToggle) attributes.emplace_back("isToggle", "true");
    UiConfigurator::appendComponent(components, attributes);
}

// Needs _components_xml filled beforehand. Called after addBackground, it places the controls
// above the image.
void GameStateScreen::buildControls() {
    _ui_sprt = std::make_shared<platform::Sprite>();
    addChild(_ui_sprt);
    UiConfigurator::build(_components_xml.document_element(), *_ui_sprt, this, atlas("ui"));
}

void GameStateScreen::destroyControls() {
    if (_ui_sprt) {
        UiConfigurator::destroy(_components_xml.document_element(), *_ui_sprt, this);
        _ui_sprt->removeFromParent();
    }
    // Dropping the sprite makes button() return null and a second call harmless.
    _ui_sprt.reset();
}

// The pointer names the virtual method, so the event reaches the derived screen's btnClickCb.
std::optional<platform::EventHandler> GameStateScreen::getUiHandler(std::string_view handlerName) {
    if (handlerName == "btnClickCb")
        return platform::EventHandler(this, &GameStateScreen::btnClickCb);
    return std::nullopt;
}

// Also null when the name is unknown or belongs to another kind of control. The sprite keeps
// ownership, so don't hold the pointer past destroyControls.
UiButton* GameStateScreen::button(const std::string& name) const {
    if (!_ui_sprt) return nullptr;
    return dynamic_cast<UiButton*>(_ui_sprt->getChildByName(name).get());
}

// The callback may outlive the screen: a weak pointer neither keeps it alive nor reaches it once
// gone.
std::function<void()> GameStateScreen::reportMovedOut() {
    std::weak_ptr<platform::DisplayObject> weak = shared_from_this();
    return [weak] {
        auto screen = std::static_pointer_cast<GameStateScreen>(weak.lock());
        if (screen && screen->_gameStateMachine) {
            screen->_gameStateMachine->stateMovedOutCb(screen.get());
        }
    };
}

void GameStateScreen::takeSoundManagers() {
    _sfxManager = services().sfxManager;
    _musicManager = services().musicManager;
}

void GameStateScreen::dispose() {
    _sfxManager = nullptr;
    _musicManager = nullptr;
    // Ends running moves before the base is disposed, so none goes on changing this screen.
    platform::TweenRunner::main().removeTweensOf(this);
    GameStateBase::dispose();
    _bck_img.reset();
}

}  // namespace game_states
