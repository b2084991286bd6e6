#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/GameSceneBase.h"
#include "core/IPoolableObject.h"

namespace platform {
class AssetManager;
class Image;
class RenderTexture;
class Event;
}  // namespace platform

// A pooled scene: loads the atlases its file names into an asset manager of its own, builds its
// entities from the engine's pool in two passes, reports "evt_scene_thumb_loaded", runs the
// transitions in and out (30-frame tweens, optionally as one still picture) and plays its
// ambience while shown. Atlas completions always arrive on a later loop pass; recycle and
// dispose drop them.
class GameScene : public GameSceneBase, public IPoolableObject {
public:
    static constexpr double RENDER_TEXTURE_SCALE_FACTOR = 2;
    static constexpr int TRANS_FRAMES = 30;
    static constexpr const char* ATLAS_FOLDER = "assets/graphics_hd/state_play/scenes/";
    static constexpr int AMBIENCE_LOOPS = 2147483647;

    GameScene();
    ~GameScene() override;

    const std::string& name() const override { return DisplayObject::name(); }
    void init() override;
    void reset(const std::shared_ptr<platform::Texture>& empty_txtr,
               const std::string& sceneName_str, const pugi::xml_node& scene_xml,
               const pugi::xml_node& sceneState_xml, double texturesScale) override;
    void moveIn(const std::string& transName_str, const std::vector<std::string>& transArgs);
    void moveOut(const std::string& transName_str, const std::vector<std::string>& transArgs);
    virtual void movedInCb();
    virtual void movedOutCb();
    void activate() override;
    void deactivate() override;
    void purge();
    void recycle() override;
    void dispose() override;

    bool isSnapshot() const { return isSnapshot_; }
    bool isAmbienceOn() const { return isAmbienceOn_; }
    bool isBuilt() const { return isBuilt_; }
    platform::Image* renderImage() const { return render_img_.get(); }
    platform::AssetManager* assetManager() const { return assets_.get(); }

private:
    void loadAtlases();
    void atlasesLoadedCb();
    void build();
    void ambienceOn();
    void ambienceOff();
    void takeSnapshot();
    void raiseToTop();
    void putAtBottom();
    platform::Point zoomCentre(const std::vector<std::string>& transArgs) const;

    std::unique_ptr<platform::AssetManager> assets_;
    std::shared_ptr<platform::RenderTexture> render_txtr_;
    std::shared_ptr<platform::Image> render_img_;
    bool isSnapshot_ = false;
    bool isAmbienceOn_ = false;
    bool isBuilt_ = false;
    // Bumped by reset, recycle and dispose so that a late atlas completion is dropped.
    std::shared_ptr<std::uint64_t> generation_ = std::make_shared<std::uint64_t>(0);
};
