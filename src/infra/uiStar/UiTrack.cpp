/*
 * Builds the two track images and keeps pivot and fill current for its subclasses. The size,
 * padding and maximum setters end in redraw, which sets the pivot and then calls the subclass's
 * setValue with the stored value. A setValue override must therefore not call redraw, or the two
 * would recurse without end.
 */
#include "infra/uiStar/UiTrack.h"

#include <stdexcept>

#include "platform/display/Image.h"

namespace {

std::shared_ptr<platform::Image> trackImage(const std::shared_ptr<platform::TextureAtlas>& atlas,
                                            const std::vector<std::string>& parts,
                                            std::size_t index, const char* owner) {
    const std::string name = index < parts.size() ? parts[index] : std::string();
    std::shared_ptr<platform::Texture> texture = atlas ? atlas->getTexture(name) : nullptr;
    if (!texture) {
        throw std::runtime_error(std::string(owner) + ": no texture '" + name + "' in the skin");
    }
    return std::make_shared<platform::Image>(std::move(texture));
}

}  // namespace

// Leaves the fill undrawn, since setValue is pure virtual here; a subclass draws it at the end of
// its own construction.
UiTrack::UiTrack(std::shared_ptr<platform::TextureAtlas> skin_txtr,
                 std::vector<std::string> skinPartNames_vec, std::size_t emptyPart,
                 const char* owner)
    : UiComponent(skin_txtr, skinPartNames_vec) {
    _empty_img = trackImage(_skin_txtr, skinPartNames_vec, emptyPart, owner);
    _full_img = trackImage(_skin_txtr, skinPartNames_vec, emptyPart + 1, owner);
    // The later child is drawn on top, so the full track must be added second.
    addChild(_empty_img);
    addChild(_full_img);
}

void UiTrack::setWidth(double v) {
    _empty_img->setWidth(v);
    _full_img->setWidth(v);
    redraw();
}

void UiTrack::setHeight(double v) {
    _empty_img->setHeight(v);
    _full_img->setHeight(v);
    redraw();
}

void UiTrack::setPadding(double v) {
    _padding = v;
    redraw();
}

void UiTrack::setMaxVal(double v) {
    _maxVal = v;
    redraw();
}

void UiTrack::redraw() {
    if (_align_str == ALIGN_TOP_LEFT) {
        setPivotX(0);
        setPivotY(0);
    } else {
        // Only the empty track is measured: the full track's width follows the value, and a pivot
        // taken from it would shift as the value changes.
        if (scaleX() != 0) setPivotX(0.5 * _empty_img->width() / scaleX());
        if (scaleY() != 0) setPivotY(0.5 * _empty_img->height() / scaleY());
    }
    setValue(_value);
}

void UiTrack::dispose() {
    if (_empty_img) _empty_img->removeFromParent(true);
    if (_full_img) _full_img->removeFromParent(true);
    UiComponent::dispose();
}
