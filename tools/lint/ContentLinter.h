#pragma once

#include <filesystem>
#include <pugixml.hpp>
#include <set>
#include <string>
#include <vector>

#include "tools/lint/ContentData.h"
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
    void add(const std::string& file, const std::string& element, const std::string& message);

    ContentData data_;
    std::vector<LintFinding> findings_;
};

}  // namespace lint
