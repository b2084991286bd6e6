// Draws a still preview of a scene as it first appears, for checking art against the scene file.
//
// Usage: tool_preview_scene DATA_DIR SCENE_NAME OUT.png [--hits | --thumb]
// Each entity shows the first cell of the animation its saved state (from gameState.xml) starts,
// or cell 0 without one; hidden entities are skipped. --hits outlines every touch rectangle;
// --thumb writes a framed 256 x 192 pixel map thumbnail, without the way-out arrows.
#include <stb/stb_image.h>
#include <stb/stb_image_resize.h>
#include <stb/stb_image_write.h>

#include <array>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <map>
#include <pugixml.hpp>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Composes the scene in memory and writes it as one PNG. The main loop takes the entities in file
// order, finds each one's sprite, atlas region and saved state, and works out a cell and a
// position in stage units. blend then copies that cell onto a shared RGBA canvas, where later
// entities cover earlier ones. Atlases are loaded on first use and kept for the rest of the run.
// An entity whose atlas or region is missing is reported and left out, without changing the exit
// code.
constexpr int SCALE = 2;
// Canvas size in pixels: the 512 x 384 stage at SCALE gives 1024 x 768. Positions, frames and hit
// rectangles stay in stage units until they are multiplied by SCALE for drawing.
constexpr int W = 512 * SCALE;
constexpr int H = 384 * SCALE;

struct Picture {
    int width = 0;
    int height = 0;
    // Four bytes per pixel, rows without padding, so pixel (x, y) starts at (y * width + x) * 4.
    std::vector<unsigned char> rgba;
};

struct Atlas {
    Picture picture;
    // Sub-texture name to x, y, width and height, in atlas pixels rather than stage units.
    std::map<std::string, std::array<int, 4>> regions;
};

// Splits at commas, so "12,-3.5" gives {12, -3.5}. Empty text gives an empty vector and a field
// that is not a number becomes 0, so callers that index the result depend on the attribute having
// enough fields.
std::vector<double> numbers(const std::string& text) {
    std::vector<double> out;
    std::stringstream stream(text);
    std::string field;
    while (std::getline(stream, field, ',')) {
        out.push_back(std::atof(field.c_str()));
    }
    return out;
}

bool loadAtlas(const std::filesystem::path& base, Atlas& atlas) {
    pugi::xml_document doc;
    if (!doc.load_file((base.string() + ".xml").c_str())) {
        return false;
    }
    int channels = 0;
    // The final 4 makes stb deliver RGBA whatever the PNG holds, which the size computed below and
    // the indexing in blend rely on.
    unsigned char* pixels = stbi_load((base.string() + ".png").c_str(), &atlas.picture.width,
                                      &atlas.picture.height, &channels, 4);
    if (pixels == nullptr) {
        return false;
    }
    atlas.picture.rgba.assign(
        pixels, pixels + static_cast<size_t>(atlas.picture.width) * atlas.picture.height * 4);
    stbi_image_free(pixels);
    for (const auto& sub : doc.child("TextureAtlas").children("SubTexture")) {
        atlas.regions[sub.attribute("name").value()] = {
            sub.attribute("x").as_int(), sub.attribute("y").as_int(),
            sub.attribute("width").as_int(), sub.attribute("height").as_int()};
    }
    return true;
}

// Source coordinates are atlas pixels and destination coordinates canvas pixels. Only the
// destination is clipped, so the caller must pass a source rectangle that lies inside the atlas.
void blend(std::vector<unsigned char>& canvas, const Atlas& atlas, int sx, int sy, int sw, int sh,
           int dx, int dy, double alpha) {
    for (int y = 0; y < sh; ++y) {
        for (int x = 0; x < sw; ++x) {
            const int cx = dx + x;
            const int cy = dy + y;
            if (cx < 0 || cy < 0 || cx >= W || cy >= H) {
                continue;
            }
            const unsigned char* src =
                &atlas.picture
                     .rgba[(static_cast<size_t>(sy + y) * atlas.picture.width + sx + x) * 4];
            unsigned char* dst = &canvas[(static_cast<size_t>(cy) * W + cx) * 4];
            // The pixel's own alpha is scaled by the entity's. For example, 128 with an entity
            // alpha of 0.5 gives about 0.25, so a channel of 200 over 51 becomes 88. The canvas
            // alpha byte is not written and stays at 255.
            const double a = src[3] / 255.0 * alpha;
            for (int c = 0; c < 3; ++c) {
                dst[c] = static_cast<unsigned char>(std::lround(src[c] * a + dst[c] * (1 - a)));
            }
        }
    }
}

