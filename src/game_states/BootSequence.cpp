/*
 * Runs the boot as a chain of callbacks. The configuration files load first and are checked; then
 * the remote record, its time-out and the asset folders run side by side. Both branches end in
 * checkInitCompleted, which lets initCompletedCb run once, when the remote branch has an outcome
 * of any kind and the assets are in. The flags _remoteConfigLoaded and _assetsLoaded carry that
 * state, and the progress value is computed from the first of them and _ratio.
 */
#include "game_states/BootSequence.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <system_error>
#include <utility>

#include "common/Enums.h"
#include "game_states/AdPicks.h"
#include "game_states/ConfigJson.h"
#include "game_states/SaveRestore.h"
#include "infra/managers/SoundManager.h"
#include "interfaces/IGameAssets.h"
#include "interfaces/IGameData.h"
#include "interfaces/IGiftiz.h"
#include "interfaces/InterfaceFactory.h"
#include "platform/runtime/Clock.h"
#include "platform/runtime/FileStore.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/NumberText.h"
#include "platform/runtime/Timer.h"
#include "platform/services/BackendService.h"
#include "platform/services/RatePrompt.h"

namespace game_states {

namespace {

// The function-local static is built on first use and shared by every BootSequence, so a replaced
// loader stays in force until it is set again.
BootSequence::QueueLoader& assetsLoader() {
    static BootSequence::QueueLoader loader;
    return loader;
}

double nowMs() {
    return platform::Clocks::wall().nowMs();
}

std::string elapsedText(double sinceMs) {
    return platform::number_text::toText(std::round(nowMs() - sinceMs));
}

}  // namespace

BootSequence::BootSequence(const ScreenServices& services, Hooks hooks)
    : _assetManager(services.assetManager),
      _musicManager(services.musicManager),
      _sfxManager(services.sfxManager),
      hooks_(std::move(hooks)) {}

BootSequence::~BootSequence() = default;

void BootSequence::setAssetsLoaderForTests(QueueLoader loader) {
    assetsLoader() = std::move(loader);
}

void BootSequence::report(double value) const {
    if (hooks_.progress) hooks_.progress(value);
}

void BootSequence::loadConfig() {
    if (_assetManager) {
        InterfaceFactory::instance().getGameAssets().enqueueConfig(*_assetManager);
        // The callback holds the sequence weakly: a load still running does not keep it alive, and
        // progress that arrives after its destruction is dropped.
        std::weak_ptr<BootSequence> self = weak_from_this();
        _assetManager->loadQueue([self](double ratio) {
            if (auto boot = self.lock()) boot->configProgressCb(ratio);
        });
    }
    _lastTime = nowMs();
}

void BootSequence::configProgressCb(double ratio) {
    _ratio = ratio;
    // _configLoaded lets the next stage start once, even if a ratio of 1 is reported again.
    if (ratio < 1 || _configLoaded) return;
    _configLoaded = true;
    platform::logLine("configLoadedCb " + elapsedText(_lastTime));
    _lastTime = nowMs();
    configLoadedCb();
}

// Names the first file that fails, in the order config, vars, state. configure and initCompletedCb
// dereference "gameConfig" without a test of their own, so they depend on this check having
// passed.
bool BootSequence::checkConfig() {
    std::string missing;
    auto config = _assetManager->getObject("gameConfig");
    auto vars = _assetManager->getObject("gameVars");
    auto state = _assetManager->getXml("gameState");
    if (!config || !config->is_object()) {
        missing = "game_data/gameConfig.json";
    } else if (!vars || !vars->is_object()) {
        missing = "game_data/gameVars.json";
    } else if (!state || !state->document_element()) {
        missing = "game_data/gameState.xml";
    }
    if (missing.empty()) return true;
    const std::string& folder = platform::FileStore::instance().installDir();
    std::error_code error;
    // The error_code overload reports a file system error as false instead of throwing, so the
    // message below still gets logged.
    const bool hasFolder = std::filesystem::is_directory(folder, error);
    const std::string message = "boot stopped: " + missing + " of the data folder \"" + folder +
                                "\" is missing or malformed" +
                                (hasFolder ? "" : " (the folder does not exist)");
    platform::logLine(message);
    platform::BackendService::instance().logError(message);
    _isFailed = true;
    if (hooks_.failed) hooks_.failed();
    return false;
}

void BootSequence::configLoadedCb() {
    if (!checkConfig()) return;
    configure();
    // The timer exists and runs before the request goes out, so an answer that comes at once finds
    // it and can stop it. Its repeat count of 1 makes it fire a single time.
    _remoteConfig_timer = std::make_shared<platform::Timer>(REMOTE_CONFIG_TIMEOUT_MS, 1);
    _remoteConfig_timer->addEventListener(
        platform::event_type::kTimer,
        platform::EventHandler(this, &BootSequence::remoteConfigTimeoutCb));
    _remoteConfig_timer->start();
    loadRemoteConfig();
    loadAssets();
}

void BootSequence::configure() {
    const nlohmann::json& config = *_assetManager->getObject("gameConfig");
    platform::RatePrompt& prompt = platform::RatePrompt::instance();
    if (prompt.isSupported()) {
        prompt.create(ConfigJson::memberText(ConfigJson::section(config, "appData"), "appId"),
                      "Rate My Game", "If you like this game, please rate it 5 stars!");
        prompt.setAutoPrompt(false);
    }
    const nlohmann::json& flox = ConfigJson::section(config, "flox");
    std::string gameId = ConfigJson::memberText(flox, "floxGameIdAndroid");
    std::string gameKey = ConfigJson::memberText(flox, "floxGameKeyAndroid");
    // Id and key are replaced as a pair: if either Android value is empty, both come from the
    // general members, so an id is not combined with the key of the other set.
    if (gameId.empty() || gameKey.empty()) {
        gameId = ConfigJson::memberText(flox, "floxGameId");
        gameKey = ConfigJson::memberText(flox, "floxGameKey");
    }
    platform::BackendService::instance().init(
        gameId, gameKey, InterfaceFactory::instance().getGameData().gameVersion_str());
}

void BootSequence::loadRemoteConfig() {
    _remoteConfigLoaded = false;
    std::weak_ptr<BootSequence> self = weak_from_this();
    platform::BackendService::instance().loadRecord(
        "config",
        [self](const nlohmann::json& record) {
            if (auto boot = self.lock()) boot->remoteConfigLoadedCb(record);
        },
        [self](const std::string& error, int status) {
            if (auto boot = self.lock()) boot->remoteConfigFailedCb(error, status);
        });
}

// Shared end of the three outcomes: record, failure and time-out. The flag makes whichever comes
// second return early, so a record that arrives after the time-out is discarded. The listener is
// removed with a handler built from the same object and method as the one added.
void BootSequence::remoteConfigCb() {
    _remoteConfigLoaded = true;
    if (_remoteConfig_timer) {
        _remoteConfig_timer->removeEventListener(
            platform::event_type::kTimer,
            platform::EventHandler(this, &BootSequence::remoteConfigTimeoutCb));
        _remoteConfig_timer->stop();
    }
}

void BootSequence::remoteConfigLoadedCb(const nlohmann::json& record) {
    if (_remoteConfigLoaded) return;
    platform::logLine("remoteConfigLoadedCb");
    remoteConfigCb();
    _remoteConfig = RemoteConfig::fromRecord(record);
    _remoteConfig->setLastServerCallTimeMs(nowMs());
    checkInitCompleted();
}

// A failure does not stop the boot: _remoteConfig stays empty and the restore step receives it
// that way. Only status 404 is also sent to the backend's error log.
void BootSequence::remoteConfigFailedCb(const std::string& error, int status) {
    if (_remoteConfigLoaded) return;
    platform::logLine("remoteConfigFailedCb");
    remoteConfigCb();
    if (status == 404) platform::BackendService::instance().logError(error);
    checkInitCompleted();
}

void BootSequence::remoteConfigTimeoutCb(platform::Event&) {
    if (_remoteConfigLoaded) return;
    platform::logLine("remoteConfigTimeoutCb");
    remoteConfigCb();
    checkInitCompleted();
}

void BootSequence::loadAssets() {
    _assetsLoaded = false;
    // The configuration load left _ratio at 1, which would start the bar at 90 rather than 10.
    _ratio = 0;
    InterfaceFactory::instance().getGameAssets().enqueueAssets(*_assetManager);
    std::weak_ptr<BootSequence> self = weak_from_this();
    auto onProgress = [self](double ratio) {
        if (auto boot = self.lock()) boot->assetsProgressCb(ratio);
    };
    report(barValue());
    if (assetsLoader()) {
        assetsLoader()(*_assetManager, onProgress);
    } else {
        _assetManager->loadQueue(onProgress);
    }
}

// With half of the assets loaded and the remote branch finished this gives 10 + 80 * 0.5 + 10 =
// 60; it reaches 100 when both are done.
double BootSequence::barValue() const {
    return PROGRESS_BAR_BASE + PROGRESS_BAR_ASSETS * _ratio +
           (_remoteConfigLoaded ? PROGRESS_BAR_REMOTE_CONFIG : 0);
}

void BootSequence::assetsProgressCb(double ratio) {
    if (_assetsLoaded) return;
    // The clamp serves the bar only; completion is judged on the ratio as reported, and reports
    // after completion are ignored.
    _ratio = std::clamp(ratio, 0.0, 1.0);
    report(barValue());
    if (ratio < 1) return;
    platform::logLine("assetsLoadedCb " + elapsedText(_lastTime));
    _lastTime = nowMs();
    assetsLoadedCb();
}

void BootSequence::assetsLoadedCb() {
    platform::logLine("assetsLoadedCb");
    _assetsLoaded = true;
    report(barValue());
    // Sounds are registered before the completion check, because that check may run
    // initCompletedCb at once, which applies the volumes to the same managers.
    prepareSound();
    checkInitCompleted();
}

// Needs both managers; with either one absent no sound is registered. "bck_loop" goes to the music
// manager in addition to any entry the loop gave the effects manager.
void BootSequence::prepareSound() {
    if (!_sfxManager || !_musicManager) return;
    for (const std::string& name : _assetManager->getSoundNames()) {
        _sfxManager->addSound(name, _assetManager->getSound(name));
    }
    if (auto music = _assetManager->getSound("bck_loop")) {
        _musicManager->addSound("bck_loop", music);
    }
}

void BootSequence::checkInitCompleted() {
    if (_isFailed) return;
    report(barValue());
    // Called from both branches in either order; the one that finishes last gets past this line.
    // _initCompleted is set before the final step, so a further call cannot repeat it.
    if (!_remoteConfigLoaded || !_assetsLoaded || _initCompleted) return;
    _initCompleted = true;
    initCompletedCb();
}

// The order matters: the saved game is restored before AdPicks reads its masks from the game
// variables, and the completed hook comes last, when the volumes and language have been applied.
void BootSequence::initCompletedCb() {
    platform::logLine("initCompletedCb");
    SaveRestore::restoreGameData(*_assetManager, _remoteConfig);
    const nlohmann::json& ads = ConfigJson::section(*_assetManager->getObject("gameConfig"), "ads");
    AdPicks::initAds(ads, Enums::GAME_VAR_AD_NETWORKS_TYPE, Enums::GAME_VAR_ADS_TYPE);
    AdPicks::initAds(ads, Enums::GAME_VAR_AD_NETWORKS_FALLBACK_TYPE,
                     Enums::GAME_VAR_ADS_FALLBACK_TYPE);
    SaveRestore::applyVolumes(*_assetManager, _sfxManager, _musicManager);
    InterfaceFactory::instance().getGiftiz().init();
    SaveRestore::setLanguage(*_assetManager);
    if (hooks_.completed) hooks_.completed();
}

void BootSequence::dispose() {
    if (_remoteConfig_timer) {
        _remoteConfig_timer->removeEventListener(
            platform::event_type::kTimer,
            platform::EventHandler(this, &BootSequence::remoteConfigTimeoutCb));
        _remoteConfig_timer->stop();
    }
    // Emptying the hooks is what silences the owner's callbacks, since each is tested before it is
    // called. A second dispose finds no timer and only clears empty members.
    hooks_ = {};
    _assetManager = nullptr;
    _remoteConfig.reset();
    _remoteConfig_timer.reset();
}

}  // namespace game_states
