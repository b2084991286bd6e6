/*
 * Holds what a scene needs between one reset and the next: its layer of entities, its XML and its
 * entry in the saved state. reset fills these in, tick and getEntityByName then work on the
 * layer's direct children, and recycle leaves the XML in place until the next reset or dispose.
 */
#include "core/GameSceneBase.h"

#include "core/DisplayDefaults.h"
#include "core/GameEntity.h"

GameSceneBase::GameSceneBase() : entities_sprt_(std::make_shared<platform::Sprite>()) {}

GameSceneBase::~GameSceneBase() = default;

void GameSceneBase::reset(const std::shared_ptr<platform::Texture>&,
                          const std::string& sceneName_str, const pugi::xml_node& scene_xml,
                          const pugi::xml_node& sceneState_xml, double texturesScale) {
    sceneName_str_ = sceneName_str;
    // Copied before the old copy goes: the source may be a node of it.
    auto copy = std::make_shared<pugi::xml_document>();
    // A document node cannot be appended to another document, so its children are copied one by
    // one. An empty node leaves the copy empty, and scene_xml() then returns none.
    if (scene_xml.type() == pugi::node_document) {
        for (pugi::xml_node child : scene_xml.children()) copy->append_copy(child);
    } else if (scene_xml) {
        copy->append_copy(scene_xml);
    }
    scene_xml_ = std::move(copy);
    sceneState_xml_ = sceneState_xml;
    texturesScale_ = texturesScale;
    resetDisplayProperties(*this);
}

pugi::xml_node GameSceneBase::scene_xml() const {
    return scene_xml_ ? scene_xml_->document_element() : pugi::xml_node();
}

void GameSceneBase::recycle() {
    texturesScale_ = 1;
    enabled_ = false;
}

void GameSceneBase::tick(std::uint32_t frame) {
    // The list is taken first: a command may move entities while they tick.
    std::vector<std::shared_ptr<platform::DisplayObject>> children = entities_sprt_->children();
    // The list shares ownership, so an entity removed during the pass stays alive and still gets
    // its tick.
    for (const auto& child : children) {
        if (auto* entity = dynamic_cast<GameEntity*>(child.get())) entity->tick(frame);
    }
}

std::shared_ptr<GameEntity> GameSceneBase::getEntityByName(const std::string& name_str) const {
    for (const auto& child : entities_sprt_->children()) {
        if (child->name() == name_str) {
            // A child of that name that is no GameEntity is passed over and the search goes on.
            if (auto entity = std::dynamic_pointer_cast<GameEntity>(child)) return entity;
        }
    }
    return nullptr;
}

void GameSceneBase::dispose() {
    scene_xml_.reset();
    sceneState_xml_ = pugi::xml_node();
    platform::Sprite::dispose();
}
