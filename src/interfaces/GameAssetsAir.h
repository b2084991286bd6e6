#pragma once

#include <string>
#include <vector>

#include "interfaces/IGameAssets.h"
#include "platform/runtime/Singleton.h"

// The asset lists of the install folder (paths relative to the data folder). One shared
// instance, handed out by InterfaceFactory.
class GameAssetsAir final : public IGameAssets {
public:
    // One queued entry: a file or a whole folder, optionally under a name of its own.
    struct Entry {
        std::string path;
        std::string name;  // empty: named by the file's base name
        bool repeat = false;
    };

    explicit GameAssetsAir(platform::Singleton<GameAssetsAir>::Token) {}
    static GameAssetsAir& instance();

    void dispose() override {}
    void init() override {}
    void enqueueConfig(platform::AssetManager& assetManager) override;
    void enqueueAssets(platform::AssetManager& assetManager) override;

    static const std::vector<Entry>& configEntries();
    static const std::vector<Entry>& assetEntries();

private:
    static void enqueueAll(platform::AssetManager& assetManager, const std::vector<Entry>& entries);
};
