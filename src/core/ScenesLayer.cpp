/*
 * Swaps pooled scenes through two places, the current one and the last one. setUpNext moves the
 * current scene to last and prepares a new one, which stays off the display until its ready event
 * leads to showReady; moveInScene then animates both. The last scene goes back to the pool at the
 * next setUpNext or at close. fillPool and addTo must both have run before a scene is shown.
 */
#include "core/ScenesLayer.h"

#include <utility>

#include "common/Enums.h"
#include "core/GameEntity.h"
#include "core/GameScene.h"
#include "platform/display/DisplayObjectContainer.h"
#include "platform/runtime/ErrorHub.h"

ScenesLayer::~ScenesLayer() = default;

void ScenesLayer::fillPool(platform::EventHandler sceneReady) {
    sceneReady_ = std::move(sceneReady);
    _scenesPool.init([] { return std::make_shared<GameScene>(); }, NUM_SCENES);
}

void ScenesLayer::addTo(platform::DisplayObjectContainer& parent) {
    _scenes_sprt = std::make_shared<platform::Sprite>();
    parent.addChild(_scenes_sprt);
}

void ScenesLayer::close() {
    // Both scenes go back before the pool is disposed, while their listeners can still be removed
    // and the pool still knows them.
    removeScene(_currScene);
    removeScene(_lastScene);
    _scenesPool.dispose();
    if (_scenes_sprt) {
        _scenes_sprt->removeFromParent();
        _scenes_sprt.reset();
    }
}

std::shared_ptr<GameScene> ScenesLayer::getScene() {
    return _scenesPool.getObjectAs<GameScene>();
}

void ScenesLayer::recycleScene(const std::shared_ptr<GameScene>& scene) {
    _scenesPool.recycleObject(scene);
}

// Takes the member by reference and clears it, so neither place keeps pointing at a scene the pool
// may hand out again. The listener goes first, so a recycled scene no longer reports here.
void ScenesLayer::removeScene(std::shared_ptr<GameScene>& scene) {
    if (!scene) return;
    scene->removeEventListener(Enums::EVT_SCENE_THUMB_LOADED, sceneReady_);
    scene->setTouchable(false);
    scene->removeFromParent();
    recycleScene(scene);
    scene.reset();
}

bool ScenesLayer::setUpNext(const std::shared_ptr<platform::Texture>& empty_txtr,
                            const std::string& sceneName_str, const pugi::xml_node& scene_xml,
                            const pugi::xml_node& sceneState_xml, double texturesScale) {
    // Returns the older scene before another is taken, which frees a place in the pool.
    removeScene(_lastScene);
    if (_currScene) {
        _currScene->setTouchable(false);
        // The move leaves _currScene null. If no scene can be taken below, the old one stays as
        // _lastScene and there is no current scene.
        _lastScene = std::move(_currScene);
    }
    std::shared_ptr<GameScene> scene;
    // getObject throws when the pool is exhausted; the guard turns that into a false result.
    if (!platform::ErrorHub::instance().guard("GameEngine: scene " + sceneName_str,
                                              [&] { scene = getScene(); })) {
        return false;
    }
    _currScene = scene;
    // Added before reset, so that a ready event sent during reset is not missed.
    scene->addEventListener(Enums::EVT_SCENE_THUMB_LOADED, sceneReady_);
    scene->reset(empty_txtr, sceneName_str, scene_xml, sceneState_xml, texturesScale);
    // Pivot and position are equal, so the scene keeps its place while scaling or rotation turns
    // about that point.
    scene->setPivotX(256);
    scene->setPivotY(192);
    scene->setX(256);
    scene->setY(192);
    return true;
}

bool ScenesLayer::showReady(const GameScene* scene) {
    // A ready event from a scene that has since been replaced is ignored.
    if (!scene || scene != _currScene.get()) return false;
    _currScene->removeEventListener(Enums::EVT_SCENE_THUMB_LOADED, sceneReady_);
    // Index 0 puts the new scene beneath the last one, which therefore covers it until it moves
    // out.
    _scenes_sprt->addChildAt(_currScene, 0);
    _currScene->setVisible(true);
    return true;
}

void ScenesLayer::moveInScene(const std::string& transType_str,
                              const std::vector<std::string>& transArgs) {
    if (_lastScene) _lastScene->moveOut(transType_str, transArgs);
    if (_currScene) {
        _currScene->moveIn(transType_str, transArgs);
        // setUpNext turned touches off for the last scene only; the new one is switched on here,
        // once its move has been started.
        _currScene->setTouchable(true);
    }
}

void ScenesLayer::activate() {
    if (_currScene) _currScene->activate();
}

void ScenesLayer::deactivate() {
    if (_currScene) _currScene->deactivate();
}

void ScenesLayer::purge() {
    if (_currScene) _currScene->purge();
}

void ScenesLayer::setTouchable(bool takesTouches) {
    if (_currScene) _currScene->setTouchable(takesTouches);
}

void ScenesLayer::showTakesTouches(bool takesTouches) {
    if (!_currScene) return;
    _currScene->setTouchable(takesTouches);
    // The "return" entity is optional; when present, its anim shows whether the scene takes
    // touches.
    if (auto back = _currScene->getEntityByName("return")) {
        back->setAnim(takesTouches ? "interactive" : "on");
    }
}

std::shared_ptr<GameEntity> ScenesLayer::getEntityByName(const std::string& name_str) const {
    return _currScene ? _currScene->getEntityByName(name_str) : nullptr;
}
