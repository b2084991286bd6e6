/*
 * Keeps the two halves of a save in memory, a JSON object of game variables and an XML tree of the
 * game state, and moves them to and from their files. Loading checks a file step by step and
 * replaces the member only once the content is accepted; a refused file is set aside and raises
 * the damaged flag. Saving first pulls the current values out of GameVars, then queues the texts
 * with the save writer, which reports back through reportSaved. Resetting starts again from the
 * shipped assets, so init must have supplied the asset manager by then.
 */
#include "interfaces/GameDataAir.h"

#include <cmath>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string_view>

#include "common/GameUtils.h"
#include "infra/data/GameVars.h"
#include "interfaces/SaveFileBounds.h"
#include "platform/assets/AssetManager.h"
#include "platform/runtime/FileBatch.h"
#include "platform/runtime/FileStore.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/NumberText.h"
#include "platform/services/BackendService.h"

namespace {

// Runs at compile time for the assertion below. "1.0" passes with two digits and one dot; "1.0.2"
// fails at its second dot and ".5" at a dot with no digit before it.
constexpr bool isVersionText(const char* text) {
    int dots = 0;
    int digits = 0;
    for (const char* c = text; *c; ++c) {
        if (*c == '.') {
            if (++dots > 1 || digits == 0) return false;
        } else if (*c >= '0' && *c <= '9') {
            ++digits;
        } else {
            return false;
        }
    }
    return digits > 0 && text[0] != '\0';
}
static_assert(isVersionText(GameDataAir::APP_VERSION),
              "the application version must be digits with at most one dot");

// Whole numbers as JSON integers ("124", not "124.0"); -0 stays a float to keep its sign.
nlohmann::json numberToJson(double value) {
    // Below 9.0e15 a double still holds whole numbers exactly and the cast fits 64 bits. So 124.0
    // becomes 124, while 0.5 and larger values stay floating point.
    if (std::isfinite(value) && value == std::floor(value) && std::fabs(value) < 9.0e15 &&
        !(value == 0 && std::signbit(value))) {
        return static_cast<std::int64_t>(value);
    }
    return value;
}

// Keeps elements, attributes and texts only: no declaration, comments or instructions.
void stripNonElements(pugi::xml_node node) {
    for (pugi::xml_node child = node.first_child(); child;) {
        // Fetched first, because a removed child can no longer lead to its sibling.
        pugi::xml_node next = child.next_sibling();
        const auto type = child.type();
        if (type == pugi::node_comment || type == pugi::node_declaration || type == pugi::node_pi ||
            type == pugi::node_doctype) {
            node.remove_child(child);
        } else if (type == pugi::node_element) {
            stripNonElements(child);
        }
        child = next;
    }
}

bool hasValidHalves(const nlohmann::json& object) {
    return object.is_object() && object.contains("perInstall") &&
           object["perInstall"].is_object() && object.contains("perSession") &&
           object["perSession"].is_object();
}

// The tree the game reads: a root "gameState" with a "scenes" element.
bool isGameStateTree(const pugi::xml_document& tree) {
    // An empty document gives a null root with an empty name, which fails the comparison without a
    // check of its own.
    const pugi::xml_node root = tree.document_element();
    return std::string_view(root.name()) == "gameState" && root.child("scenes");
}

bool hasObjectMember(const nlohmann::json& object, const char* key) {
    auto it = object.find(key);
    return it != object.end() && it->is_object();
}
}  // namespace

GameDataAir& GameDataAir::instance() {
    return platform::Singleton<GameDataAir>::instance();
}

void GameDataAir::reportError(const std::string& message) {
    // A handled case, already logged in one line: it goes to the backend's error log, not
    // through the hub of uncaught errors.
    platform::BackendService::instance().logError(message);
}

void GameDataAir::setAside(const std::string& fileName, const std::string& reason) {
    const std::string message = fileName + " " + reason + "; read as no save";
    platform::logLine("Can't load, error: " + message);
    reportError(message);
    const std::string path = platform::FileStore::instance().storagePath(fileName);
    // An older damaged copy, or anything else of that name, is never replaced.
    if (auto kept = platform::FileStore::moveAsideToFreeName(path, ".damaged")) {
        platform::logLine("GameDataAir: the damaged " + fileName + " is kept as " +
                          std::filesystem::path(*kept).filename().string());
    } else if (platform::FileStore::exists(path)) {
        // Reached only when the file is still in its place; if it is gone, there is nothing to
        // keep and nothing more to log.
        platform::logLine("GameDataAir: the damaged " + fileName +
                          " cannot be kept beside; the next save replaces it");
    }
}

