#pragma once

#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>

#include "core/RemoteConfig.h"

class GameVars;
class SoundManager;

namespace platform {
class AssetManager;
}

namespace game_states {

// Restores the saved game at boot, or resets it from the shipped defaults on a first start and
// after an update, and applies its settings: the network masks of the remote record, the
// master volumes and the language. Knows nothing of the boot screen.
class SaveRestore {
public:
    SaveRestore() = delete;

    // Loads both save files through the save-data service, resetting them when needed or when
    // the tree cannot be read; the masks of the record, when it arrived, are stored and saved.
    static void restoreGameData(platform::AssetManager& assetManager,
                                const std::optional<RemoteConfig>& remoteConfig);
    // Whether the saved game must be reset from the shipped defaults for this application
    // version: no saved object (or no "perInstall" half) always, else when the saved version
    // reads as a smaller decimal number.
    static bool isResetNeeded(const nlohmann::json& gameVars_obj,
                              const std::string& appVersion_str);

    // A saved volume: a number is clamped to 0..2, anything else takes the shipped default.
    static double readVolume(const GameVars& gameVars, const char* key,
                             const nlohmann::json* shippedVars);
    // Sets the master volumes of the two sound managers (either may be null) from the game
    // variables.
    static void applyVolumes(const platform::AssetManager& assetManager, SoundManager* sfxManager,
                             SoundManager* musicManager);

    // The code of the language index in a "languages" text; an index outside it picks 0.
    static int languageIndex(double languageType, int numLanguages);
    // Sets the text table of the saved language (an index outside the list picks the first).
    static void setLanguage(const platform::AssetManager& assetManager);
};

}  // namespace game_states
