#pragma once

#include <memory>
#include <optional>
#include <pugixml.hpp>
#include <string>

namespace platform {
class AssetManager;
class DisplayObjectContainer;
class Texture;
}  // namespace platform

class GameInfoBar;
class SoundManager;
class GameInventory;

// The two bars the engine shows over its scenes: the message bar at the top and the inventory
// bar at the bottom, and the item actions that scripts ask of the inventory. Positions are in
// stage units. Knows nothing of commands or scenes.
class EngineBars {
public:
    EngineBars() = default;
    EngineBars(const EngineBars&) = delete;
    EngineBars& operator=(const EngineBars&) = delete;
    ~EngineBars();

    // Adds the message bar and the inventory bar to the parent, in that order; assets may be
    // null.
    void addTo(platform::DisplayObjectContainer& parent, platform::AssetManager* assets,
               double paddingY);
    // Restores the items that the inventory's state node lists and places the bar.
    void resetInventory(const std::shared_ptr<platform::Texture>& empty_txtr,
                        const platform::AssetManager* assets, const pugi::xml_node& sceneStates_xml,
                        double texturesScale, double paddingY);
    // Disposes and removes both bars.
    void remove();

    GameInfoBar* infoBar() const { return _infoBar.get(); }
    GameInventory* inventory() const { return _inventory.get(); }

    // Open or close the inventory bar with its sound (sfx may be null).
    void openInventory(SoundManager* sfx);
    void closeInventory(SoundManager* sfx);
    void toggleInventory(SoundManager* sfx);

    // Empty when nothing is selected.
    std::string selectedItemName_str() const;
    // The uses of the held item of that name, or nullopt when it is not held.
    std::optional<int> heldUses(const std::string& itemName_str) const;
    void showMessage(const std::string& text_str, const std::string& avatar_str);
    // A scene load begins: the selection goes and the lines still waiting are dropped.
    void clearForLoad();
    void pickUpItem(const std::string& pickedName_str, const std::string& itemName_str,
                    int numUses);
    void useItem(const std::string& itemName_str);
    void switchItem(const std::string& fromItem_str, const std::string& toItem_str, int numUses);
    void selectItem(const std::string& itemName_str);
    void deselectItem();
    void shiftItemsR();
    void shiftItemsL();

private:
    std::shared_ptr<GameInfoBar> _infoBar;
    std::shared_ptr<GameInventory> _inventory;
};
