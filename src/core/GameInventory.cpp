#include "core/GameInventory.h"

void GameInventory::init() {
    GameSceneBase::init();
}

void GameInventory::reset(const std::shared_ptr<platform::Texture>& empty_txtr,
                          const std::string& sceneName_str, const pugi::xml_node& scene_xml,
                          const pugi::xml_node& sceneState_xml, double texturesScale) {
    GameSceneBase::reset(empty_txtr, sceneName_str, scene_xml, sceneState_xml, texturesScale);
    close(false);
}

void GameInventory::dispose() {
    selectedItemName_str_.clear();
    GameSceneBase::dispose();
}

void GameInventory::open(bool) {
    isOpened_ = true;
}

void GameInventory::close(bool) {
    isOpened_ = false;
}

void GameInventory::deselectItem() {
    selectedItemName_str_.clear();
}
