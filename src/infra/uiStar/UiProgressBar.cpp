#include "infra/uiStar/UiProgressBar.h"

#include <stdexcept>

#include "infra/uiStar/UiTrackFill.h"
#include "platform/display/Image.h"

namespace {

std::shared_ptr<platform::Image> trackImage(const std::shared_ptr<platform::TextureAtlas>& atlas,
                                            const std::vector<std::string>& parts,
                                            std::size_t index) {
    const std::string name = index < parts.size() ? parts[index] : std::string();
    std::shared_ptr<platform::Texture> texture = atlas ? atlas->getTexture(name) : nullptr;
    if (!texture) throw std::runtime_error("UiProgressBar: no texture '" + name + "' in the skin");
    return std::make_shared<platform::Image>(std::move(texture));
}

}  // namespace

UiProgressBar::UiProgressBar(std::shared_ptr<platform::TextureAtlas> skin_txtr,
                             std::vector<std::string> skinPartNames_vec)
    : UiComponent(skin_txtr, skinPartNames_vec) {
    _empty_img = trackImage(_skin_txtr, skinPartNames_vec, 0);
    _full_img = trackImage(_skin_txtr, skinPartNames_vec, 1);
    addChild(_empty_img);
    addChild(_full_img);
    init();
}

void UiProgressBar::init() {
    setValue(0);
}

void UiProgressBar::setWidth(double v) {
    _empty_img->setWidth(v);
    _full_img->setWidth(v);
    redraw();
}

void UiProgressBar::setHeight(double v) {
    _empty_img->setHeight(v);
    _full_img->setHeight(v);
    redraw();
}

void UiProgressBar::setPadding(double v) {
    _padding = v;
    redraw();
}

void UiProgressBar::setMaxVal(double v) {
    _maxVal = v;
    redraw();
}

void UiProgressBar::setValue(double v) {
    applyValue(v);
}

void UiProgressBar::setHoverable(bool isHoverable) {
    if (isHoverable != _isHoverable) _isHoverable = isHoverable;
}

void UiProgressBar::redraw() {
    if (_align_str == ALIGN_TOP_LEFT) {
        setPivotX(0);
        setPivotY(0);
    } else {
        if (scaleX() != 0) setPivotX(0.5 * _empty_img->width() / scaleX());
        if (scaleY() != 0) setPivotY(0.5 * _empty_img->height() / scaleY());
    }
    applyValue(_value);
}

void UiProgressBar::applyValue(double v) {
    _value = v;
    UiTrackFill::apply(*_full_img, UiTrackFill::fraction(v, _maxVal), _sliderW);
}

void UiProgressBar::dispose() {
    if (_empty_img) _empty_img->removeFromParent(true);
    if (_full_img) _full_img->removeFromParent(true);
    UiComponent::dispose();
}

const platform::PropertyClass& UiProgressBar::classProperties() {
    static const platform::PropertyClass props = [] {
        using P = UiProgressBar;
        platform::PropertyClass p("UiProgressBar", &UiComponent::classProperties());
        p.number<P>("padding", &P::padding, &P::setPadding)
            .number<P>("maxVal", &P::maxVal, &P::setMaxVal)
            .number<P>("value", &P::value, &P::setValue);
        return p;
    }();
    return props;
}

const platform::PropertyClass& UiProgressBar::propertyClass() const {
    return classProperties();
}
