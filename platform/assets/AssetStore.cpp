/*
 * Finds, lists and frees the assets of one manager. Fonts are held twice, in fonts_ and in the
 * global BitmapFontRegistry, so adding and removing go through methods that change both together.
 */
#include "platform/assets/AssetStore.h"

#include <algorithm>
#include <nlohmann/json.hpp>
#include <pugixml.hpp>

#include "platform/display/BitmapFont.h"
#include "platform/display/BitmapFontRegistry.h"
#include "platform/display/Texture.h"
#include "platform/display/TextureAtlas.h"

namespace platform {

// The maps would free themselves, but the registry entries of the fonts must be taken out too.
AssetStore::~AssetStore() {
    clear();
}

std::shared_ptr<Texture> AssetStore::findTexture(std::string_view name) const {
    if (auto it = textures.find(name); it != textures.end()) return it->second;
    for (const auto& [atlasName, atlas] : atlases) {
        if (auto texture = atlas->getTexture(name)) return texture;
    }
    return nullptr;
}

std::vector<std::string> AssetStore::textureNames(std::string_view prefix) const {
    std::vector<std::string> names;
    for (const auto& [name, texture] : textures) {
        if (name.starts_with(prefix)) names.push_back(name);
    }
    for (const auto& [atlasName, atlas] : atlases) {
        for (auto& name : atlas->getNames(prefix)) names.push_back(std::move(name));
    }
    // unique() drops only neighbours that are equal, so the sort must come first; a texture and a
    // region both called "hero" then give one name.
    std::sort(names.begin(), names.end());
    names.erase(std::unique(names.begin(), names.end()), names.end());
    return names;
}

bool AssetStore::addFont(const std::string& name, std::shared_ptr<BitmapFont> font,
                         std::string_view path) {
    // The registry is touched only when the name was free here, so a duplicate cannot displace the
    // registered first font.
    if (!addFirst(fonts_, name, font, path)) return false;
    BitmapFontRegistry::add(name, std::move(font));
    return true;
}

void AssetStore::removeFont(std::string_view name) {
    auto it = fonts_.find(name);
    if (it == fonts_.end()) return;
    // Another manager may have registered a font of the same name since.
    BitmapFontRegistry::remove(name, it->second.get());
    // Erased last: clear() passes this entry's own key as name, which dangles from here on.
    fonts_.erase(it);
}

void AssetStore::clear() {
    while (!fonts_.empty()) removeFont(fonts_.begin()->first);
    xml.clear();
    objects.clear();
    textures.clear();
    atlases.clear();
    sounds.clear();
}

}  // namespace platform
