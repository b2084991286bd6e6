#pragma once

#include <functional>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>

#include "core/RemoteConfig.h"
#include "infra/statesStar/ScreenServices.h"
#include "platform/assets/AssetManager.h"

class SoundManager;

namespace platform {
class Event;
class Timer;
}  // namespace platform

namespace game_states {

// The boot's work, without a screen: loads and checks the configuration files, sets up the
// rate prompt and the backend, races the remote configuration record "config" against a
// time-out while every asset folder loads, registers the sounds, then restores the saved game,
// picks the ad networks and applies volumes and language. Reports to its owner through the
// hooks; shows nothing itself. Make it with std::make_shared: the answers hold it weakly.
class BootSequence : public std::enable_shared_from_this<BootSequence> {
public:
    static constexpr double REMOTE_CONFIG_TIMEOUT_MS = 10000;
    static constexpr double PROGRESS_BAR_BASE = 10;
    static constexpr double PROGRESS_BAR_ASSETS = 80;
    static constexpr double PROGRESS_BAR_REMOTE_CONFIG = 10;

    // Loads what is queued in the manager and reports the progress ratio (exactly 1 once).
    using QueueLoader = std::function<void(platform::AssetManager& assetManager,
                                           platform::AssetManager::ProgressCallback onProgress)>;

    struct Hooks {
        // The progress out of 100.
        std::function<void(double value)> progress;
        // A configuration file is missing or malformed; the boot has stopped.
        std::function<void()> failed;
        // Everything is loaded, restored and applied: the start prompt may show.
        std::function<void()> completed;
    };

    // The assets and the two sound managers of the application; none is owned.
    BootSequence(const ScreenServices& services, Hooks hooks);
    BootSequence(const BootSequence&) = delete;
    BootSequence& operator=(const BootSequence&) = delete;
    ~BootSequence();

    // Replaces how the asset folders are loaded (not the configuration files); empty restores
    // the asset manager's own loading.
    static void setAssetsLoaderForTests(QueueLoader loader);

    // Starts with the configuration files; nothing happens without an asset manager.
    void loadConfig();
    // Stops the time-out; no hook runs after this.
    void dispose();

    const std::optional<RemoteConfig>& remoteConfig() const { return _remoteConfig; }
    bool isFailed() const { return _isFailed; }

private:
    void configProgressCb(double ratio);
    void configLoadedCb();
    bool checkConfig();
    void configure();
    void loadRemoteConfig();
    void remoteConfigCb();
    void remoteConfigLoadedCb(const nlohmann::json& record);
    void remoteConfigFailedCb(const std::string& error, int status);
    void remoteConfigTimeoutCb(platform::Event& event);
    void loadAssets();
    void assetsProgressCb(double ratio);
    void assetsLoadedCb();
    void prepareSound();
    void checkInitCompleted();
    void initCompletedCb();
    double barValue() const;
    void report(double value) const;

    platform::AssetManager* _assetManager = nullptr;
    SoundManager* _musicManager = nullptr;
    SoundManager* _sfxManager = nullptr;
    Hooks hooks_;
    std::optional<RemoteConfig> _remoteConfig;
    std::shared_ptr<platform::Timer> _remoteConfig_timer;
    bool _remoteConfigLoaded = false;
    bool _assetsLoaded = false;
    bool _configLoaded = false;
    bool _initCompleted = false;
    bool _isFailed = false;
    double _ratio = 0;
    double _lastTime = 0;
};

}  // namespace game_states
