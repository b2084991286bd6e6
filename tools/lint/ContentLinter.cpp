/*
 * Runs the content checks over one data folder and gathers what they find in a single list. The
 * list starts with the problems met while loading, then takes the findings of the scene files, the
 * inventory, the game-state tree and the specialised checks, in that order. The checks share one
 * ContentData, and the scene pass has to come before the game-state pass, which asks it for the
 * hints that scripts mark visited. Two separate queries read the scene files again to tell which
 * commands and argument values they use.
 */
#include "tools/lint/ContentLinter.h"

#include "tools/lint/GameStateLinter.h"
#include "tools/lint/HintAnswerLinter.h"
#include "tools/lint/MapLayoutLinter.h"
#include "tools/lint/SceneChainLinter.h"
#include "tools/lint/SceneLinter.h"
#include "tools/lint/ScreenAssetLinter.h"
#include "tools/lint/TextLinter.h"

namespace lint {

// The members are built in the order of their declaration, so data_ is complete when findings_
// copies its load findings. Swapping the two declarations would read data_ before it exists.
ContentLinter::ContentLinter(const std::filesystem::path& dataDir)
    : data_(dataDir), findings_(data_.loadFindings()) {}

bool ContentLinter::isSafeName(const std::string& name) {
    return ContentData::isSafeName(name);
}

void ContentLinter::add(const std::string& file, const std::string& element,
                        const std::string& message) {
    findings_.push_back({file, element, message});
}

std::vector<std::string> ContentLinter::sceneNames() const {
    return data_.sceneNames();
}

// Findings pile up in findings_, which is not emptied here, so call this once per object.
std::vector<LintFinding> ContentLinter::lintAll() {
    for (const auto& name : sceneNames()) {
        const std::string file = "game_data/scenes/" + name + ".xml";
        // The form is checked before the name is used to open a file; a refused name is reported
        // and its scene skipped.
        if (!isSafeName(name)) {
            add(file, "scene", "the scene name \"" + name + "\" is not of the allowed form");
            continue;
        }
        pugi::xml_document doc;
        if (!doc.load_file((data_.dataDir() / file).c_str())) {
            add(file, "scene", "the file does not parse");
            continue;
        }
        auto found = lintScene(name, doc);
        findings_.insert(findings_.end(), found.begin(), found.end());
    }
    // The inventory was parsed with the rest of the data, so it goes straight to the scene checks
    // under its reserved name.
    auto found = lintScene("_inventory", data_.inventory());
    findings_.insert(findings_.end(), found.begin(), found.end());
    GameStateLinter(data_).lint(findings_);
    MapLayoutLinter(data_).lint(findings_);
    HintAnswerLinter(data_).lint(findings_);
    SceneChainLinter(data_).lint(findings_);
    TextLinter texts(data_);
    texts.lintTexts(findings_);
    ScreenAssetLinter(data_, findings_).lint();
    texts.lintFontGlyphs(findings_);
    const auto& assetFindings = data_.assets().findings();
    findings_.insert(findings_.end(), assetFindings.begin(), assetFindings.end());
    return findings_;
}

std::vector<LintFinding> ContentLinter::lintScene(const std::string& sceneName,
                                                  const pugi::xml_document& doc) {
    return SceneLinter(data_).lint(sceneName, doc);
}

std::set<std::string> ContentLinter::usedCommands() const {
    std::set<std::string> used;
    for (const auto& name : sceneNames()) {
        pugi::xml_document doc;
        doc.load_file((data_.dataDir() / "game_data/scenes" / (name + ".xml")).c_str());
        for (const auto& command : doc.select_nodes("//command")) {
            // A command without a name adds the empty text to the set.
            used.insert(command.node().attribute("name").value());
        }
    }
    return used;
}

std::set<std::string> ContentLinter::usedArgs(const std::string& command,
                                              const std::string& arg) const {
    std::set<std::string> values;
    for (const auto& name : sceneNames()) {
        pugi::xml_document doc;
        doc.load_file((data_.dataDir() / "game_data/scenes" / (name + ".xml")).c_str());
        for (const auto& node : doc.select_nodes("//command")) {
            if (node.node().attribute("name").value() == command) {
                values.insert(node.node().child("args").attribute(arg.c_str()).value());
            }
        }
    }
    return values;
}

}  // namespace lint
