#pragma once

#include "platform/runtime/Properties.h"

// The properties of a GameEntity that scene files, commands and tweens reach by name, with the
// kind of each (the kind a text is converted to), on top of those of a sprite.
class EntityProperties {
public:
    EntityProperties() = delete;

    static const platform::PropertyClass& table();
};
