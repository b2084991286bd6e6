#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/display/Texture.h"

namespace platform {

// Named regions of one texture. Region values are pixels of the atlas picture; with texture
// scale 2 a region's size in stage units is half its pixel size. Sub-textures share the
// atlas texture's GPU pixels.
class TextureAtlas {
public:
    explicit TextureAtlas(std::shared_ptr<Texture> texture);

    // An atlas from the common XML form: <TextureAtlas><SubTexture name x y width height/>.
    // Null (with a reason in error) when the XML does not parse or has no TextureAtlas root;
    // a SubTexture without a name or with a region outside the texture is skipped and logged.
    static std::shared_ptr<TextureAtlas> fromXml(std::shared_ptr<Texture> texture,
                                                 std::string_view xmlText,
                                                 std::string* error = nullptr);

    // Adds or replaces a region, in pixels of the atlas picture.
    void addRegion(const std::string& name, Rect pixelRegion);
    void removeRegion(const std::string& name);

    // Null when there is no region of that name.
    std::shared_ptr<Texture> getTexture(std::string_view name) const;
    // Regions whose name starts with prefix, sorted by name.
    std::vector<std::shared_ptr<Texture>> getTextures(std::string_view prefix = "") const;
    std::vector<std::string> getNames(std::string_view prefix = "") const;
    std::optional<Rect> getRegion(std::string_view name) const;

    const std::shared_ptr<Texture>& texture() const { return texture_; }

private:
    std::shared_ptr<Texture> texture_;
    std::map<std::string, Rect, std::less<>> regions_;
    mutable std::map<std::string, std::shared_ptr<Texture>, std::less<>> cache_;
};

}  // namespace platform
