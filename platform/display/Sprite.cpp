/*
 * Gives Sprite its own named property class, chained to the container's, with no properties added
 * here.
 */
#include "platform/display/DisplayObjectContainer.h"

namespace platform {

const PropertyClass& Sprite::classProperties() {
    static const PropertyClass props("Sprite", &DisplayObjectContainer::classProperties());
    return props;
}

const PropertyClass& Sprite::propertyClass() const {
    return classProperties();
}

}  // namespace platform
