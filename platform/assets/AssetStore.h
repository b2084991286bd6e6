#pragma once

#include <map>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "platform/runtime/Log.h"

namespace pugi {
class xml_document;
}

namespace platform {

class BitmapFont;
class Sound;
class Texture;
class TextureAtlas;

// The assets of one manager, by kind and name. Names are unique within a kind: a texture and
// an XML document may both be called "ui" (the two halves of an atlas). Owns its assets
// through shared pointers, so an asset handed out stays valid after it is removed here.
class AssetStore {
public:
    template <class T>
    using Named = std::map<std::string, std::shared_ptr<T>, std::less<>>;

    AssetStore() = default;
    ~AssetStore();
    AssetStore(const AssetStore&) = delete;
    AssetStore& operator=(const AssetStore&) = delete;

    // Adds value under name unless the name is taken: then logs the duplicate with the path
    // of the file that lost, keeps the first and returns false.
    template <class T>
    static bool addFirst(Named<T>& map, const std::string& name, std::shared_ptr<T> value,
                         std::string_view path);

    // A texture by name, else the first atlas (in name order) with a region of that name.
    std::shared_ptr<Texture> findTexture(std::string_view name) const;
    // Textures and atlas regions whose name starts with prefix, sorted by name.
    std::vector<std::string> textureNames(std::string_view prefix) const;

    // Keeps a loaded bitmap font and registers it for text fields under name; a name this store
    // holds already is a duplicate (the first kept).
    bool addFont(const std::string& name, std::shared_ptr<BitmapFont> font, std::string_view path);
    void removeFont(std::string_view name);

    // Removes every asset and unregisters this store's fonts.
    void clear();

    Named<pugi::xml_document> xml;
    Named<nlohmann::json> objects;
    Named<Texture> textures;
    Named<TextureAtlas> atlases;
    Named<Sound> sounds;

    const Named<BitmapFont>& fonts() const { return fonts_; }

private:
    Named<BitmapFont> fonts_;
};

template <class T>
bool AssetStore::addFirst(Named<T>& map, const std::string& name, std::shared_ptr<T> value,
                          std::string_view path) {
    if (map.find(name) != map.end()) {
        logLine("asset manager: duplicate name " + name + " (" + std::string(path) +
                "), keeping the first");
        return false;
    }
    map.emplace(name, std::move(value));
    return true;
}

}  // namespace platform
