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

// Checks a data folder the way the game will read it: scene files against their format, command
// vocabulary and receivers, the game-state tree, the text tables and the assets that scenes and
// screens name. Each finding names the file and the element; nothing is changed.
class ContentLinter {
public:
    explicit ContentLinter(const std::filesystem::path& dataDir);

    // Every check over the whole folder.
    std::vector<LintFinding> lintAll();
    // The checks of one scene document, named like its file ("area/scene"; "_inventory" for the
    // inventory), against the rest of the folder.
    std::vector<LintFinding> lintScene(const std::string& sceneName, const pugi::xml_document& doc);
    // Names of the commands that the scene files use.
    std::set<std::string> usedCommands() const;
    // Values that the scene files give one argument of one command (a missing argument counts
    // as the empty text).
    std::set<std::string> usedArgs(const std::string& command, const std::string& arg) const;
    // The scene files of the folder, by scene name.
    std::vector<std::string> sceneNames() const;

    // Whether a name that becomes a path has the allowed form: parts of letters, digits and
    // underscores joined by "/".
    static bool isSafeName(const std::string& name);

private:
    struct SceneContext;

    void lintSprite(SceneContext& ctx, const pugi::xml_node& sprite);
    void lintEntity(SceneContext& ctx, const pugi::xml_node& entity);
    void lintProperties(SceneContext& ctx, const pugi::xml_node& node, bool isParams);
    void lintCommand(SceneContext& ctx, const pugi::xml_node& command, const pugi::xml_node& owner);
    void lintSceneReference(SceneContext& ctx, const std::string& where, const std::string& value,
                            bool conditionalAllowed);
    void lintGameState();
    void lintTexts();
    void lintScreenAssets();
    void lintFontGlyphs();
    void checkText(SceneContext& ctx, const std::string& where, const std::string& key);
    void checkSound(SceneContext& ctx, const std::string& where, const std::string& name);
    void checkAvatar(SceneContext& ctx, const std::string& where, const std::string& name);
    void add(const std::string& file, const std::string& element, const std::string& message);

    pugi::xml_node sceneNode(const std::string& sceneName) const;
    bool sceneFileExists(const std::string& sceneName) const;

    std::filesystem::path dataDir_;
    AssetIndex assets_;
    pugi::xml_document gameState_;
    pugi::xml_document inventory_;
    nlohmann::json gameVars_;
    std::vector<std::string> languages_;
    std::map<std::string, std::set<std::string>> textKeys_;  // language -> keys
    std::set<std::string> visitedHints_;                     // hints some script marks visited
    std::vector<LintFinding> findings_;
};

}  // namespace lint
