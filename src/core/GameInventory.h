#pragma once

#include <memory>
#include <string>

#include "core/GameSceneBase.h"

// The inventory bar: a scene of its own named "_inventory" whose entities are the held items.
// This class holds only what the engine drives so far (building from the inventory file, ticking,
// enabling, opening and closing, the selection); the carousel, the item actions and the label
// panel are built on top of it.
class GameInventory : public GameSceneBase {
public:
    GameInventory() = default;

    void init() override;
    void reset(const std::shared_ptr<platform::Texture>& empty_txtr,
               const std::string& sceneName_str, const pugi::xml_node& scene_xml,
               const pugi::xml_node& sceneState_xml, double texturesScale) override;
    void dispose() override;

    bool isOpened() const { return isOpened_; }
    void open(bool isAnim = true);
    void close(bool isAnim = true);
    // Empty when nothing is selected.
    const std::string& selectedItemName_str() const { return selectedItemName_str_; }
    void deselectItem();

private:
    bool isOpened_ = true;
    std::string selectedItemName_str_;
};
