#pragma once

#include <filesystem>
#include <map>
#include <nlohmann/json.hpp>
#include <pugixml.hpp>
#include <set>
#include <string>
#include <vector>

#include "tools/lint/AssetIndex.h"
#include "tools/lint/LintFinding.h"

namespace lint {

// What the checks read of a data folder: the game-state tree, the inventory, the game variables,
// the languages and their text keys, and the assets. Files that cannot be read are kept as
// findings.
class ContentData {
public:
    explicit ContentData(const std::filesystem::path& dataDir);

    // Whether a name that becomes a path has the allowed form: parts of letters, digits and
    // underscores joined by "/".
    static bool isSafeName(const std::string& name);

    // The scene files of the folder, by scene name.
    std::vector<std::string> sceneNames() const;
    bool sceneFileExists(const std::string& sceneName) const;
    // The <scene> node of gameState.xml of this name (empty if there is none).
    pugi::xml_node sceneNode(const std::string& sceneName) const;

    const std::filesystem::path& dataDir() const { return dataDir_; }
    const AssetIndex& assets() const { return assets_; }
    const pugi::xml_document& gameState() const { return gameState_; }
    const pugi::xml_document& inventory() const { return inventory_; }
    const nlohmann::json& gameVars() const { return gameVars_; }
    const std::vector<std::string>& languages() const { return languages_; }
    std::map<std::string, std::set<std::string>>& textKeys() { return textKeys_; }
    std::set<std::string>& visitedHints() { return visitedHints_; }
    const std::vector<LintFinding>& loadFindings() const { return loadFindings_; }

private:
    void add(const std::string& file, const std::string& element, const std::string& message);

    std::filesystem::path dataDir_;
    AssetIndex assets_;
    pugi::xml_document gameState_;
    pugi::xml_document inventory_;
    nlohmann::json gameVars_;
    std::vector<std::string> languages_;
    std::map<std::string, std::set<std::string>> textKeys_;  // language -> keys
    std::set<std::string> visitedHints_;                     // hints some script marks visited
    std::vector<LintFinding> loadFindings_;
};

}  // namespace lint
