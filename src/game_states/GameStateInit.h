#pragma once

#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <utility>

#include "core/RemoteConfig.h"
#include "game_states/AdPicks.h"
#include "game_states/BootSequence.h"
#include "game_states/SaveRestore.h"
#include "infra/statesStar/GameStateBase.h"

class GameVars;
class UiProgressBar;

namespace platform {
class Event;
class Image;
class TextField;
}  // namespace platform

namespace game_states {

// The first screen: shows the boot background and a progress bar while the boot sequence
// loads and restores everything, then the start prompt; a tap on it opens the menu. The work
// itself is the sequence's (BootSequence, SaveRestore, AdPicks); this class only shows it.
class GameStateInit : public GameStateBase {
public:
    static constexpr double REMOTE_CONFIG_TIMEOUT_MS = BootSequence::REMOTE_CONFIG_TIMEOUT_MS;
    static constexpr double PROGRESS_BAR_BASE = BootSequence::PROGRESS_BAR_BASE;
    static constexpr double PROGRESS_BAR_ASSETS = BootSequence::PROGRESS_BAR_ASSETS;
    static constexpr double PROGRESS_BAR_REMOTE_CONFIG = BootSequence::PROGRESS_BAR_REMOTE_CONFIG;
    static constexpr int FADE_FRAMES = 30;
    static constexpr int MOVE_OUT_FRAMES = 30;
    // Shown instead of the prompt when a configuration file is missing or malformed.
    static constexpr const char* CONFIG_ERROR_TEXT =
        "The game files are damaged. Please reinstall.";

    using QueueLoader = BootSequence::QueueLoader;
    using RandomInt = AdPicks::RandomInt;

    // Replaces how the asset folders are loaded (not the configuration files); empty restores
    // the asset manager's own loading.
    static void setAssetsLoaderForTests(QueueLoader loader) {
        BootSequence::setAssetsLoaderForTests(std::move(loader));
    }
    // Replaces the random source of the network picks; empty restores GameUtils'.
    static void setRandomIntForTests(RandomInt randomInt) {
        AdPicks::setRandomIntForTests(std::move(randomInt));
    }

    void init(GameStateMachine* gameStateMachine) override;
    void dispose() override;
    // The application's activation: a boot that completed while it was inactive shows its
    // prompt only when it is active again.
    void activate() override;
    void deactivate() override;
    // Slides the screen up and off, then reports that it has moved out.
    void moveOut(const std::string& newStateName_str) override;

    UiProgressBar* progressBar() const { return _progressBar.get(); }
    platform::TextField* info_txt() const { return _info_txt.get(); }
    platform::Image* bck_img() const { return _bck_img.get(); }
    const std::optional<RemoteConfig>& remoteConfig() const;
    // The start prompt is up and taps are taken.
    bool isStarted() const { return _isStarted; }
    // The configuration could not be read; the boot has stopped.
    bool isFailed() const { return _isFailed; }

    static int randomAdsType(int mask, const RandomInt& randomInt) {
        return AdPicks::randomAdsType(mask, randomInt);
    }
    static bool isResetNeeded(const nlohmann::json& gameVars_obj,
                              const std::string& appVersion_str) {
        return SaveRestore::isResetNeeded(gameVars_obj, appVersion_str);
    }
    static double readVolume(const GameVars& gameVars, const char* key,
                             const nlohmann::json* shippedVars) {
        return SaveRestore::readVolume(gameVars, key, shippedVars);
    }
    static int languageIndex(double languageType, int numLanguages) {
        return SaveRestore::languageIndex(languageType, numLanguages);
    }

private:
    void initGameVars();
    void createProgressBar();
    void configFailedCb();
    void startWhenActive();
    void start();
    void touchCb(platform::Event& event);
    std::weak_ptr<GameStateInit> weakSelf();

    std::shared_ptr<platform::Image> _bck_img;
    std::shared_ptr<UiProgressBar> _progressBar;
    std::shared_ptr<platform::TextField> _info_txt;
    platform::AssetManager* _assetManager = nullptr;
    std::shared_ptr<BootSequence> boot_;
    bool _isStarted = false;
    bool _isFailed = false;
    bool _isActive = true;
    bool _isStartHeld = false;
};

}  // namespace game_states
