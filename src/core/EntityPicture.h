#pragma once

#include <memory>
#include <pugixml.hpp>
#include <string>

namespace platform {
class AssetManager;
}

class ImageAnim;
class SpriteSheet;

// An entity's picture from the scene file: the sprite sheet of its sprite definition, the
// placeholder texture, the frame padding, the animations and the picture's own properties, and
// later the atlas texture that replaces the placeholder. Knows nothing of states or touches.
class EntityPicture {
public:
    EntityPicture() = delete;

    // Resets the picture of the entity of that name from the sprite definition and the
    // "sprite" element of entity_xml; sheet becomes the sheet read (kept as far as it was read
    // when a property cannot be set).
    static void setUp(std::unique_ptr<SpriteSheet>& sheet, ImageAnim& image,
                      const std::string& name, const pugi::xml_node& sprite_xml,
                      const pugi::xml_node& entity_xml);
    // Gives the picture its atlas texture: "ui" and "global" from the application's assets,
    // any other atlas from the given manager. The placeholder stays when either is missing.
    static void refreshTexture(SpriteSheet& sheet, ImageAnim& image,
                               const platform::AssetManager* sceneAssets);
    // Whether the atlas a sprite names ("ui", "global", by the last part of its name) comes
    // from the application's assets rather than from the scene's folder.
    static bool isAppAtlas(const std::string& atlas);
};
