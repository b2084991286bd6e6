/*
 * Builds one sprite holding a background, a text field and a highlight, then moves, relabels and
 * fades it as a unit. The parts are placed around the sprite's own origin, so setting its x to an
 * item's x centres everything on that item. addTo has to run first: until then, and again after
 * release, the other instance methods leave the display alone. The two fades share the sprite as
 * target, which lets stopTweens end both at once.
 */
#include "core/InventoryLabel.h"

#include <cstdint>
#include <utility>

#include "common/Enums.h"
#include "common/GameUtils.h"
#include "core/GameEntity.h"
#include "infra/data/GameVars.h"
#include "infra/managers/LocaleManager.h"
#include "platform/display/DisplayObjectContainer.h"
#include "platform/display/Image.h"
#include "platform/display/RenderTexture.h"
#include "platform/display/TextField.h"
#include "platform/display/TextureAtlas.h"
#include "platform/runtime/NumberText.h"
#include "platform/tween/Tween.h"
#include "platform/tween/TweenRunner.h"

namespace {

constexpr double ITEM_ART_SIZE = 64;
constexpr double LABEL_W = 160;
constexpr double LABEL_H = 32;
constexpr std::uint32_t TEXT_COLOR = 0xFFFFFFCC;

}  // namespace

InventoryLabel::~InventoryLabel() = default;

void InventoryLabel::addTo(platform::DisplayObjectContainer& row,
                           const platform::TextureAtlas* ui) {
    _selectedItem_sprt = std::make_shared<platform::Sprite>();
    // The panel lies over the selected item, so it must not take touches itself.
    _selectedItem_sprt->setTouchable(false);
    _label_txtr = platform::RenderTexture::create(LABEL_W, LABEL_H, 2);
    // Without an atlas or this texture the background gets no drawing, but the text field is still
    // built.
    if (auto slice = ui ? ui->getTexture("bck9SliceSml") : nullptr) {
        GameUtils::create9SliceTexture(*_label_txtr, slice, true, true);
    }
    auto labelBck = std::make_shared<platform::Image>(_label_txtr);
    labelBck->setX(-LABEL_W / 2);
    labelBck->setY(-56);
    _selectedItem_sprt->addChild(labelBck);
    // Placeholder text; showOver replaces it before the panel fades in.
    _label_txt = std::make_shared<platform::TextField>(LABEL_W, LABEL_H, "ITEM item ITEM");
    _label_txt->setX(-LABEL_W / 2);
    _label_txt->setY(-56);
    _label_txt->setHAlign(platform::HAlign::Center);
    _label_txt->setColor(TEXT_COLOR);
    GameUtils::setTextFieldFont(*_label_txt,
                                GameVars::instance().getInt(Enums::GAME_VAR_LANGUAGE_TYPE), 0.75);
    _selectedItem_sprt->addChild(_label_txt);
    if (auto highlight = ui ? ui->getTexture("selectedItem") : nullptr) {
        auto highlight_img = std::make_shared<platform::Image>(highlight);
        highlight_img->setWidth(ITEM_ART_SIZE);
        highlight_img->setHeight(ITEM_ART_SIZE);
        highlight_img->setX(-ITEM_ART_SIZE / 2);
        highlight_img->setY(-ITEM_ART_SIZE / 2);
        _selectedItem_sprt->addChild(highlight_img);
    }
    _selectedItem_sprt->setAlpha(0);
    _selectedItem_sprt->setVisible(false);
    row.addChild(_selectedItem_sprt);
}

// Without a panel this returns at once and hidden is never called, so a caller must not rely on it
// in that state.
void InventoryLabel::hide(std::function<void()> hidden) {
    if (!_selectedItem_sprt) return;
    // A fade-in still waiting belongs to a selection that is over now.
    if (_labelFadeIn_twn) {
        platform::TweenRunner::main().remove(_labelFadeIn_twn);
        _labelFadeIn_twn.reset();
    }
    auto fadeOut = platform::Tween::create(_selectedItem_sprt, 5);
    fadeOut->fadeTo(0).setFadeWithVisibility(true);
    fadeOut->onComplete(std::move(hidden));
    platform::TweenRunner::main().add(fadeOut);
}

void InventoryLabel::showOver(const GameEntity& item) {
    if (!_selectedItem_sprt) return;
    // Position and text change at once while the fade waits 5 frames and then takes 5 more. Called
    // during a fade-out, this would make the still visible panel jump to the new item.
    _selectedItem_sprt->setX(item.x());
    _label_txt->setText(labelText(item));
    _labelFadeIn_twn = platform::Tween::create(_selectedItem_sprt, 5);
    _labelFadeIn_twn->fadeTo(1).setDelay(5).setFadeWithVisibility(true);
    platform::TweenRunner::main().add(_labelFadeIn_twn);
}

void InventoryLabel::relabel(const GameEntity& item) {
    if (_label_txt) _label_txt->setText(labelText(item));
}

// Removal goes by target because the fade-out keeps no handle of its own; removing only
// _labelFadeIn_twn would leave it running. The sprite is needed for this, so stopTweens has to
// come before release.
void InventoryLabel::stopTweens() {
    if (_selectedItem_sprt) platform::TweenRunner::main().removeTweensOf(_selectedItem_sprt.get());
    _labelFadeIn_twn.reset();
}

// Gives up this object's references only; it neither takes the sprite out of the row nor stops its
// tweens.
void InventoryLabel::release() {
    _label_txt.reset();
    _label_txtr.reset();
    _selectedItem_sprt.reset();
}

std::string InventoryLabel::labelText(const GameEntity& item) {
    std::string text = LocaleManager::instance().getText(item.label());
    // An item labelled "Rope" with 3 uses reads "Rope (3)"; with 1 or 0 uses it reads just "Rope".
    if (item.numUses() > 1) text += " (" + platform::number_text::toText(item.numUses()) + ")";
    return text;
}
