/*
 * Holds the state shared by the controls and turns an alignment into a pivot. The alignment and
 * scale-factor setters store their value and then call the virtual redraw, so a subclass that
 * overrides redraw also refreshes its own parts through them. The property table goes through the
 * same setters, so a change made by property name takes the same path as a direct call.
 */
#include "infra/uiStar/UiComponent.h"

#include <limits>

#include "platform/runtime/NumberText.h"

namespace nt = platform::number_text;

UiComponent::UiComponent(std::shared_ptr<platform::TextureAtlas> skin_txtr,
                         std::vector<std::string> skinPartNames_vec)
    : _skin_txtr(std::move(skin_txtr)), _scaleFactor(std::numeric_limits<double>::quiet_NaN()) {
    (void)skinPartNames_vec;
}

void UiComponent::setAlign_str(const std::string& align_str) {
    _align_str = align_str;
    redraw();
}

void UiComponent::setScaleFactor(double scaleFactor) {
    _scaleFactor = scaleFactor;
    redraw();
}

void UiComponent::mirror(double mirrorAxisPosX) {
    // An x of 30 mirrored about an axis at 100 becomes 170.
    setX(2 * mirrorAxisPosX - x());
}

void UiComponent::dispose() {
    _userData.reset();
    Sprite::dispose();
}

void UiComponent::redraw() {
    if (_align_str == ALIGN_TOP_LEFT) {
        setPivotX(0);
        setPivotY(0);
        return;
    }
    // A scale of 0 has no unscaled size to take the centre of: the pivot stays.
    if (scaleX() != 0) setPivotX(0.5 * width() / scaleX());
    // Dividing by the scale gives unscaled units: a height of 200 at scale 2 puts the pivot at 50.
    if (scaleY() != 0) setPivotY(0.5 * height() / scaleY());
}

void UiComponent::setEnabled(bool isEnabled) {
    if (isEnabled != _isEnabled) _isEnabled = isEnabled;
}

const platform::PropertyClass& UiComponent::classProperties() {
    using platform::PropertyHolder;
    using platform::PropertyValue;
    static const platform::PropertyClass props = [] {
        using C = UiComponent;
        platform::PropertyClass p("UiComponent", &Sprite::classProperties());
        p.add(
             "id",
             [](const PropertyHolder& h) {
                 return PropertyValue(double(static_cast<const C&>(h).id()));
             },
             [](PropertyHolder& h, const PropertyValue& v) {
                 // The id travels through the table as a double and is converted back to 32 bits
                 // here; a value of another type is ignored.
                 if (auto* d = std::get_if<double>(&v)) static_cast<C&>(h).setId(nt::toInt32(*d));
             })
            .number<C>("scaleFactor", &C::scaleFactor, &C::setScaleFactor)
            .text<C>("align_str", &C::align_str, &C::setAlign_str)
            .boolean<C>("isEnabled", &C::isEnabled, &C::setIsEnabled)
            .boolean<C>("isHoverable", &C::isHoverable, &C::setIsHoverable);
        return p;
    }();
    return props;
}

const platform::PropertyClass& UiComponent::propertyClass() const {
    return classProperties();
}
