/*
 * Brings the saved game back at start: it loads the variables and the state tree, decides whether
 * they can be kept, and then derives the volumes and the language from the variables. Restoring
 * has to come first, because the other two steps read what it leaves in GameVars. Saved values are
 * not taken as they stand: a volume is limited to a range and a language index is checked against
 * the configured list, each with a fallback.
 */
#include "game_states/SaveRestore.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>
#include <vector>

#include "common/Enums.h"
#include "common/GameUtils.h"
#include "game_states/ConfigJson.h"
#include "infra/data/GameVars.h"
#include "infra/managers/LocaleManager.h"
#include "infra/managers/SoundManager.h"
#include "interfaces/IGameData.h"
#include "interfaces/InterfaceFactory.h"
#include "platform/assets/AssetManager.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/NumberText.h"

namespace game_states {

namespace {

constexpr double MAX_VOLUME = 2;

// Tests only that the key is there, not that its value reads as a number, so an unreadable version
// still counts as one.
bool hasSavedVersion(const nlohmann::json& gameVars_obj) {
    if (!gameVars_obj.is_object()) return false;
    auto perInstall = gameVars_obj.find("perInstall");
    return perInstall != gameVars_obj.end() && perInstall->is_object() &&
           perInstall->contains(Enums::GAME_VAR_VERSION);
}

}  // namespace

// Versions are compared as numbers: a save of 1.2 under application 1.3 is reset, while an equal
// or newer one is kept. An application version that does not read as a number also compares false
// and keeps the save.
bool SaveRestore::isResetNeeded(const nlohmann::json& gameVars_obj,
                                const std::string& appVersion_str) {
    // Stays -1 when there is no "perInstall" object at all, which is below any version from 0 up
    // and so asks for a reset.
    double saved = -1;
    if (gameVars_obj.is_object() && gameVars_obj.contains("perInstall") &&
        gameVars_obj["perInstall"].is_object()) {
        const nlohmann::json& perInstall = gameVars_obj["perInstall"];
        auto it = perInstall.find(Enums::GAME_VAR_VERSION);
        // From here on the half exists, so a missing version or one of another type leaves NaN
        // rather than -1, and the save is not treated as old.
        saved = std::nan("");
        if (it != perInstall.end() && it->is_string()) {
            saved = platform::number_text::toNumber(it->get<std::string>());
        } else if (it != perInstall.end() && it->is_number()) {
            saved = it->get<double>();
        }
    }
    // A saved version that does not read as a number compares false: the save is kept.
    return saved < platform::number_text::toNumber(appVersion_str);
}

void SaveRestore::restoreGameData(platform::AssetManager& assetManager,
                                  const std::optional<RemoteConfig>& remoteConfig) {
    IGameData& data = InterfaceFactory::instance().getGameData();
    data.init(&assetManager);
    nlohmann::json& vars = data.loadGameVars();
    data.loadGameState();
    const std::string appVersion_str = data.gameVersion_str();
    const double appVersion = platform::number_text::toNumber(appVersion_str);
    // Age is tested before damage: an older save is replaced whole, settings included, whatever
    // state it is in.
    if (isResetNeeded(vars, appVersion_str)) {
        data.resetGameVars(appVersion);
        data.resetGameState(appVersion);
    } else if (data.gameVarsDamaged() || data.gameStateDamaged() ||
               !data.gameState_xml().document_element()) {
        // The progress is the tree and the "perSession" half together: when either cannot be
        // read whole, both start again, so they never disagree (an item held by the player
        // and still in its place). The settings of a readable "perInstall" are kept, and so is
        // its version; without one it takes the application's, so that the next start does
        // not take the shipped version for an older save and reset again.
        platform::logLine(
            "SaveRestore: the saved progress cannot be read whole; it starts again, the settings "
            "are kept");
        // The argument is worked out before the call, so hasSavedVersion still sees the variables
        // as they were loaded.
        data.resetGameVars(hasSavedVersion(vars) ? -1 : appVersion);
        data.resetGameState(appVersion);
    }
    // Written after the resets, which would otherwise wipe these values, and saved once when all
    // three are set.
    if (remoteConfig) {
        GameVars& gameVars = GameVars::instance();
        gameVars.setVar(Enums::GAME_VAR_LAST_SERVER_CALL_TIME_MS,
                        remoteConfig->lastServerCallTimeMs());
        gameVars.setVar(Enums::GAME_VAR_AD_NETWORKS_TYPE,
                        static_cast<double>(remoteConfig->adNetworksType()));
        gameVars.setVar(Enums::GAME_VAR_AD_NETWORKS_FALLBACK_TYPE,
                        static_cast<double>(remoteConfig->adNetworksFallbackType()));
        data.saveGameVars();
    }
}

// Tries the held variable, then the shipped one, then 1, with NaN meaning not found so far. A held
// 0 is finite and stays silent instead of falling back; a held text with a shipped 0.8 gives 0.8;
// a held 2.5 is cut to 2.
double SaveRestore::readVolume(const GameVars& gameVars, const char* key,
                               const nlohmann::json* shippedVars) {
    double volume = std::nan("");
    if (auto held = gameVars.getVar(key)) {
        if (const double* number = std::get_if<double>(&*held)) volume = *number;
    }
    if (!std::isfinite(volume) && shippedVars && shippedVars->is_object()) {
        const nlohmann::json& perInstall = ConfigJson::section(*shippedVars, "perInstall");
        auto it = perInstall.find(key);
        if (it != perInstall.end() && it->is_number()) volume = it->get<double>();
    }
    // Must come before the clamp, which would let a NaN through because all its comparisons are
    // false.
    if (!std::isfinite(volume)) volume = 1;
    return std::clamp(volume, 0.0, MAX_VOLUME);
}

void SaveRestore::applyVolumes(const platform::AssetManager& assetManager, SoundManager* sfxManager,
                               SoundManager* musicManager) {
    // Held in a local so that the shipped variables stay alive for both reads; if there are none,
    // readVolume gets a null pointer and falls back to 1.
    auto shipped = assetManager.getObject("gameVars");
    const GameVars& vars = GameVars::instance();
    if (sfxManager) {
        sfxManager->setMasterVolume(readVolume(vars, Enums::GAME_VAR_SFX_VOLUME, shipped.get()));
    }
    if (musicManager) {
        musicManager->setMasterVolume(
            readVolume(vars, Enums::GAME_VAR_MUSIC_VOLUME, shipped.get()));
    }
}

// With three languages 2 stays 2, while 3 and -1 become 0. With no languages the result is still
// 0, which is then not a valid index, so callers must check for an empty list.
int SaveRestore::languageIndex(double languageType, int numLanguages) {
    if (!std::isfinite(languageType)) return 0;
    const int index = platform::number_text::toInt32(languageType);
    return index >= 0 && index < numLanguages ? index : 0;
}

void SaveRestore::setLanguage(const platform::AssetManager& assetManager) {
    const nlohmann::json& settings =
        ConfigJson::section(*assetManager.getObject("gameConfig"), "settings");
    const std::vector<std::string> codes =
        GameUtils::split(ConfigJson::memberText(settings, "languages"), ',');
    GameVars& vars = GameVars::instance();
    const int index = languageIndex(vars.getNumber(Enums::GAME_VAR_LANGUAGE_TYPE),
                                    static_cast<int>(codes.size()));
    // An index that had to be corrected is written back, so a stored 7 with three languages
    // becomes 0 for later readers too. This changes the variable without calling for a save.
    if (index != vars.getInt(Enums::GAME_VAR_LANGUAGE_TYPE)) {
        vars.setVar(Enums::GAME_VAR_LANGUAGE_TYPE, static_cast<double>(index));
    }
    // Has to stand before the lookup, since index 0 does not exist in an empty list.
    if (codes.empty()) return;
    if (auto table = assetManager.getXml(codes[static_cast<std::size_t>(index)])) {
        LocaleManager::instance().setLanguage(*table);
    } else {
        // The locale manager is not called in this case, so it keeps the table it had.
        platform::logLine("no text table " + codes[static_cast<std::size_t>(index)]);
    }
}

}  // namespace game_states
