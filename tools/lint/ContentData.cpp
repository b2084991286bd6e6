/*
 * Loads the game's data files once, in the constructor, and answers questions about scenes from
 * them. A file that is missing or broken adds a load finding and loading goes on, so one run can
 * report several problems. Scene names are paths below game_data/scenes without the extension, and
 * the same names are looked up in the game-state tree.
 */
#include "tools/lint/ContentData.h"

#include <algorithm>
#include <fstream>
#include <regex>

#include "tools/lint/LintText.h"

namespace lint {

namespace fs = std::filesystem;

ContentData::ContentData(const fs::path& dataDir) : dataDir_(dataDir), assets_(dataDir) {
    std::error_code error;
    if (!fs::is_directory(dataDir, error)) {
        add(dataDir.string(), "data folder", "no such folder");
    } else if (!fs::is_directory(dataDir / "game_data/scenes", error)) {
        add("game_data/scenes", "scenes", "no such folder");
    }
    if (!gameState_.load_file((dataDir / "game_data/gameState.xml").c_str())) {
        add("game_data/gameState.xml", "gameState", "the file does not parse");
    }
    if (!inventory_.load_file((dataDir / "game_data/scenes/_inventory.xml").c_str())) {
        add("game_data/scenes/_inventory.xml", "scene", "the file does not parse");
    }
    // A missing file also ends up here: parsing an empty stream throws. gameVars_ then keeps its
    // initial value.
    try {
        std::ifstream vars(dataDir / "game_data/gameVars.json");
        gameVars_ = nlohmann::json::parse(vars);
    } catch (const std::exception& error) {
        add("game_data/gameVars.json", "perInstall, perSession",
            std::string("cannot read: ") + error.what());
    }
    try {
        std::ifstream config(dataDir / "game_data/gameConfig.json");
        const auto configJson = nlohmann::json::parse(config);
        // at() and get() throw when a key is absent or has another type, so those cases become
        // findings too.
        languages_ =
            LintText::split(configJson.at("settings").at("languages").get<std::string>(), ',');
    } catch (const std::exception& error) {
        add("game_data/gameConfig.json", "settings",
            std::string("cannot read the languages: ") + error.what());
    }
    const fs::path textDir = dataDir / "text";
    if (fs::is_directory(textDir)) {
        for (const auto& entry : fs::directory_iterator(textDir)) {
            pugi::xml_document doc;
            if (entry.path().extension() != ".xml" || !doc.load_file(entry.path().c_str())) {
                continue;
            }
            // The file's stem is the language key. The entry is created even for a table without
            // strings, while a file that does not parse gets none and is passed over without a
            // finding.
            auto& keys = textKeys_[entry.path().stem().string()];
            for (const auto& node : doc.child("resources").children("string")) {
                keys.insert(node.attribute("name").value());
            }
        }
    }
}

bool ContentData::isSafeName(const std::string& name) {
    // Words joined by single slashes: "village/square" matches, while "", "a//b" and "../a" do
    // not.
    static const std::regex pattern("[A-Za-z0-9_]+(/[A-Za-z0-9_]+)*");
    return std::regex_match(name, pattern);
}

void ContentData::add(const std::string& file, const std::string& element,
                      const std::string& message) {
    loadFindings_.push_back({file, element, message});
}

std::vector<std::string> ContentData::sceneNames() const {
    std::vector<std::string> names;
    const fs::path root = dataDir_ / "game_data/scenes";
    std::error_code error;
    if (!fs::is_directory(root, error)) return names;
    for (const auto& entry : fs::recursive_directory_iterator(root, error)) {
        // The inventory file is loaded apart by the constructor and is not a scene to list.
        if (entry.path().extension() == ".xml" && entry.path().filename() != "_inventory.xml") {
            names.push_back(fs::relative(entry.path(), root).replace_extension().generic_string());
        }
    }
    // Sorted because directory order is unspecified.
    std::sort(names.begin(), names.end());
    return names;
}

bool ContentData::sceneFileExists(const std::string& sceneName) const {
    // The name is tested first, so one with ".." or a leading slash is refused before a path is
    // built from it.
    return isSafeName(sceneName) &&
           fs::exists(dataDir_ / "game_data/scenes" / (sceneName + ".xml"));
}

pugi::xml_node ContentData::sceneNode(const std::string& sceneName) const {
    // pugixml passes a null node along the chain, so a missing tree, list or scene gives an empty
    // node. A found node belongs to gameState_ and is valid only while that document lives.
    return gameState_.child("gameState")
        .child("scenes")
        .find_child_by_attribute("scene", "name", sceneName.c_str());
}

}  // namespace lint