void GameDataAir::init(platform::AssetManager* assetManager) {
    assetManager_ = assetManager;
    platform::FileStore& store = platform::FileStore::instance();
    // Without a storage folder there is nothing to tidy, but the asset manager is already stored,
    // so resets still work.
    if (store.storageDir().empty()) return;
    // Nothing of this run is being written while the folder is tidied.
    platform::SaveWriter::instance().flush();
    // Recovery comes before the clean-up, since a half-written save may still need the temporaries
    // it left.
    platform::FileBatch::recover(store.storageDir());
    store.removeTemporariesOf({GAME_VARS_FILE, GAME_STATE_FILE});
}

// An empty result means either no file, which is normal on a first run and stays silent, or a file
// that cannot be read, which is reported. Callers tell the two apart by asking again whether the
// file exists.
std::optional<std::string> GameDataAir::loadDataFile(const std::string& fileName) {
    const std::string path = platform::FileStore::instance().storagePath(fileName);
    if (!platform::FileStore::exists(path)) return std::nullopt;
    auto text = platform::FileStore::readFile(path);
    if (!text) {
        const std::string message = "Error: cannot read " + fileName;
        platform::logLine("Can't load, error: " + message);
        reportError(message);
    }
    return text;
}

// True means that the files were queued, not that they are on disk; a failed write shows up later
// in reportSaved.
bool GameDataAir::saveDataFiles(std::vector<platform::FileWrite> files) {
    if (files.empty()) return false;
    platform::SaveWriter::instance().submit(platform::FileStore::instance().storageDir(),
                                            std::move(files), &GameDataAir::reportSaved);
    return true;
}

void GameDataAir::reportSaved(const platform::SaveWriter::Result& result) {
    for (const std::string& line : result.logLines) platform::logLine(line);
    // The files of one save succeed or fail together, so a failure gives one message with all
    // their names, such as "gameVars.dat, gameState.dat".
    if (!result.ok) {
        std::string names;
        for (const std::string& name : result.names) names += (names.empty() ? "" : ", ") + name;
        const std::string message = "save " + names + " failed, the previous file is kept";
        platform::logLine(message);
        reportError(message);
        return;
    }
    for (std::size_t i = 0; i < result.names.size(); ++i) {
        // The list of times may be shorter than the list of names; a file without a time is logged
        // with 0.
        const double elapsedMs = i < result.elapsedMs.size() ? std::round(result.elapsedMs[i]) : 0;
        platform::logLine("save " + result.names[i] +
                          ", time = " + platform::number_text::toText(elapsedMs) + " msec");
    }
}

void GameDataAir::finishSaves() {
    // Looks for an existing writer instead of creating one: if there is none, no save can be
    // waiting.
    if (auto* writer = platform::Singleton<platform::SaveWriter>::find()) writer->flush();
}

void GameDataAir::setGameVars(const nlohmann::json& half) {
    if (!half.is_object()) return;
    GameVars& vars = GameVars::instance();
    for (const auto& [key, value] : half.items()) {
        // A null becomes an empty value, which getGameVars turns back into null. Booleans, arrays
        // and nested objects match no branch: they do not reach GameVars and stay in the JSON as
        // they were read.
        if (value.is_null()) {
            vars.setVar(key, GameVars::Value{});
        } else if (value.is_number()) {
            vars.setVar(key, value.get<double>());
        } else if (value.is_string()) {
            vars.setVar(key, value.get<std::string>());
        }
    }
}

void GameDataAir::getGameVars(nlohmann::json& half) {
    if (!half.is_object()) return;
    const GameVars& vars = GameVars::instance();
    // The keys of the JSON decide what is saved: a variable that neither half lists is not written
    // to the file. To make a new variable last, its key has to be in the shipped "gameVars" object
    // or in the loaded file.
    for (auto& [key, value] : half.items()) {
        auto held = vars.getVar(key);
        // A key that GameVars does not hold keeps the value it already has in the JSON.
        if (!held) continue;
        if (const double* number = std::get_if<double>(&*held)) {
            value = numberToJson(*number);
        } else if (const auto* text = std::get_if<std::string>(&*held)) {
            value = *text;
        } else {
            value = nullptr;
        }
    }
}

