#pragma once

#include <functional>

class IGameData;
class SoundManager;

namespace platform {
class AssetManager;
}

// The application's services that the engine plays with. Not owned.
struct EngineServices {
    platform::AssetManager* assetManager = nullptr;
    SoundManager* sfxManager = nullptr;
    IGameData* gameData = nullptr;
    // The play time in milliseconds; empty: none.
    std::function<double()> gameTimeMs;

    // Fills the null and empty fields from the given ones.
    void fillFrom(const EngineServices& other);
    // Fills a null save data from the adapter factory.
    void resolve();
};
