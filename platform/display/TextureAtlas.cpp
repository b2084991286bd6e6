/*
 * Cuts named pieces out of one texture and hands each out as a texture of its own. Regions come in
 * through addRegion(), called directly or by fromXml() after its checks, and are stored as plain
 * rectangles. getTexture() builds a sub-texture on the first request and keeps it in cache_, so
 * later requests share one object until the region is replaced. That makes the const getters write
 * to shared state without a lock.
 */
#include "platform/display/TextureAtlas.h"

#include <algorithm>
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
        // Counts before the checks, so the number in a log line is the element's 1-based position
        // in the XML even after earlier ones were skipped.
        ++index;
        std::string name = sub.attribute("name").value();
        auto num = [&sub](const char* attr) {
            return number_text::toNumber(sub.attribute(attr).value());
        };
        Rect r{num("x"), num("y"), num("width"), num("height")};
        bool finite = std::isfinite(r.x) && std::isfinite(r.y) && std::isfinite(r.width) &&
                      std::isfinite(r.height);
        // Touching the far edge is allowed: in a texture 256 wide, x 200 with width 56 passes and
        // width 57 is skipped. Zero sizes pass too.
        bool inside = finite && r.x >= 0 && r.y >= 0 && r.width >= 0 && r.height >= 0 &&
                      r.x + r.width <= maxW && r.y + r.height <= maxH;
        if (name.empty() || !inside) {
            logLine("texture atlas: SubTexture " + std::to_string(index) + " (\"" + name +
                    "\") skipped: " + (name.empty() ? "no name" : "region outside the texture"));
            continue;
        }
        // Only the exact text "true" counts; "True" or "1" leaves the region upright.
        const bool rotated = std::string_view(sub.attribute("rotated").value()) == "true";
        std::optional<Rect> frame;
        if (sub.attribute("frameWidth") || sub.attribute("frameHeight")) {
            Rect f{sub.attribute("frameX") ? num("frameX") : 0,
                   sub.attribute("frameY") ? num("frameY") : 0, num("frameWidth"),
                   num("frameHeight")};
            if (std::isfinite(f.x) && std::isfinite(f.y) && std::isfinite(f.width) &&
                std::isfinite(f.height) && f.width > 0 && f.height > 0) {
                frame = f;
            } else {
                logLine("texture atlas: SubTexture " + std::to_string(index) + " (\"" + name +
                        "\"): frame ignored, not a positive size");
            }
        }
        atlas->addRegion(name, r, frame, rotated);
    }
    return atlas;
}

void TextureAtlas::addRegion(const std::string& name, Rect pixelRegion, std::optional<Rect> frame,
                             bool rotated) {
    // A repeated name overwrites the earlier region, so the last one in an XML wins. The cached
    // sub-texture must go with it, or getTexture() would keep returning the old cut; textures
    // already handed out are not changed.
    regions_[name] = Region{pixelRegion, frame, rotated};
    cache_.erase(name);
}

std::shared_ptr<Texture> TextureAtlas::getTexture(std::string_view name) const {
    auto cached = cache_.find(name);
    if (cached != cache_.end()) return cached->second;
    auto it = regions_.find(name);
    if (it == regions_.end()) return nullptr;
    // Regions are in pixels of the atlas picture, which may itself be a region of a larger
    // one; a region added in code is cut to the picture.
    const Region& region = it->second;
    const Rect& base = texture_->pixelRegion();
    const Rect& r = region.pixels;
    // With a base at x 100 and width 50, a region at x 40 with width 20 runs from 140 to 160 and
    // is cut to 150, leaving width 10. Using x0 as the lower bound for x1 turns a negative width
    // into 0.
    double x0 = std::clamp(base.x + r.x, base.x, base.x + base.width);
    double y0 = std::clamp(base.y + r.y, base.y, base.y + base.height);
    double x1 = std::clamp(base.x + r.x + r.width, x0, base.x + base.width);
    double y1 = std::clamp(base.y + r.y + r.height, y0, base.y + base.height);
    Rect pixels{x0, y0, x1 - x0, y1 - y0};
    // The rectangle now includes the base offset, so it is paired with the root texture; pairing
    // it with texture_ would count that offset twice.
    auto sub = std::make_shared<Texture>(texture_->root(), pixels, texture_->scale(),
                                         region.rotated, region.frame);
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
    // Names sharing a prefix are adjacent in the map, so the first mismatch ends the walk. The
    // order is textual: "walk_10" comes before "walk_2".
    for (auto it = regions_.lower_bound(prefix); it != regions_.end(); ++it) {
        if (it->first.compare(0, prefix.size(), prefix) != 0) break;
        out.push_back(it->first);
    }
    return out;
}

}  // namespace platform
