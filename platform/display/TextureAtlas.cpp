#include "platform/display/TextureAtlas.h"

#include <cmath>
#include <pugixml.hpp>

#include "platform/runtime/Log.h"
#include "platform/runtime/NumberText.h"

namespace platform {

TextureAtlas::TextureAtlas(std::shared_ptr<Texture> texture) : texture_(std::move(texture)) {}

std::shared_ptr<TextureAtlas> TextureAtlas::fromXml(std::shared_ptr<Texture> texture,
                                                    std::string_view xmlText, std::string* error) {
    auto fail = [error](std::string why) -> std::shared_ptr<TextureAtlas> {
        if (error) *error = std::move(why);
        return nullptr;
    };
    if (!texture) return fail("no texture");
    pugi::xml_document doc;
    pugi::xml_parse_result parsed = doc.load_buffer(xmlText.data(), xmlText.size());
    if (!parsed) return fail(std::string("XML: ") + parsed.description());
    pugi::xml_node root = doc.child("TextureAtlas");
    if (!root) return fail("no TextureAtlas element");

    auto atlas = std::make_shared<TextureAtlas>(texture);
    double maxW = texture->nativeWidth(), maxH = texture->nativeHeight();
    int index = 0;
    for (pugi::xml_node sub : root.children("SubTexture")) {
        ++index;
        std::string name = sub.attribute("name").value();
        auto num = [&sub](const char* attr) {
            return number_text::toNumber(sub.attribute(attr).value());
        };
        Rect r{num("x"), num("y"), num("width"), num("height")};
        bool finite = std::isfinite(r.x) && std::isfinite(r.y) && std::isfinite(r.width) &&
                      std::isfinite(r.height);
        bool inside = finite && r.x >= 0 && r.y >= 0 && r.width >= 0 && r.height >= 0 &&
                      r.x + r.width <= maxW && r.y + r.height <= maxH;
        if (name.empty() || !inside) {
            logLine("texture atlas: SubTexture " + std::to_string(index) + " (\"" + name +
                    "\") skipped: " + (name.empty() ? "no name" : "region outside the texture"));
            continue;
        }
        atlas->addRegion(name, r);
    }
    return atlas;
}

void TextureAtlas::addRegion(const std::string& name, Rect pixelRegion) {
    regions_[name] = pixelRegion;
    cache_.erase(name);
}

void TextureAtlas::removeRegion(const std::string& name) {
    regions_.erase(name);
    cache_.erase(name);
}

std::shared_ptr<Texture> TextureAtlas::getTexture(std::string_view name) const {
    auto cached = cache_.find(name);
    if (cached != cache_.end()) return cached->second;
    auto it = regions_.find(name);
    if (it == regions_.end()) return nullptr;
    double s = texture_->scale();
    const Rect& r = it->second;
    auto sub = Texture::fromRegion(texture_, {r.x / s, r.y / s, r.width / s, r.height / s});
    cache_.emplace(it->first, sub);
    return sub;
}

std::vector<std::shared_ptr<Texture>> TextureAtlas::getTextures(std::string_view prefix) const {
    std::vector<std::shared_ptr<Texture>> out;
    for (const std::string& name : getNames(prefix)) out.push_back(getTexture(name));
    return out;
}

std::vector<std::string> TextureAtlas::getNames(std::string_view prefix) const {
    std::vector<std::string> out;  // the map keeps names sorted
    for (auto it = regions_.lower_bound(prefix); it != regions_.end(); ++it) {
        if (it->first.compare(0, prefix.size(), prefix) != 0) break;
        out.push_back(it->first);
    }
    return out;
}

std::optional<Rect> TextureAtlas::getRegion(std::string_view name) const {
    auto it = regions_.find(name);
    if (it == regions_.end()) return std::nullopt;
    return it->second;
}

}  // namespace platform
