#pragma once

#include <memory>
#include <pugixml.hpp>
#include <string>
#include <vector>

#include "core/ObjectPool.h"
#include "platform/runtime/EventDispatcher.h"

namespace platform {
class DisplayObjectContainer;
class Sprite;
class Texture;
}  // namespace platform

class GameEntity;
class GameScene;

// The layer that shows the engine's scenes, and the three pooled scenes that rotate through
// it: the current one, the last one (moving out or moved out) and the one taken for the next
// load. Sets scenes up and swaps them; reads no files and knows nothing of the game state.
class ScenesLayer {
public:
    static constexpr unsigned NUM_SCENES = 3;

    ScenesLayer() = default;
    ScenesLayer(const ScenesLayer&) = delete;
    ScenesLayer& operator=(const ScenesLayer&) = delete;
    ~ScenesLayer();

    // Makes the pooled scenes; sceneReady listens for "evt_scene_thumb_loaded" of each scene set
    // up.
    void fillPool(platform::EventHandler sceneReady);
    // Adds the layer to the parent, at (0, 0).
    void addTo(platform::DisplayObjectContainer& parent);
    // Removes both scenes, disposes the pool and removes the layer.
    void close();

    std::shared_ptr<GameScene> getScene();
    void recycleScene(const std::shared_ptr<GameScene>& scene);

    // The last scene goes back to the pool, the current one becomes the last, and a pooled
    // scene is set up for the file as the current one. False, with the current scene none,
    // when the pool has none left (the failure is reported).
    bool setUpNext(const std::shared_ptr<platform::Texture>& empty_txtr,
                   const std::string& sceneName_str, const pugi::xml_node& scene_xml,
                   const pugi::xml_node& sceneState_xml, double texturesScale);
    // For the current scene that reported ready: stops listening, puts it at the bottom of the
    // layer and shows it. False for any other scene.
    bool showReady(const GameScene* scene);
    // The last scene moves out and the current one moves in, taking touches.
    void moveInScene(const std::string& transType_str, const std::vector<std::string>& transArgs);

    // Forwarded to the current scene, when there is one.
    void activate();
    void deactivate();
    void purge();
    void setTouchable(bool takesTouches);
    // The current scene takes touches or not, and its entity "return", if any, shows which
    // ("interactive" or "on").
    void showTakesTouches(bool takesTouches);
    std::shared_ptr<GameEntity> getEntityByName(const std::string& name_str) const;

    std::shared_ptr<GameScene> scene() const { return _currScene; }
    platform::Sprite* layer() const { return _scenes_sprt.get(); }

private:
    void removeScene(std::shared_ptr<GameScene>& scene);

    std::shared_ptr<platform::Sprite> _scenes_sprt;
    std::shared_ptr<GameScene> _lastScene;
    std::shared_ptr<GameScene> _currScene;
    ObjectPool _scenesPool;
    platform::EventHandler sceneReady_{nullptr, 0, nullptr};
};
