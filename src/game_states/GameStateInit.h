#pragma once

#include <functional>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>

#include "core/RemoteConfig.h"
#include "infra/statesStar/GameStateBase.h"
#include "platform/assets/AssetManager.h"

class GameVars;
class UiProgressBar;

namespace platform {
class Event;
class Image;
class TextField;
class Timer;
}  // namespace platform

namespace game_states {

// The first screen: shows the boot background and a progress bar, loads the configuration and
// every asset folder, asks the backend for the remote configuration record "config" (with a
// time-out), registers the sounds, restores or resets the saved game, applies volumes and
// language and waits for a tap on the start prompt, which opens the menu.
class GameStateInit : public GameStateBase {
public:
    static constexpr double REMOTE_CONFIG_TIMEOUT_MS = 10000;
    static constexpr double PROGRESS_BAR_BASE = 10;
    static constexpr double PROGRESS_BAR_ASSETS = 80;
    static constexpr double PROGRESS_BAR_REMOTE_CONFIG = 10;
    static constexpr int FADE_FRAMES = 30;
    static constexpr int MOVE_OUT_FRAMES = 30;
    // Shown instead of the prompt when a configuration file is missing or malformed.
    static constexpr const char* CONFIG_ERROR_TEXT =
        "The game files are damaged. Please reinstall.";

    // Loads what is queued in the manager and reports the progress ratio (exactly 1 once).
    using QueueLoader = std::function<void(platform::AssetManager& assetManager,
                                           platform::AssetManager::ProgressCallback onProgress)>;
    // A whole number from low to high inclusive.
    using RandomInt = std::function<double(double low, double high)>;

    // Replaces how the asset folders are loaded (not the configuration files); empty restores
    // the asset manager's own loading.
    static void setAssetsLoaderForTests(QueueLoader loader);
    // Replaces the random source of the network picks; empty restores GameUtils'.
    static void setRandomIntForTests(RandomInt randomInt);

    void init(GameStateMachine* gameStateMachine) override;
    void dispose() override;
    // Slides the screen up and off, then reports that it has moved out.
    void moveOut(const std::string& newStateName_str) override;

    UiProgressBar* progressBar() const { return _progressBar.get(); }
    platform::TextField* info_txt() const { return _info_txt.get(); }
    platform::Image* bck_img() const { return _bck_img.get(); }
    const std::optional<RemoteConfig>& remoteConfig() const { return _remoteConfig; }
    // The start prompt is up and taps are taken.
    bool isStarted() const { return _isStarted; }
    // The configuration could not be read; the boot has stopped.
    bool isFailed() const { return _isFailed; }

    // One of the network bits set in mask (1, 2, 4, ... 128), each with the same chance, or 0.
    static int randomAdsType(int mask, const RandomInt& randomInt);
    // Whether the saved game must be reset from the shipped defaults for this application
    // version: no saved object (or no "perInstall" half) always, else when the saved version
    // reads as a smaller decimal number.
    static bool isResetNeeded(const nlohmann::json& gameVars_obj,
                              const std::string& appVersion_str);
    // A saved volume: a number is clamped to 0..2, anything else takes the shipped default.
    static double readVolume(const GameVars& gameVars, const char* key,
                             const nlohmann::json* shippedVars);
    // The code of the language index in a "languages" text; an index outside it picks 0.
    static int languageIndex(double languageType, int numLanguages);

private:
    void initGameVars();
    void createProgressBar();
    void loadConfig();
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
    void restoreGameData();
    void initAds(const nlohmann::json& ads, const char* maskKey, const char* typeKey);
    void applyVolumes();
    void setLanguage();
    void start();
    void touchCb(platform::Event& event);
    double barValue() const;
    std::weak_ptr<GameStateInit> weakSelf();

    std::shared_ptr<platform::Image> _bck_img;
    std::shared_ptr<UiProgressBar> _progressBar;
    std::shared_ptr<platform::TextField> _info_txt;
    platform::AssetManager* _assetManager = nullptr;
    std::optional<RemoteConfig> _remoteConfig;
    std::shared_ptr<platform::Timer> _remoteConfig_timer;
    bool _remoteConfigLoaded = false;
    bool _assetsLoaded = false;
    bool _configLoaded = false;
    bool _initCompleted = false;
    bool _isStarted = false;
    bool _isFailed = false;
    double _ratio = 0;
    double _lastTime = 0;
};

}  // namespace game_states
