/*
 * Carries one scene load from name to parsed file. begin stores the checked name,
 * keepShownSceneNames and keepVisit record the saved state, and request fetches the file and
 * answers through loaded or failed. Both keep calls must come before the caller writes to the
 * tree, or they would record the new values. A generation number tells the latest request's answer
 * from older ones.
 */
#include "core/SceneLoader.h"

#include <utility>

#include "common/GameUtils.h"
#include "infra/data/GameVars.h"
#include "platform/assets/AssetManager.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/SafeName.h"

SceneLoader::SceneLoader() = default;

SceneLoader::~SceneLoader() = default;

void SceneLoader::open() {
    _sceneData_ldr = std::make_unique<platform::AssetManager>(1);
    shownSceneNames_.reset();
    pendingVisits_.clear();
}

void SceneLoader::cancel() {
    if (_sceneData_ldr) _sceneData_ldr->cancel();
    // The new number also invalidates an answer that still arrives after the cancel.
    ++generation_;
    shownSceneNames_.reset();
    pendingVisits_.clear();
}

void SceneLoader::close() {
    cancel();
    _sceneData_ldr.reset();
    _scene_xml.reset();
}

bool SceneLoader::begin(const std::string& sceneName_str, const std::string& transType_str,
                        const std::vector<std::string>& transArgs) {
    // The name becomes a path: it is checked before anything changes.
    std::string resolved = GameUtils::evalConditionalScene(sceneName_str, GameVars::instance());
    if (!platform::isSafeRelativeName(resolved)) {
        platform::logLine("GameEngine: refused scene name \"" + resolved + "\"");
        return false;
    }
    _sceneFileName_str = resolved;
    _transType_str = transType_str;
    _transArgs_arr = transArgs;
    return true;
}

void SceneLoader::keepShownSceneNames(const pugi::xml_node& sceneStates_xml) {
    // With A shown and B pending, a request for C keeps A's names, not those written for B.
    if (!shownSceneNames_) shownSceneNames_ = GameStateWriter::readSceneNames(sceneStates_xml);
}

void SceneLoader::keepVisit(const pugi::xml_node& sceneStates_xml) {
    for (const Visit& visit : pendingVisits_) {
        // A second entry for the same name would record the value already changed by the first
        // load.
        if (visit.sceneName_str == _sceneFileName_str) return;
    }
    pugi::xml_attribute isVisited =
        GameStateWriter::findScene(sceneStates_xml, _sceneFileName_str).attribute("isVisited");
    if (isVisited) pendingVisits_.push_back({_sceneFileName_str, isVisited.value()});
}

void SceneLoader::putVisitsBack(const pugi::xml_node& sceneStates_xml,
                                const std::vector<Visit>& visits, const std::string& shown_str) {
    // If B was asked for and then C, and C arrives, B gets its old value back and C stays visited.
    // pugixml ignores set_value on a missing attribute, so a vanished node does no harm.
    for (auto it = visits.rbegin(); it != visits.rend(); ++it) {
        if (it->sceneName_str == shown_str) continue;
        GameStateWriter::findScene(sceneStates_xml, it->sceneName_str)
            .attribute("isVisited")
            .set_value(it->isVisited_str.c_str());
    }
}

// The node is a non-owning handle held until the answer comes, so the tree must outlive the load
// or cancel must be called first.
void SceneLoader::request(pugi::xml_node sceneStates_xml, Loaded loaded, Failed failed) {
    if (!_sceneData_ldr) return;
    _sceneData_ldr->cancel();
    // Copied because a later begin may overwrite the member before the answer arrives.
    std::string name = _sceneFileName_str;
    // Clears the previous file under the same key, so that getXml cannot hand it out as this
    // load's result.
    _sceneData_ldr->removeXml("scene");
    _sceneData_ldr->enqueueWithName(std::string(SCENES_FOLDER) + name + ".xml", "scene");
    std::uint64_t generation = ++generation_;
    std::weak_ptr<char> alive = alive_;
    _sceneData_ldr->loadQueue([this, alive, name, generation, sceneStates_xml,
                               loaded = std::move(loaded),
                               failed = std::move(failed)](double ratio) {
        // Progress calls below 1 are skipped. The alive check stands before the first use of a
        // member, since this may no longer exist.
        if (ratio < 1 || !alive.lock() || !_sceneData_ldr) return;
        if (generation_ != generation) return;
        // Both records are emptied before a callback runs, so a load started from within loaded or
        // failed begins with fresh ones.
        std::optional<GameStateWriter::SceneNames> shown =
            std::exchange(shownSceneNames_, std::nullopt);
        const std::vector<Visit> visits = std::exchange(pendingVisits_, {});
        std::shared_ptr<pugi::xml_document> doc = _sceneData_ldr->getXml("scene");
        _sceneData_ldr->removeXml("scene");
        if (!doc || !doc->child("scene")) {
            platform::logLine("GameEngine: scene file missing or unreadable: " + name);
            if (shown) GameStateWriter::writeSceneNames(sceneStates_xml, *shown);
            putVisitsBack(sceneStates_xml, visits, {});
            if (failed) failed();
            return;
        }
        putVisitsBack(sceneStates_xml, visits, name);
        if (loaded) loaded(doc);
    });
}
