#pragma once

#include <cstdint>
#include <memory>
#include <pugixml.hpp>
#include <string>

#include "platform/display/DisplayObjectContainer.h"

namespace platform {
class Texture;
}

class GameEntity;

// The common base of a scene and of the inventory bar: a layer of entities in file order, the
// scene's name, a private copy of its file (the entities keep nodes of it) and its node in the
// game-state tree (not copied). Ticks its entities and finds them by name.
class GameSceneBase : public platform::Sprite {
public:
    GameSceneBase();
    ~GameSceneBase() override;

    virtual void init() {}
    virtual void reset(const std::shared_ptr<platform::Texture>& empty_txtr,
                       const std::string& sceneName_str, const pugi::xml_node& scene_xml,
                       const pugi::xml_node& sceneState_xml, double texturesScale);
    virtual void recycle();
    virtual void activate() {}
    virtual void deactivate() {}
    virtual void tick(std::uint32_t frame);
    std::shared_ptr<GameEntity> getEntityByName(const std::string& name_str) const;
    void dispose() override;

    const std::string& sceneName_str() const { return sceneName_str_; }
    bool enabled() const { return enabled_; }
    virtual void setEnabled(bool enabled) { enabled_ = enabled; }
    double texturesScale() const { return texturesScale_; }
    // The root element of the private copy ("scene"), or none.
    pugi::xml_node scene_xml() const;
    const pugi::xml_node& sceneState_xml() const { return sceneState_xml_; }
    platform::Sprite& entitiesLayer() const { return *entities_sprt_; }

protected:
    std::shared_ptr<platform::Sprite> entities_sprt_;

private:
    std::string sceneName_str_;
    std::shared_ptr<pugi::xml_document> scene_xml_;
    pugi::xml_node sceneState_xml_;
    double texturesScale_ = 1;
    bool enabled_ = false;
};
