#pragma once

#include <array>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/GameSceneBase.h"
#include "core/InventoryLabel.h"
#include "core/InventorySlots.h"

namespace platform {
class Event;
class Image;
class Quad;
class RenderTexture;
class TextField;
}  // namespace platform

// The inventory bar: a scene of its own named "_inventory" whose entities are the held items,
// shown as a carousel of 31 slots (7 full-size, 3 shrinking on each side, the rest hidden).
// Tap zones at both ends scroll it a slot; a tap on a full-size item selects it with a
// highlight and a label panel, or deselects the selected one; the map item asks for the map.
// Items come from and go back to the engine's entity pool. Opening and closing are announced
// with the bubbling "evt_game_engine" event.
class GameInventory : public GameSceneBase {
public:
    static constexpr double SLOT_SIZE = InventorySlots::SLOT_SIZE;
    static constexpr double SLOT_SCALE = 0.625;
    static constexpr int NUM_SLOTS_CENTER = InventorySlots::NUM_SLOTS_CENTER;
    static constexpr int NUM_SLOTS = InventorySlots::NUM_SLOTS;
    static constexpr int FIRST_CENTER_SLOT = InventorySlots::FIRST_CENTER_SLOT;
    static constexpr int LAST_CENTER_SLOT = InventorySlots::LAST_CENTER_SLOT;

    using SlotInfo = InventorySlots::SlotInfo;

    GameInventory() = default;
    ~GameInventory() override;

    void init() override;
    // Builds the bar and restores the held items from the saved scene node, in file order;
    // ends closed and enabled.
    void reset(const std::shared_ptr<platform::Texture>& empty_txtr,
               const std::string& sceneName_str, const pugi::xml_node& scene_xml,
               const pugi::xml_node& sceneState_xml, double texturesScale) override;
    void recycle() override;
    void dispose() override;

    bool isOpened() const { return isOpened_; }
    void open(bool isAnim = true);
    void close(bool isAnim = true);

    // A name the inventory file does not declare changes nothing.
    void addItem(const std::string& itemName_str, int numUses = 0, bool isAnim = true);
    void useItem(const std::string& itemName_str);
    void removeItem(const std::string& itemName_str);
    void selectItemByName(const std::string& itemName_str);
    void selectItemByIndex(int itemIndex);
    void selectItem(const std::shared_ptr<GameEntity>& item);
    void deselectItem();
    void shiftItemsR();
    void shiftItemsL();
    // Empty when nothing is selected.
    const std::string& selectedItemName_str() const;

    void setEnabled(bool enabled) override;

    int slotOffset() const { return slots_.slotOffset(); }
    bool isPrevEnabled() const { return slots_.isPrevEnabled(); }
    bool isNextEnabled() const { return slots_.isNextEnabled(); }
    const std::array<SlotInfo, NUM_SLOTS>& slotInfo_vec() const { return slots_.slotInfo_vec(); }
    // The slot of item i, held to the table.
    const SlotInfo& slotOf(int itemIndex) const { return slots_.slotOf(itemIndex); }
    int numItems() const;
    std::shared_ptr<GameEntity> itemAt(int itemIndex) const;
    const std::shared_ptr<platform::Sprite>& selectedItem_sprt() const {
        return label_.selectedItem_sprt();
    }
    const std::shared_ptr<platform::TextField>& label_txt() const { return label_.label_txt(); }
    const std::shared_ptr<platform::Quad>& touch_quad() const { return _touch_quad; }
    const std::shared_ptr<platform::Image>& bck_img() const { return _bck_img; }

private:
    using Values = std::vector<std::pair<std::string, double>>;

    void buildParts();
    std::shared_ptr<GameEntity> makeItem(const std::string& itemName_str);
    // addItem, or (isRestore) the restore of a held item at reset with its saved uses.
    void placeItem(const std::string& itemName_str, int numUses, bool isAnim, bool isRestore);
    void rearrangeItems(bool isAnim = true, bool isStaggered = false);
    // Tweens the target to the values, or sets them at once; alpha 0 also hides it.
    void tweenTo(const std::shared_ptr<platform::DisplayObject>& target, int frames,
                 const Values& values, bool isAnim, int delayFr = 0, const std::string& ease = "");
    void labelHiddenCb();
    void touchCb(platform::Event& evt);
    void announce(const char* data_str);

    InventorySlots slots_;
    InventoryLabel label_;
    bool isOpened_ = true;
    std::shared_ptr<GameEntity> _selectedItem;

    std::shared_ptr<platform::RenderTexture> _bck_txtr;
    std::shared_ptr<platform::Image> _bck_img;
    std::shared_ptr<platform::Sprite> _row_sprt;
    std::shared_ptr<platform::Quad> _touch_quad;
};
