#include "game_states/GameStateScreen.h"

#include "Main.h"
#include "infra/uiStar/UiButton.h"
#include "infra/uiStar/UiConfigurator.h"
#include "platform/assets/AssetManager.h"
#include "platform/display/Image.h"
#include "platform/display/TextureAtlas.h"
#include "platform/tween/TweenRunner.h"

namespace game_states {

std::shared_ptr<platform::TextureAtlas> GameStateScreen::atlas(const char* name) {
    IMainBase* main = Main::instance();
    return main && main->assetManager() ? main->assetManager()->getTextureAtlas(name) : nullptr;
}

bool GameStateScreen::addBackground(const char* atlasName) {
    auto bck = atlas(atlasName);
    if (!bck || !bck->getTexture("bck")) return false;
    _bck_img = std::make_shared<platform::Image>(bck->getTexture("bck"));
    _bck_img->setWidth(STATE_W);
    _bck_img->setHeight(STATE_H);
    addChild(_bck_img);
    return true;
}

void GameStateScreen::buildControls(IUiEventHandler& handler) {
    _ui_sprt = std::make_shared<platform::Sprite>();
    addChild(_ui_sprt);
    UiConfigurator::build(_components_xml.document_element(), *_ui_sprt, &handler, atlas("ui"));
}

void GameStateScreen::destroyControls(IUiEventHandler& handler) {
    if (_ui_sprt) {
        UiConfigurator::destroy(_components_xml.document_element(), *_ui_sprt, &handler);
        _ui_sprt->removeFromParent();
    }
    _ui_sprt.reset();
}

UiButton* GameStateScreen::button(const std::string& name) const {
    if (!_ui_sprt) return nullptr;
    return dynamic_cast<UiButton*>(_ui_sprt->getChildByName(name).get());
}

std::function<void()> GameStateScreen::reportMovedOut() {
    std::weak_ptr<platform::DisplayObject> weak = shared_from_this();
    return [weak] {
        auto screen = std::static_pointer_cast<GameStateScreen>(weak.lock());
        if (screen && screen->_gameStateMachine) {
            screen->_gameStateMachine->stateMovedOutCb(screen.get());
        }
    };
}

void GameStateScreen::dispose() {
    platform::TweenRunner::main().removeTweensOf(this);
    GameStateBase::dispose();
    _bck_img.reset();
}

}  // namespace game_states
