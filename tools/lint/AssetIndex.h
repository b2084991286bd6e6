#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "tools/lint/LintFinding.h"

namespace lint {

// What the asset folders of a data folder provide, by the names the game asks for: atlases with
// their sub-textures, single textures, sounds and bitmap fonts. Scene atlases are kept apart, by
// their atlas value ("area/file").
class AssetIndex {
public:
    struct Size {
        int width = 0;  // pixels
        int height = 0;
    };
    using Atlas = std::map<std::string, Size>;

    // Reads every folder the game loads at start-up and every scene atlas. Problems found while
    // reading (a file name used twice, an atlas without its picture) are kept as findings.
    explicit AssetIndex(const std::filesystem::path& dataDir);

    const Atlas* appAtlas(const std::string& name) const;
    const Atlas* sceneAtlas(const std::string& value) const;
    bool hasSound(const std::string& name) const;
    bool hasFont(const std::string& name) const;
    bool hasTexture(const std::string& name) const;
    const std::vector<LintFinding>& findings() const { return findings_; }

    // Whether the PNG file decodes and every pixel is fully opaque.
    static bool isOpaquePng(const std::filesystem::path& path);

private:
    void scanFolder(const std::filesystem::path& folder);
    std::optional<Atlas> readAtlas(const std::filesystem::path& xml);

    std::filesystem::path dataDir_;
    std::map<std::string, Atlas> appAtlases_;
    std::map<std::string, Atlas> sceneAtlases_;
    std::set<std::string> sounds_;
    std::set<std::string> fonts_;
    std::set<std::string> textures_;
    std::map<std::string, std::string> namedBy_;  // asset name -> the file that gave it
    std::vector<LintFinding> findings_;
};

}  // namespace lint