nlohmann::json& GameDataAir::loadGameVars() {
    gameVarsDamaged_ = false;
    auto text = loadDataFile(GAME_VARS_FILE);
    if (!text) {
        // The file is there but could not be read: it counts as damaged, yet stays in place
        // instead of being set aside. A missing file leaves the flag false.
        gameVarsDamaged_ = platform::FileStore::exists(
            platform::FileStore::instance().storagePath(GAME_VARS_FILE));
        return gameVars_obj_;
    }
    // Size and nesting are measured on the raw text, so the parser is never run on input past
    // these bounds.
    if (text->size() > SaveFileBounds::MAX_FILE_BYTES ||
        SaveFileBounds::jsonDepth(*text) > SaveFileBounds::MAX_JSON_DEPTH) {
        gameVarsDamaged_ = true;
        setAside(GAME_VARS_FILE, "is past the bounds of a save");
        return gameVars_obj_;
    }
    // With exceptions turned off, bad JSON comes back as a discarded value, which the next line
    // tests first.
    nlohmann::json parsed = nlohmann::json::parse(*text, nullptr, false);
    if (parsed.is_discarded() || !parsed.is_object() || !hasObjectMember(parsed, "perInstall")) {
        gameVarsDamaged_ = true;
        setAside(GAME_VARS_FILE, "is not a game-variables object");
        return gameVars_obj_;
    }
    // Each half is read on its own: the settings of a file whose progress half is lost are kept.
    if (!hasObjectMember(parsed, "perSession")) {
        // The flag is raised although a usable object is returned, so a true flag does not mean
        // that nothing was loaded. The empty half added here lets the code below treat both halves
        // alike.
        gameVarsDamaged_ = true;
        setAside(GAME_VARS_FILE, "has no \"perSession\" object; its \"perInstall\" is kept");
        parsed["perSession"] = nlohmann::json::object();
    }
    gameVars_obj_ = std::move(parsed);
    setGameVars(gameVars_obj_["perInstall"]);
    // Applied second, so for a key present in both halves the "perSession" value is the one that
    // counts.
    setGameVars(gameVars_obj_["perSession"]);
    return gameVars_obj_;
}

std::optional<platform::FileWrite> GameDataAir::gameVarsFile() {
    // Before a load or reset has filled the object there is nothing to save; this keeps an early
    // save from replacing a good file with an empty one.
    if (gameVars_obj_.is_null() || gameVars_obj_.empty()) return std::nullopt;
    if (gameVars_obj_.contains("perInstall")) getGameVars(gameVars_obj_["perInstall"]);
    if (gameVars_obj_.contains("perSession")) getGameVars(gameVars_obj_["perSession"]);
    return platform::FileWrite{GAME_VARS_FILE, gameVars_obj_.dump()};
}

bool GameDataAir::saveGameVars() {
    std::vector<platform::FileWrite> files;
    if (auto file = gameVarsFile()) files.push_back(std::move(*file));
    return saveDataFiles(std::move(files));
}

// Both files go out in one batch, so the variables and the state on disk belong to the same
// moment. A half with no content is left out and the other is still saved.
bool GameDataAir::saveGameData() {
    std::vector<platform::FileWrite> files;
    if (auto file = gameVarsFile()) files.push_back(std::move(*file));
    if (auto file = gameStateFile()) files.push_back(std::move(*file));
    return saveDataFiles(std::move(files));
}

