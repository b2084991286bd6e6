/*
 * Publishes the sheet's fields as named properties, so they can be read and written without
 * knowing the class, and releases its texture.
 */
#include "core/SpriteSheet.h"

#include "platform/display/Texture.h"

using platform::PropertyHolder;
using platform::PropertyValue;

void SpriteSheet::dispose() {
    // Gives up only this sheet's share of the texture; other holders keep it alive.
    frames_txtr_.reset();
}

const platform::PropertyClass& SpriteSheet::propertyClass() const {
    // Built on the first call and shared by all sheets; the static also keeps the returned
    // reference valid.
    static const platform::PropertyClass properties = [] {
        using S = SpriteSheet;
        // Chained to the base table, so inherited properties stay reachable.
        platform::PropertyClass p("SpriteSheet", &PropertyHolder::baseClassProperties());
        p.text<S>("atlas", &S::atlas, &S::setAtlas)
            .text<S>("subTexture", &S::subTexture, &S::setSubTexture)
            .number<S>("framePadding", &S::framePadding, &S::setFramePadding)
            .add(
                "sourceRect",
                [](const PropertyHolder& h) {
                    return PropertyValue(static_cast<const S&>(h).sourceRect());
                },
                [](PropertyHolder& h, const PropertyValue& v) {
                    // The value is a variant: one holding another type is ignored and the old
                    // rectangle stays. The frame size below follows the same rule.
                    if (auto* r = std::get_if<platform::Rect>(&v)) {
                        static_cast<S&>(h).setSourceRect(*r);
                    }
                })
            .add(
                "frameSize",
                [](const PropertyHolder& h) {
                    return PropertyValue(static_cast<const S&>(h).frameSize());
                },
                [](PropertyHolder& h, const PropertyValue& v) {
                    if (auto* p = std::get_if<platform::Point>(&v)) {
                        static_cast<S&>(h).setFrameSize(*p);
                    }
                });
        return p;
    }();
    return properties;
}
