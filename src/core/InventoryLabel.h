#pragma once

#include <functional>
#include <memory>
#include <string>

namespace platform {
class DisplayObjectContainer;
class RenderTexture;
class Sprite;
class TextField;
class TextureAtlas;
class Tween;
}  // namespace platform

class GameEntity;

// The panel over the selected inventory item: its highlight and a label with the item's name
// and uses, which fades out and back in over the item newly selected. Positions in stage units
// of the bar's item row.
class InventoryLabel {
public:
    InventoryLabel() = default;
    InventoryLabel(const InventoryLabel&) = delete;
    InventoryLabel& operator=(const InventoryLabel&) = delete;
    ~InventoryLabel();

    // Builds the hidden panel from the "ui" atlas (may be null) and adds it to the row.
    void addTo(platform::DisplayObjectContainer& row, const platform::TextureAtlas* ui);
    bool isBuilt() const { return static_cast<bool>(_selectedItem_sprt); }

    // Fades the panel out (a fade-in still waiting is dropped); hidden runs at its end.
    void hide(std::function<void()> hidden);
    // Moves the panel over the item, labels it and fades it in after 5 frames.
    void showOver(const GameEntity& item);
    // The label of the item again (its uses changed).
    void relabel(const GameEntity& item);
    // The panel's tweens stop (the bar is recycled).
    void stopTweens();
    // Drops the panel.
    void release();

    // The item's localised label, with "(n)" when more than one use is left.
    static std::string labelText(const GameEntity& item);

    const std::shared_ptr<platform::Sprite>& selectedItem_sprt() const {
        return _selectedItem_sprt;
    }
    const std::shared_ptr<platform::TextField>& label_txt() const { return _label_txt; }

private:
    std::shared_ptr<platform::Sprite> _selectedItem_sprt;
    std::shared_ptr<platform::RenderTexture> _label_txtr;
    std::shared_ptr<platform::TextField> _label_txt;
    std::shared_ptr<platform::Tween> _labelFadeIn_twn;
};