nlohmann::json& GameDataAir::resetGameVars(double appVersion) {
    const bool hadObject = gameVars_obj_.is_object() && gameVars_obj_.contains("perInstall");
    nlohmann::json oldPerInstall;
    if (hadObject) {
        // Brings in changes made since the last load or save; otherwise the reset would bring back
        // older settings.
        getGameVars(gameVars_obj_["perInstall"]);
        oldPerInstall = gameVars_obj_["perInstall"];
    }

    std::shared_ptr<nlohmann::json> shipped =
        assetManager_ ? assetManager_->getObject("gameVars") : nullptr;
    nlohmann::json fresh;
    if (shipped && hasValidHalves(*shipped)) {
        // A copy, because the merge below and later saves write into this object, while the next
        // reset needs the shipped values unchanged.
        fresh = GameUtils::clone(*shipped);
    } else {
        reportError("the shipped game variables \"gameVars\" are missing or malformed");
        fresh = {{"perInstall", nlohmann::json::object()},
                 {"perSession", nlohmann::json::object()}};
    }
    if (oldPerInstall.is_object()) {
        // Old settings win over shipped ones, and shipped keys new to this player stay: old {a: 0}
        // over shipped {a: 1, b: 2} gives {a: 0, b: 2}.
        for (const auto& [key, value] : oldPerInstall.items()) fresh["perInstall"][key] = value;
    }
    // The default of -1 leaves the version as merged. A real version is written after the merge,
    // or the old settings would put the earlier number back.
    if (appVersion > -1) {
        fresh["perInstall"]["game_var_version"] = platform::number_text::toText(appVersion);
    }
    gameVars_obj_ = std::move(fresh);
    setGameVars(gameVars_obj_["perInstall"]);
    setGameVars(gameVars_obj_["perSession"]);
    return gameVars_obj_;
}

// Removes only the file. The object and the game variables stay in memory, and a later save writes
// the file again.
void GameDataAir::deleteGameVars() {
    platform::FileStore::remove(platform::FileStore::instance().storagePath(GAME_VARS_FILE));
}

pugi::xml_document& GameDataAir::loadGameState() {
    gameStateDamaged_ = false;
    auto text = loadDataFile(GAME_STATE_FILE);
    if (!text) {
        gameStateDamaged_ = platform::FileStore::exists(
            platform::FileStore::instance().storagePath(GAME_STATE_FILE));
        return gameState_xml_;
    }
    if (text->size() > SaveFileBounds::MAX_FILE_BYTES) {
        gameStateDamaged_ = true;
        setAside(GAME_STATE_FILE, "is past the bounds of a save");
        return gameState_xml_;
    }
    pugi::xml_document parsed;
    // The default parse options already drop comments, declarations and processing instructions,
    // so a loaded tree needs no stripping as resetGameState does.
    pugi::xml_parse_result result = parsed.load_string(text->c_str());
    if (!result || !parsed.document_element()) {
        gameStateDamaged_ = true;
        setAside(GAME_STATE_FILE, std::string("does not parse (") + result.description() + ")");
        return gameState_xml_;
    }
    if (const std::string problem = SaveFileBounds::xmlTreeProblem(parsed); !problem.empty()) {
        gameStateDamaged_ = true;
        setAside(GAME_STATE_FILE, "is past the bounds of a save (" + problem + ")");
        return gameState_xml_;
    }
    if (!isGameStateTree(parsed)) {
        gameStateDamaged_ = true;
        setAside(GAME_STATE_FILE, "is not a game-state tree");
        return gameState_xml_;
    }
    // Copies the accepted tree into the member. References to the document stay valid, but node
    // handles taken from the earlier tree do not and must be fetched again.
    gameState_xml_.reset(parsed);
    return gameState_xml_;
}

std::optional<platform::FileWrite> GameDataAir::gameStateFile() const {
    if (!gameState_xml_.document_element()) return std::nullopt;
    std::ostringstream text;
    gameState_xml_.save(text, "  ", pugi::format_indent | pugi::format_no_declaration,
                        pugi::encoding_utf8);
    return platform::FileWrite{GAME_STATE_FILE, text.str()};
}

bool GameDataAir::saveGameState() {
    std::vector<platform::FileWrite> files;
    if (auto file = gameStateFile()) files.push_back(std::move(*file));
    return saveDataFiles(std::move(files));
}

// The version is not used for the state. If the shipped tree is missing, the current one stays as
// it is and only an error is reported.
pugi::xml_document& GameDataAir::resetGameState(double) {
    std::shared_ptr<pugi::xml_document> shipped =
        assetManager_ ? assetManager_->getXml("gameState") : nullptr;
    if (shipped && shipped->document_element()) {
        gameState_xml_.reset(*shipped);
        // Strips the copy, so the document held by the asset manager is left unchanged.
        stripNonElements(gameState_xml_);
    } else {
        reportError("the shipped game state \"gameState\" is missing");
    }
    return gameState_xml_;
}

// As with the variables, only the file goes; the tree in memory would be written again by the next
// save.
void GameDataAir::deleteGameState() {
    platform::FileStore::remove(platform::FileStore::instance().storagePath(GAME_STATE_FILE));
}
