/*
 * Builds a name index of the game's assets in one pass of the constructor, which the lookups then
 * read without touching the disk. Start-up folders go through scanFolder, where all files share
 * one set of names; scene atlases are read separately and keyed by their path. Both routes use
 * readAtlas, and problems are gathered as findings instead of stopping the scan. An atlas that
 * readAtlas rejects is left out, so looking it up later gives nullptr.
 */
#include "tools/lint/AssetIndex.h"

#include <stb/stb_image.h>

#include <algorithm>
#include <pugixml.hpp>

namespace lint {

namespace fs = std::filesystem;

namespace {

// The folders the game loads whole at start-up; every file in them is named by its base name.
const char* const START_UP_FOLDERS[] = {"assets/graphics_hd/_ui",    "assets/graphics_hd/_global",
                                        "assets/graphics_hd/_tiles", "assets/graphics_hd/state_map",
                                        "assets/fonts_hd/ENG",       "assets/sound/sfx",
                                        "assets/sound/music",        "text"};

}  // namespace

AssetIndex::AssetIndex(const fs::path& dataDir) : dataDir_(dataDir) {
    for (const char* folder : START_UP_FOLDERS) {
        scanFolder(dataDir / folder);
    }
    // Scene atlases skip the shared name check, so two areas may use the same file name.
    // scenes/village/square.xml is stored as "village/square". A missing scenes folder gives no
    // finding, unlike a missing start-up folder.
    const fs::path scenes = dataDir / "assets/graphics_hd/state_play/scenes";
    if (fs::is_directory(scenes)) {
        for (const auto& entry : fs::recursive_directory_iterator(scenes)) {
            if (entry.path().extension() == ".xml") {
                auto value =
                    fs::relative(entry.path(), scenes).replace_extension().generic_string();
                if (auto atlas = readAtlas(entry.path())) {
                    sceneAtlases_[value] = std::move(*atlas);
                }
            }
        }
    }
}

void AssetIndex::scanFolder(const fs::path& folder) {
    if (!fs::is_directory(folder)) {
        findings_.push_back(
            {fs::relative(folder, dataDir_).generic_string(), "folder", "the folder is missing"});
        return;
    }
    std::vector<fs::path> files;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        if (entry.is_regular_file()) {
            files.push_back(entry.path());
        }
    }
    // Directory order is unspecified. Sorting makes the same file keep a contested name on each
    // run, and the later path gets the finding.
    std::sort(files.begin(), files.end());
    for (const auto& path : files) {
        const std::string rel = fs::relative(path, dataDir_).generic_string();
        const std::string name = path.stem().string();
        const std::string ext = path.extension().string();
        // An atlas is a picture plus an .xml of the same name. Only the .xml claims the name, or
        // each atlas would be reported as a duplicate of itself.
        const bool pairedPicture =
            ext == ".png" && fs::exists(fs::path(path).replace_extension(".xml"));
        if (!pairedPicture) {
            // The extension plays no part: click.ogg and click.png collide. emplace leaves the
            // first owner in place, and the message names it. The duplicate is still indexed by
            // its type below.
            auto [it, isNew] = namedBy_.emplace(name, rel);
            if (!isNew) {
                findings_.push_back(
                    {rel, name, "the asset name is already given by " + it->second});
            }
        }
        if (ext == ".ogg" || ext == ".wav" || ext == ".mp3") {
            sounds_.insert(name);
        } else if (ext == ".fnt") {
            fonts_.insert(name);
        } else if (ext == ".png" && !pairedPicture) {
            textures_.insert(name);
        } else if (ext == ".xml") {
            pugi::xml_document doc;
            // Other .xml files, such as the text tables, only take up a name here. The root is
            // checked first so that readAtlas does not report them as broken atlases.
            if (doc.load_file(path.c_str()) && doc.child("TextureAtlas")) {
                if (auto atlas = readAtlas(path)) {
                    appAtlases_[name] = std::move(*atlas);
                }
            }
        }
    }
}

std::optional<AssetIndex::Atlas> AssetIndex::readAtlas(const fs::path& xml) {
    const std::string rel = fs::relative(xml, dataDir_).generic_string();
    pugi::xml_document doc;
    if (!doc.load_file(xml.c_str())) {
        findings_.push_back({rel, "TextureAtlas", "the file does not parse"});
        return std::nullopt;
    }
    const auto root = doc.child("TextureAtlas");
    const fs::path picture = xml.parent_path() / root.attribute("imagePath").value();
    // Without a TextureAtlas root the picture path is just the folder, which exists, so the root
    // needs its own test. The stems must match because scanFolder pairs picture and description by
    // name.
    if (!root || !fs::exists(picture) || picture.stem() != xml.stem()) {
        findings_.push_back(
            {rel, "TextureAtlas", "no picture of the same name beside the atlas description"});
        return std::nullopt;
    }
    Atlas atlas;
    for (const auto& sub : root.children("SubTexture")) {
        // A missing width or height reads as 0, and a repeated sub-texture name keeps the last
        // size.
        atlas[sub.attribute("name").value()] = {sub.attribute("width").as_int(),
                                                sub.attribute("height").as_int()};
    }
    return atlas;
}

// The pointer refers into the map, so it must not outlive the index.
const AssetIndex::Atlas* AssetIndex::appAtlas(const std::string& name) const {
    auto it = appAtlases_.find(name);
    return it == appAtlases_.end() ? nullptr : &it->second;
}

const AssetIndex::Atlas* AssetIndex::sceneAtlas(const std::string& value) const {
    auto it = sceneAtlases_.find(value);
    return it == sceneAtlases_.end() ? nullptr : &it->second;
}

bool AssetIndex::hasSound(const std::string& name) const {
    return sounds_.count(name) > 0;
}

bool AssetIndex::hasFont(const std::string& name) const {
    return fonts_.count(name) > 0;
}

bool AssetIndex::hasTexture(const std::string& name) const {
    return textures_.count(name) > 0;
}

bool AssetIndex::isOpaquePng(const fs::path& path) {
    int width = 0;
    int height = 0;
    int channels = 0;
    // Asking for 4 channels makes stb_image fill in alpha 255 where the file has none, so a plain
    // RGB picture counts as opaque.
    unsigned char* pixels = stbi_load(path.c_str(), &width, &height, &channels, 4);
    if (pixels == nullptr) {
        return false;
    }
    bool opaque = true;
    // Alpha is the fourth byte of each pixel, hence the start at 3. The break, not a return, lets
    // the pixels be freed on both outcomes.
    for (size_t i = 3; i < static_cast<size_t>(width) * height * 4; i += 4) {
        if (pixels[i] != 255) {
            opaque = false;
            break;
        }
    }
    stbi_image_free(pixels);
    return opaque;
}

}  // namespace lint
