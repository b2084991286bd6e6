#pragma once

#include <array>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/GameSceneBase.h"

namespace platform {
class Event;
class Image;
class Quad;
class RenderTexture;
class TextField;
class Tween;
}  // namespace platform

// The inventory bar: a scene of its own named "_inventory" whose entities are the held items,
// shown as a carousel of 31 slots (7 full-size, 3 shrinking on each side, the rest hidden).
// Tap zones at both ends scroll it a slot; a tap on a full-size item selects it with a
// highlight and a label panel, or deselects the selected one; the map item asks for the map.
// Items come from and go back to the engine's entity pool. Opening and closing are announced
// with the bubbling "evt_game_engine" event.
class GameInventory : public GameSceneBase {
public:
    static constexpr double SLOT_SIZE = 40;
    static constexpr double SLOT_SCALE = 0.625;
    static constexpr int NUM_SLOTS_CENTER = 7;
    static constexpr int NUM_SLOTS_EDGE = 6;
    static constexpr int NUM_SLOTS_PAD = 18;
    static constexpr int NUM_SLOTS = NUM_SLOTS_CENTER + NUM_SLOTS_EDGE + NUM_SLOTS_PAD;
    // The first and the last full-size slot.
    static constexpr int FIRST_CENTER_SLOT = (NUM_SLOTS_EDGE + NUM_SLOTS_PAD) / 2;
    static constexpr int LAST_CENTER_SLOT = FIRST_CENTER_SLOT + NUM_SLOTS_CENTER - 1;

    struct SlotInfo {
        double scale = 0;
        double x = 0;  // stage units from the bar's centre
    };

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

    int slotOffset() const { return _slotOffset; }
    bool isPrevEnabled() const { return _isPrevEnabled; }
    bool isNextEnabled() const { return _isNextEnabled; }
    const std::array<SlotInfo, NUM_SLOTS>& slotInfo_vec() const { return _slotInfo_vec; }
    // The slot of item i, held to the table.
    const SlotInfo& slotOf(int itemIndex) const;
    int numItems() const;
    std::shared_ptr<GameEntity> itemAt(int itemIndex) const;
    const std::shared_ptr<platform::Sprite>& selectedItem_sprt() const {
        return _selectedItem_sprt;
    }
    const std::shared_ptr<platform::TextField>& label_txt() const { return _label_txt; }
    const std::shared_ptr<platform::Quad>& touch_quad() const { return _touch_quad; }
    const std::shared_ptr<platform::Image>& bck_img() const { return _bck_img; }

private:
    using Values = std::vector<std::pair<std::string, double>>;

    void buildSlotTable();
    void buildParts();
    std::shared_ptr<GameEntity> makeItem(const std::string& itemName_str);
    void rearrangeItems(bool isAnim = true, bool isStaggered = false);
    // Tweens the target to the values, or sets them at once; alpha 0 also hides it.
    void tweenTo(const std::shared_ptr<platform::DisplayObject>& target, int frames,
                 const Values& values, bool isAnim, int delayFr = 0, const std::string& ease = "");
    std::string labelText(const GameEntity& item) const;
    void labelHiddenCb();
    void touchCb(platform::Event& evt);
    void announce(const char* data_str);

    std::array<SlotInfo, NUM_SLOTS> _slotInfo_vec{};
    int _slotOffset = FIRST_CENTER_SLOT;
    bool _isPrevEnabled = false;
    bool _isNextEnabled = false;
    bool isOpened_ = true;
    std::shared_ptr<GameEntity> _selectedItem;

    std::shared_ptr<platform::RenderTexture> _bck_txtr;
    std::shared_ptr<platform::Image> _bck_img;
    std::shared_ptr<platform::Sprite> _row_sprt;
    std::shared_ptr<platform::Sprite> _selectedItem_sprt;
    std::shared_ptr<platform::RenderTexture> _label_txtr;
    std::shared_ptr<platform::TextField> _label_txt;
    std::shared_ptr<platform::Quad> _touch_quad;
    std::shared_ptr<platform::Tween> _labelFadeIn_twn;
};
