/*
 * Feeds two fixed lists of paths to the asset manager's queue. enqueueConfig and enqueueAssets
 * each pick a list, and enqueueAll turns its entries into queue calls in list order. The manager
 * is borrowed for the call and no state is kept between calls.
 */
#include "interfaces/GameAssetsAir.h"

#include <memory>

#include "platform/assets/AssetManager.h"

GameAssetsAir& GameAssetsAir::instance() {
    return platform::Singleton<GameAssetsAir>::instance();
}

const std::vector<GameAssetsAir::Entry>& GameAssetsAir::configEntries() {
    // Built once, on the first call, so the returned reference stays valid for later callers.
    static const std::vector<Entry> entries = {
        {"game_data/gameState.xml", "", false},         {"game_data/templates.xml", "", false},
        {"game_data/scenes/_inventory.xml", "", false}, {"game_data/gameConfig.json", "", false},
        {"game_data/gameVars.json", "", false},
    };
    return entries;
}

const std::vector<GameAssetsAir::Entry>& GameAssetsAir::assetEntries() {
    static const std::vector<Entry> entries = {
        {"assets/graphics_hd/_ui", "", false},
        {"assets/graphics_hd/_global", "", false},
        {"assets/graphics_hd/_tiles/map_tile.png", "map_tile", true},
        {"assets/graphics_hd/state_map", "", false},
        // Only this language's font folder, whatever the language.
        {"assets/fonts_hd/ENG", "", false},
        {"assets/sound/sfx", "", false},
        {"assets/sound/music", "", false},
        {"text", "", false},
    };
    return entries;
}

void GameAssetsAir::enqueueAll(platform::AssetManager& assetManager,
                               const std::vector<Entry>& entries) {
    for (const Entry& entry : entries) {
        platform::AssetOptions options;
        options.repeat = entry.repeat;
        // An empty name selects the plain call. The map tile entry has the name "map_tile" and
        // repeat true, so it goes through enqueueWithName with repeating on; "text" has neither
        // and goes through enqueue.
        if (entry.name.empty()) {
            assetManager.enqueue(entry.path, options);
        } else {
            assetManager.enqueueWithName(entry.path, entry.name, options);
        }
    }
}

void GameAssetsAir::enqueueConfig(platform::AssetManager& assetManager) {
    enqueueAll(assetManager, configEntries());
}

void GameAssetsAir::enqueueAssets(platform::AssetManager& assetManager) {
    enqueueAll(assetManager, assetEntries());
}
