#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <pugixml.hpp>
#include <string>
#include <vector>

#include "core/GameStateWriter.h"

namespace platform {
class AssetManager;
}

// Reads the engine's scene files, one load at a time: the latest request wins and the answer
// of an older one is ignored. Keeps the name and transition of the load, and while a load is
// pending the saved scene names of the scene still shown, put back when the file that arrives
// cannot be read. Knows nothing of the scenes on screen.
class SceneLoader {
public:
    static constexpr const char* SCENES_FOLDER = "game_data/scenes/";

    using Loaded = std::function<void(const std::shared_ptr<pugi::xml_document>& scene_xml)>;
    using Failed = std::function<void()>;

    SceneLoader();
    SceneLoader(const SceneLoader&) = delete;
    SceneLoader& operator=(const SceneLoader&) = delete;
    ~SceneLoader();

    // Makes the file loader (a stay begins).
    void open();
    // Cancels a pending load: its answer never comes, and the kept scene names are forgotten.
    void cancel();
    // Cancels, and drops the file loader and the scene file last read.
    void close();

    // Resolves a conditional name against the game variables and keeps it with the
    // transition; false, with a log line and nothing kept, when the resolved name is not a safe
    // relative name.
    bool begin(const std::string& sceneName_str, const std::string& transType_str,
               const std::vector<std::string>& transArgs);
    // Takes the saved scene names of the scene shown, unless a pending load took them already
    // (the names of a load still pending were never shown).
    void keepShownSceneNames(const pugi::xml_node& sceneStates_xml);
    // Keeps the "isVisited" of the kept name's node before the load visits it: put back when
    // the file cannot be read, or when a later load is shown instead (never shown, never
    // visited).
    void keepVisit(const pugi::xml_node& sceneStates_xml);
    // Asks for the file of the kept name; it arrives on a later pass. A readable file is handed
    // to loaded; an unreadable one is logged, the kept scene names go back into sceneStates_xml,
    // and failed runs. Nothing happens without a file loader.
    void request(pugi::xml_node sceneStates_xml, Loaded loaded, Failed failed);

    const std::string& sceneFileName_str() const { return _sceneFileName_str; }
    const std::string& transType_str() const { return _transType_str; }
    const std::vector<std::string>& transArgs_arr() const { return _transArgs_arr; }
    // Keeps the scene file last read: the scene set up from it points into it.
    void setScene_xml(std::shared_ptr<pugi::xml_document> scene_xml) {
        _scene_xml = std::move(scene_xml);
    }

private:
    std::string _sceneFileName_str;
    std::string _transType_str;
    std::vector<std::string> _transArgs_arr;
    std::shared_ptr<pugi::xml_document> _scene_xml;
    std::unique_ptr<platform::AssetManager> _sceneData_ldr;
    // Bumped by every load asked for and by close; an answer of an older load is ignored.
    std::uint64_t generation_ = 0;
    std::optional<GameStateWriter::SceneNames> shownSceneNames_;
    struct Visit {
        std::string sceneName_str;
        std::string isVisited_str;  // as it was before the load
    };
    // The visits of the loads asked for since the scene shown, first visit of a name only.
    std::vector<Visit> pendingVisits_;
    // Every visit but that of the scene shown (none: every visit) back as it was.
    static void putVisitsBack(const pugi::xml_node& sceneStates_xml,
                              const std::vector<Visit>& visits, const std::string& shown_str);
    // Expires with the loader, so that an answer arriving after it is gone is dropped.
    std::shared_ptr<char> alive_ = std::make_shared<char>();
};
