#pragma once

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

    // Fills the null fields from the application object and the adapter factory.
    void resolve();
};
