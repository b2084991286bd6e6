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
// atlas texture's GPU pixels. A region may be stored turned 90 degrees clockwise (its
// rectangle is then the turned one) and may be trimmed (a frame around its pixels, in the
// upright region's pixels, x and y being minus the pixels' offset in the frame).
class TextureAtlas {
public:
    explicit TextureAtlas(std::shared_ptr<Texture> texture);

    // An atlas from the common XML form: <TextureAtlas><SubTexture name x y width height/>,
    // with frameX, frameY, frameWidth, frameHeight for a trimmed region and rotated="true" for
    // one stored turned. Null (with a reason in error) when the XML does not parse or has no
    // TextureAtlas root; a SubTexture without a name or with a region outside the texture is
    // skipped and logged, and so is a frame that is not a positive size (the region is kept).
    static std::shared_ptr<TextureAtlas> fromXml(std::shared_ptr<Texture> texture,
                                                 std::string_view xmlText,
                                                 std::string* error = nullptr);

    // Adds or replaces a region, in pixels of the atlas picture.
    void addRegion(const std::string& name, Rect pixelRegion,
                   std::optional<Rect> frame = std::nullopt, bool rotated = false);

    // Null when there is no region of that name.
    std::shared_ptr<Texture> getTexture(std::string_view name) const;
    // Regions whose name starts with prefix, sorted by name.
    std::vector<std::shared_ptr<Texture>> getTextures(std::string_view prefix = "") const;
    std::vector<std::string> getNames(std::string_view prefix = "") const;

    const std::shared_ptr<Texture>& texture() const { return texture_; }

private:
    std::shared_ptr<Texture> texture_;
    struct Region {
        Rect pixels;
        std::optional<Rect> frame;
        bool rotated = false;
    };
    std::map<std::string, Region, std::less<>> regions_;
    mutable std::map<std::string, std::shared_ptr<Texture>, std::less<>> cache_;
};

}  // namespace platform