// Draws a one-pixel frame just inside the rectangle: x0 = 5 and w = 10 touch columns 5 to 14. Each
// pixel is clipped separately, so a rectangle partly off the canvas still shows its visible part.
void outline(std::vector<unsigned char>& canvas, int x0, int y0, int w, int h) {
    for (int i = 0; i < w; ++i) {
        for (int j : {y0, y0 + h - 1}) {
            if (x0 + i >= 0 && x0 + i < W && j >= 0 && j < H) {
                std::memcpy(&canvas[(static_cast<size_t>(j) * W + x0 + i) * 4], "\xff\x30\x60\xff",
                            4);
            }
        }
    }
    for (int j = 0; j < h; ++j) {
        for (int i : {x0, x0 + w - 1}) {
            if (i >= 0 && i < W && y0 + j >= 0 && y0 + j < H) {
                std::memcpy(&canvas[(static_cast<size_t>(y0 + j) * W + i) * 4], "\xff\x30\x60\xff",
                            4);
            }
        }
    }
}

// A missing element yields a null pugixml node, and lookups on a null node yield null again, so no
// step needs its own check; the caller tests the result. The node refers into the document, which
// must outlive it.
pugi::xml_node savedEntity(const pugi::xml_document& state, const std::string& scene,
                           const std::string& entity) {
    const auto node = state.child("gameState")
                          .child("scenes")
                          .find_child_by_attribute("scene", "name", scene.c_str());
    return node.find_child_by_attribute("entity", "name", entity.c_str());
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 4) {
        std::cerr << "usage: tool_preview_scene DATA_DIR SCENE_NAME OUT.png [--hits]\n";
        return 2;
    }
    const std::filesystem::path data = argv[1];
    const std::string sceneName = argv[2];
    // Both options are read from the same argument position, so at most one of them applies.
    const bool hits = argc > 4 && std::strcmp(argv[4], "--hits") == 0;
    const bool thumb = argc > 4 && std::strcmp(argv[4], "--thumb") == 0;
    pugi::xml_document scene;
    pugi::xml_document state;
    if (!scene.load_file((data / "game_data/scenes" / (sceneName + ".xml")).c_str()) ||
        !state.load_file((data / "game_data/gameState.xml").c_str())) {
        std::cerr << sceneName << ": cannot read the scene or the game state\n";
        return 1;
    }
    std::map<std::string, Atlas> atlases;
    // The returned pointer stays valid while more atlases are added, because inserting into a
    // std::map does not move its elements. A failed load is not stored, so the next entity using
    // that atlas tries again.
    auto atlasOf = [&](const std::string& value) -> const Atlas* {
        if (atlases.count(value) == 0) {
            Atlas atlas;
            std::filesystem::path base = data / "assets/graphics_hd";
            base /= value == "ui"       ? "_ui/ui"
                    : value == "global" ? "_global/global"
                                        : "state_play/scenes/" + value;
            if (!loadAtlas(base, atlas)) {
                std::cerr << "cannot load the atlas " << base << "\n";
                return nullptr;
            }
            atlases[value] = std::move(atlas);
        }
        return &atlases[value];
    };
    // Dark grey backdrop, then made opaque, for places no sprite covers.
    std::vector<unsigned char> canvas(static_cast<size_t>(W) * H * 4, 0x33);
    for (size_t i = 3; i < canvas.size(); i += 4) {
        canvas[i] = 255;
    }
    const auto root = scene.child("scene");
    for (const auto& entity : root.child("entities").children("entity")) {
        const std::string name = entity.attribute("name").value();
        const auto params = entity.child("params");
        const auto spriteType = entity.child("sprite").attribute("type").value();
        const auto sprite =
            root.child("sprites").find_child_by_attribute("sprite", "type", spriteType);
        const auto texture = sprite.child("texture");
        const Atlas* atlas = atlasOf(texture.attribute("atlas").value());
        if (atlas == nullptr) {
            continue;
        }
        auto region = atlas->regions.find(texture.attribute("subTexture").value());
        if (region == atlas->regions.end()) {
            std::cerr << name << ": no sub-texture " << texture.attribute("subTexture").value()
                      << "\n";
            continue;
        }
        auto pos = numbers(params.attribute("pos").as_string("0,0"));
        const auto hit = numbers(params.attribute("hit").as_string("0,0,0,0"));
        const auto frame = numbers(texture.attribute("frameSize").value());
        // Padding is the margin cut from every side of a cell, at least 1 stage unit except for
        // "bck", which is drawn to its full edge.
        const double padding =
            name == "bck" ? 0 : std::max(1.0, texture.attribute("framePadding").as_double());
        int cell = 0;
        bool visible = std::string(params.attribute("isVisible").as_string("true")) != "false";
        double alpha = entity.child("sprite").attribute("alpha").as_double(1.0);
        pugi::xml_node saved = savedEntity(state, sceneName, name);
        // The state can come from another entity, written as scene/entity and split at the last
        // slash: "hall/door" looks up "door" in scene "hall". The states searched next are still
        // this entity's own.
        if (const auto src = params.attribute("srcEntity")) {
            const std::string path = src.value();
            const auto cut = path.rfind('/');
            saved = savedEntity(state, path.substr(0, cut), path.substr(cut + 1));
        }
        const auto st = entity.child("states").find_child_by_attribute(
            "state", "name", saved.attribute("state").value());
        // The values of the saved state override the defaults read from params, so this must come
        // before the pivot is subtracted and before visibility is tested.
        if (saved && st) {
            const auto init = st.child("initParams");
            if (const auto a = init.attribute("anim")) {
                const auto anim =
                    sprite.child("anims").find_child_by_attribute("anim", "name", a.value());
                // Only the first number of the frame list counts; an animation that is not found
                // falls back to cell 0.
                cell = static_cast<int>(numbers(anim.attribute("frame").as_string("0")).front());
            }
            if (const auto v = init.attribute("isVisible")) {
                visible = std::string(v.value()) == "true";
            }
            if (const auto p = init.attribute("pos")) {
                pos = numbers(p.value());
            }
        }
        const auto pivot = numbers(entity.child("sprite").attribute("pivot").as_string("0,0"));
        // Turns the pivot position into the top-left corner that blend needs.
        if (pivot.size() == 2) {
            pos[0] -= pivot[0];
            pos[1] -= pivot[1];
        }
        // Replaces whatever position was computed so far: the left edge, with y derived from the
        // hit height. A height of 40 gives 384 - 56 - 40 = 288.
        if (name == "return") {
            pos = {0, 384 - 56 - hit[3]};
        }
        const std::string typeName = spriteType;
        if (!visible || (thumb && (typeName == "return" || typeName.rfind("arrow_", 0) == 0))) {
            continue;
        }
        // Cells run left to right, then down. With a region 384 pixels wide and 64 x 96 frames
        // there are 384 / 128 = 3 columns, so cell 4 is column 1, row 1; with padding 1 it is read
        // from 130, 194 within the region.
        const int columns = static_cast<int>(region->second[2] / (frame[0] * SCALE));
        const int cx = region->second[0] +
                       static_cast<int>((cell % columns) * frame[0] * SCALE + padding * SCALE);
        const int cy = region->second[1] +
                       static_cast<int>((cell / columns) * frame[1] * SCALE + padding * SCALE);
        // The destination is shifted by the same padding that is cut from the source, so the
        // trimmed picture keeps its place. A 64-unit frame with padding 1 draws 62 units, or 124
        // pixels.
        blend(canvas, *atlas, cx, cy, static_cast<int>((frame[0] - 2 * padding) * SCALE),
              static_cast<int>((frame[1] - 2 * padding) * SCALE),
              static_cast<int>((pos[0] + padding) * SCALE),
              static_cast<int>((pos[1] + padding) * SCALE), alpha);
        // Hit rectangles are relative to the position before the pivot was taken off, hence the
        // pivot is added back. Entities drawn later can cover these outlines.
        if (hits && hit.size() == 4 && hit[2] > 0 && hit[3] > 0) {
            outline(canvas, static_cast<int>((pos[0] + pivot[0] + hit[0]) * SCALE),
                    static_cast<int>((pos[1] + pivot[1] + hit[1]) * SCALE),
                    static_cast<int>(hit[2] * SCALE), static_cast<int>(hit[3] * SCALE));
        }
    }
    if (thumb) {
        constexpr int TW = 256;
        constexpr int TH = 192;
        constexpr int BORDER = 3;
        std::vector<unsigned char> small(static_cast<size_t>(TW) * TH * 4);
        // Both sides shrink by a factor of 4, so proportions are kept. The border is painted after
        // the resize, which keeps it exactly 3 pixels wide and unblurred.
        stbir_resize_uint8(canvas.data(), W, H, W * 4, small.data(), TW, TH, TW * 4, 4);
        for (int y = 0; y < TH; ++y) {
            for (int x = 0; x < TW; ++x) {
                if (x < BORDER || y < BORDER || x >= TW - BORDER || y >= TH - BORDER) {
                    std::memcpy(&small[(static_cast<size_t>(y) * TW + x) * 4], "\x2a\x1f\x3d\xff",
                                4);
                }
            }
        }
        stbi_write_png_compression_level = 9;
        return stbi_write_png(argv[3], TW, TH, 4, small.data(), TW * 4) ? 0 : 1;
    }
    // stb returns 0 when writing fails, which becomes exit code 1.
    return stbi_write_png(argv[3], W, H, 4, canvas.data(), W * 4) ? 0 : 1;
}
