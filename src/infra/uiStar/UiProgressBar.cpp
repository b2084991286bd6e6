/*
 * Shows a value as the filled part of a track. Value changes go through applyValue, which stores
 * the number and resizes the full image. The track's redraw calls setValue again after a layout or
 * maximum change, so the fill follows those too.
 */
#include "infra/uiStar/UiProgressBar.h"

#include <utility>

#include "infra/uiStar/UiTrackFill.h"
#include "platform/display/Image.h"

UiProgressBar::UiProgressBar(std::shared_ptr<platform::TextureAtlas> skin_txtr,
                             std::vector<std::string> skinPartNames_vec)
    : UiTrack(std::move(skin_txtr), std::move(skinPartNames_vec), 0, "UiProgressBar") {
    init();
}

void UiProgressBar::init() {
    applyValue(0);
}

void UiProgressBar::setValue(double v) {
    applyValue(v);
}

void UiProgressBar::setHoverable(bool isHoverable) {
    if (isHoverable != _isHoverable) _isHoverable = isHoverable;
}

void UiProgressBar::applyValue(double v) {
    // The value is stored unclamped: 150 out of 100 shows a full track, and raising maxVal to 200
    // then draws 0.75 of it, 192 units.
    _value = v;
    UiTrackFill::apply(*_full_img, UiTrackFill::fraction(v, _maxVal), _sliderW);
}

const platform::PropertyClass& UiProgressBar::classProperties() {
    static const platform::PropertyClass props = [] {
        using P = UiProgressBar;
        // The parent table is the component's, so the track's own properties have to be listed
        // here.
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
