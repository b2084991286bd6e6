#include "game_states/GameStateInit.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <pugixml.hpp>
#include <vector>

#include "Enums.h"
#include "GameUtils.h"
#include "Main.h"
#include "game_states/GameStateMenu.h"
#include "infra/data/GameVars.h"
#include "infra/managers/LocaleManager.h"
#include "infra/managers/SoundManager.h"
#include "infra/statesStar/GameStateMachine.h"
#include "infra/uiStar/UiProgressBar.h"
#include "interfaces/IAds.h"
#include "interfaces/IGameAssets.h"
#include "interfaces/IGameData.h"
#include "interfaces/IGiftiz.h"
#include "interfaces/InterfaceFactory.h"
#include "platform/display/Image.h"
#include "platform/display/TextField.h"
#include "platform/display/TextureAtlas.h"
#include "platform/display/TouchEvent.h"
#include "platform/runtime/Clock.h"
#include "platform/runtime/ErrorHub.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/NumberText.h"
#include "platform/runtime/Timer.h"
#include "platform/services/BackendService.h"
#include "platform/services/RatePrompt.h"
#include "platform/tween/Tween.h"
#include "platform/tween/TweenRunner.h"

namespace game_states {

namespace {

constexpr double STATE_W = 512;
constexpr double STATE_H = 384;
constexpr std::uint32_t TEXT_COLOR = 0xFFFFFFCC;
constexpr double MAX_VOLUME = 2;

GameStateInit::QueueLoader& assetsLoader() {
    static GameStateInit::QueueLoader loader;
    return loader;
}

GameStateInit::RandomInt& randomSource() {
    static GameStateInit::RandomInt source;
    return source;
}

double nowMs() {
    return platform::Clocks::wall().nowMs();
}

std::string elapsedText(double sinceMs) {
    return platform::number_text::toText(std::round(nowMs() - sinceMs));
}

// The progress-bar skin built into the program: an empty and a full track, 512 x 64 pixels
// each, one above the other.
std::shared_ptr<platform::TextureAtlas> progressBarAtlas() {
    constexpr int w = 512, h = 128, trackH = 64;
    std::vector<std::uint8_t> px(static_cast<std::size_t>(w) * h * 4, 0);
    for (int y = 0; y < h; ++y) {
        const bool full = y >= trackH;
        const int ty = y % trackH;
        for (int x = 0; x < w; ++x) {
            // A rounded track with a one-pixel-wide soft edge.
            const double r = 24, cy = trackH / 2.0 - 0.5, halfLen = w / 2.0 - r - 8;
            const double dx = std::max(0.0, std::fabs(x - (w / 2.0 - 0.5)) - halfLen);
            const double d = std::hypot(dx, ty - cy);
            const double a = std::clamp(r - d + 0.5, 0.0, 1.0);
            std::uint8_t* p = &px[(static_cast<std::size_t>(y) * w + x) * 4];
            if (full) {
                p[0] = 0xF2, p[1] = 0xC8, p[2] = 0x5A;
            } else {
                p[0] = 0x22, p[1] = 0x1E, p[2] = 0x38;
            }
            p[3] = static_cast<std::uint8_t>(std::lround(a * (full ? 255 : 200)));
        }
    }
    auto texture = platform::Texture::fromPixels(w, h, px, 2);
    auto atlas = std::make_shared<platform::TextureAtlas>(texture);
    atlas->addRegion("empty", {0, 0, 512, 64});
    atlas->addRegion("full", {0, 64, 512, 64});
    return atlas;
}

std::string memberText(const nlohmann::json& section, const char* key) {
    if (!section.is_object()) return {};
    auto it = section.find(key);
    return it != section.end() && it->is_string() ? it->get<std::string>() : std::string();
}

const nlohmann::json& section(const nlohmann::json& config, const char* name) {
    static const nlohmann::json empty = nlohmann::json::object();
    if (!config.is_object()) return empty;
    auto it = config.find(name);
    return it != config.end() ? *it : empty;
}

}  // namespace

void GameStateInit::setAssetsLoaderForTests(QueueLoader loader) {
    assetsLoader() = std::move(loader);
}

void GameStateInit::setRandomIntForTests(RandomInt randomInt) {
    randomSource() = std::move(randomInt);
}

std::weak_ptr<GameStateInit> GameStateInit::weakSelf() {
    return std::static_pointer_cast<GameStateInit>(shared_from_this());
}

void GameStateInit::init(GameStateMachine* gameStateMachine) {
    GameStateBase::init(gameStateMachine);
    initGameVars();
    IMainBase* main = Main::instance();
    _assetManager = main ? main->assetManager() : nullptr;

    _bck_img = std::make_shared<platform::Image>(MainBase::bootBackgroundTexture());
    _bck_img->setWidth(STATE_W);
    _bck_img->setHeight(STATE_H);
    addChild(_bck_img);

    createProgressBar();

    _info_txt = std::make_shared<platform::TextField>(
        STATE_W, 40, "", "_sans", platform::TextFormat::DEFAULT_FONT_SIZE, TEXT_COLOR);
    _info_txt->setHAlign(platform::HAlign::Center);
    _info_txt->setPivotX(STATE_W / 2);
    _info_txt->setPivotY(20);
    _info_txt->setX(_progressBar->x());
    _info_txt->setY(_progressBar->y());
    _info_txt->setTouchable(false);
    _info_txt->setVisible(true);
    addChild(_info_txt);

    dispatchEventWith(platform::event_type::kComplete);
    loadConfig();
    _lastTime = nowMs();
}

void GameStateInit::initGameVars() {
    GameVars& vars = GameVars::instance();
    double scale = 1, paddingX = 0, paddingY = 0;
    if (Main* main = Main::application()) {
        const MainBase::Geometry& g = main->geometry();
        scale = GameUtils::calcScaleFactor(std::round(g.viewport.width),
                                           std::round(g.viewport.height), STATE_W, STATE_H);
        paddingX = STATE_W - g.screenW / scale;
        paddingY = STATE_H - g.screenH / scale;
    }
    vars.setVar(Enums::GAME_VAR_SCALE_FACTOR, scale);
    vars.setVar(Enums::GAME_VAR_TEXTURES_SCALE, scale == 1 ? 1.0 : 2.0);
    vars.setVar(Enums::GAME_VAR_PADDING_X, paddingX);
    vars.setVar(Enums::GAME_VAR_PADDING_Y, paddingY);
}

void GameStateInit::createProgressBar() {
    auto atlas = progressBarAtlas();
    if (_assetManager) _assetManager->addTextureAtlas("progressBar", atlas);
    _progressBar =
        std::make_shared<UiProgressBar>(atlas, std::vector<std::string>{"empty", "full"});
    _progressBar->setScaleFactor(GameVars::instance().getNumber(Enums::GAME_VAR_SCALE_FACTOR));
    _progressBar->setWidth(256);
    _progressBar->setHeight(32);
    _progressBar->setPivotX(128);
    _progressBar->setPivotY(16);
    _progressBar->setScaleX(0.5);
    _progressBar->setScaleY(0.5);
    _progressBar->setX(256);
    _progressBar->setY(320);
    _progressBar->setTouchable(false);
    _progressBar->setMaxVal(100);
    _progressBar->setValue(0);
    addChild(_progressBar);
}

void GameStateInit::loadConfig() {
    if (!_assetManager) return;
    InterfaceFactory::instance().getGameAssets().enqueueConfig(*_assetManager);
    auto self = weakSelf();
    _assetManager->loadQueue([self](double ratio) {
        if (auto screen = self.lock()) screen->configProgressCb(ratio);
    });
}

void GameStateInit::configProgressCb(double ratio) {
    _ratio = ratio;
    if (ratio < 1 || _configLoaded) return;
    _configLoaded = true;
    platform::logLine("configLoadedCb " + elapsedText(_lastTime));
    _lastTime = nowMs();
    configLoadedCb();
}

bool GameStateInit::checkConfig() {
    std::string missing;
    auto config = _assetManager->getObject("gameConfig");
    auto vars = _assetManager->getObject("gameVars");
    auto state = _assetManager->getXml("gameState");
    if (!config || !config->is_object()) {
        missing = "gameConfig.json";
    } else if (!vars || !vars->is_object()) {
        missing = "gameVars.json";
    } else if (!state || !state->document_element()) {
        missing = "gameState.xml";
    }
    if (missing.empty()) return true;
    const std::string message = "boot stopped: " + missing + " is missing or malformed";
    platform::logLine(message);
    platform::BackendService::instance().logError(message);
    _isFailed = true;
    _info_txt->setText(CONFIG_ERROR_TEXT);
    _info_txt->setFontSize(16);
    return false;
}

void GameStateInit::configLoadedCb() {
    if (!checkConfig()) return;
    configure();
    _remoteConfig_timer = std::make_shared<platform::Timer>(REMOTE_CONFIG_TIMEOUT_MS, 1);
    _remoteConfig_timer->addEventListener(
        platform::event_type::kTimer,
        platform::EventHandler(this, &GameStateInit::remoteConfigTimeoutCb));
    _remoteConfig_timer->start();
    loadRemoteConfig();
    loadAssets();
}

void GameStateInit::configure() {
    const nlohmann::json& config = *_assetManager->getObject("gameConfig");
    platform::RatePrompt& prompt = platform::RatePrompt::instance();
    if (prompt.isSupported()) {
        prompt.create(memberText(section(config, "appData"), "appId"), "Rate My Game",
                      "If you like this game, please rate it 5 stars!");
        prompt.setAutoPrompt(false);
    }
    const nlohmann::json& flox = section(config, "flox");
    std::string gameId = memberText(flox, "floxGameIdAndroid");
    std::string gameKey = memberText(flox, "floxGameKeyAndroid");
    if (gameId.empty() || gameKey.empty()) {
        gameId = memberText(flox, "floxGameId");
        gameKey = memberText(flox, "floxGameKey");
    }
    platform::BackendService::instance().init(
        gameId, gameKey, InterfaceFactory::instance().getGameData().gameVersion_str());
}

void GameStateInit::loadRemoteConfig() {
    _remoteConfigLoaded = false;
    auto self = weakSelf();
    platform::BackendService::instance().loadRecord(
        "config",
        [self](const nlohmann::json& record) {
            if (auto screen = self.lock()) screen->remoteConfigLoadedCb(record);
        },
        [self](const std::string& error, int status) {
            if (auto screen = self.lock()) screen->remoteConfigFailedCb(error, status);
        });
}

void GameStateInit::remoteConfigCb() {
    _remoteConfigLoaded = true;
    if (_remoteConfig_timer) {
        _remoteConfig_timer->removeEventListener(
            platform::event_type::kTimer,
            platform::EventHandler(this, &GameStateInit::remoteConfigTimeoutCb));
        _remoteConfig_timer->stop();
    }
}

void GameStateInit::remoteConfigLoadedCb(const nlohmann::json& record) {
    if (_remoteConfigLoaded) return;
    platform::logLine("remoteConfigLoadedCb");
    remoteConfigCb();
    _remoteConfig = RemoteConfig::fromRecord(record);
    _remoteConfig->setLastServerCallTimeMs(nowMs());
    checkInitCompleted();
}

void GameStateInit::remoteConfigFailedCb(const std::string& error, int status) {
    if (_remoteConfigLoaded) return;
    platform::logLine("remoteConfigFailedCb");
    remoteConfigCb();
    if (status == 404) platform::BackendService::instance().logError(error);
    checkInitCompleted();
}

void GameStateInit::remoteConfigTimeoutCb(platform::Event&) {
    if (_remoteConfigLoaded) return;
    platform::logLine("remoteConfigTimeoutCb");
    remoteConfigCb();
    checkInitCompleted();
}

void GameStateInit::loadAssets() {
    _assetsLoaded = false;
    _ratio = 0;
    InterfaceFactory::instance().getGameAssets().enqueueAssets(*_assetManager);
    auto self = weakSelf();
    auto onProgress = [self](double ratio) {
        if (auto screen = self.lock()) screen->assetsProgressCb(ratio);
    };
    _progressBar->setValue(barValue());
    if (assetsLoader()) {
        assetsLoader()(*_assetManager, onProgress);
    } else {
        _assetManager->loadQueue(onProgress);
    }
}

double GameStateInit::barValue() const {
    return PROGRESS_BAR_BASE + PROGRESS_BAR_ASSETS * _ratio +
           (_remoteConfigLoaded ? PROGRESS_BAR_REMOTE_CONFIG : 0);
}

void GameStateInit::assetsProgressCb(double ratio) {
    if (_assetsLoaded) return;
    _ratio = std::clamp(ratio, 0.0, 1.0);
    _progressBar->setValue(barValue());
    if (ratio < 1) return;
    platform::logLine("assetsLoadedCb " + elapsedText(_lastTime));
    _lastTime = nowMs();
    assetsLoadedCb();
}

void GameStateInit::assetsLoadedCb() {
    platform::logLine("assetsLoadedCb");
    _assetsLoaded = true;
    _progressBar->setValue(barValue());
    prepareSound();
    checkInitCompleted();
}

void GameStateInit::prepareSound() {
    IMainBase* main = Main::instance();
    if (!main || !main->sfxManager() || !main->musicManager()) return;
    for (const std::string& name : _assetManager->getSoundNames()) {
        main->sfxManager()->addSound(name, _assetManager->getSound(name));
    }
    if (auto music = _assetManager->getSound("bck_loop")) {
        main->musicManager()->addSound("bck_loop", music);
    }
}

void GameStateInit::checkInitCompleted() {
    if (_isFailed) return;
    _progressBar->setValue(barValue());
    if (!_remoteConfigLoaded || !_assetsLoaded || _initCompleted) return;
    _initCompleted = true;
    initCompletedCb();
}

void GameStateInit::initCompletedCb() {
    platform::logLine("initCompletedCb");
    restoreGameData();
    const nlohmann::json& ads = section(*_assetManager->getObject("gameConfig"), "ads");
    initAds(ads, Enums::GAME_VAR_AD_NETWORKS_TYPE, Enums::GAME_VAR_ADS_TYPE);
    initAds(ads, Enums::GAME_VAR_AD_NETWORKS_FALLBACK_TYPE, Enums::GAME_VAR_ADS_FALLBACK_TYPE);
    applyVolumes();
    InterfaceFactory::instance().getGiftiz().init();
    setLanguage();
    start();
}

bool GameStateInit::isResetNeeded(const nlohmann::json& gameVars_obj,
                                  const std::string& appVersion_str) {
    double saved = -1;
    if (gameVars_obj.is_object() && gameVars_obj.contains("perInstall") &&
        gameVars_obj["perInstall"].is_object()) {
        const nlohmann::json& perInstall = gameVars_obj["perInstall"];
        auto it = perInstall.find(Enums::GAME_VAR_VERSION);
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

void GameStateInit::restoreGameData() {
    IGameData& data = InterfaceFactory::instance().getGameData();
    data.init(_assetManager);
    nlohmann::json& vars = data.loadGameVars();
    data.loadGameState();
    const std::string appVersion_str = data.gameVersion_str();
    const double appVersion = platform::number_text::toNumber(appVersion_str);
    if (isResetNeeded(vars, appVersion_str)) {
        data.resetGameVars(appVersion);
        data.resetGameState(appVersion);
    } else if (!data.gameState_xml().document_element()) {
        // A saved game without a readable tree: the screens that read it need one.
        data.resetGameState(appVersion);
    }
    if (_remoteConfig) {
        GameVars& gameVars = GameVars::instance();
        gameVars.setVar(Enums::GAME_VAR_LAST_SERVER_CALL_TIME_MS,
                        _remoteConfig->lastServerCallTimeMs());
        gameVars.setVar(Enums::GAME_VAR_AD_NETWORKS_TYPE,
                        static_cast<double>(_remoteConfig->adNetworksType()));
        gameVars.setVar(Enums::GAME_VAR_AD_NETWORKS_FALLBACK_TYPE,
                        static_cast<double>(_remoteConfig->adNetworksFallbackType()));
        data.saveGameVars();
    }
}

int GameStateInit::randomAdsType(int mask, const RandomInt& randomInt) {
    std::vector<int> bits;
    for (int bit = 1; bit <= 128; bit <<= 1) {
        if (mask & bit) bits.push_back(bit);
    }
    if (bits.empty()) return 0;
    const int last = static_cast<int>(bits.size()) - 1;
    const double picked = randomInt ? randomInt(0, last) : GameUtils::calcRandomInt(0, last);
    const int index = std::clamp(static_cast<int>(platform::number_text::toInt32(picked)), 0, last);
    return bits[static_cast<std::size_t>(index)];
}

void GameStateInit::initAds(const nlohmann::json& ads, const char* maskKey, const char* typeKey) {
    try {
        GameVars& vars = GameVars::instance();
        const int bit = randomAdsType(vars.getInt(maskKey), randomSource());
        vars.setVar(typeKey, static_cast<double>(bit));
        if (IAds* provider = InterfaceFactory::instance().getAds(bit)) {
            provider->init(ads);
            provider->loadInterstitial();
        }
    } catch (const std::exception& e) {
        platform::logLine(std::string("ads set-up failed: ") + e.what());
    }
}

double GameStateInit::readVolume(const GameVars& gameVars, const char* key,
                                 const nlohmann::json* shippedVars) {
    double volume = std::nan("");
    if (auto held = gameVars.getVar(key)) {
        if (const double* number = std::get_if<double>(&*held)) volume = *number;
    }
    if (!std::isfinite(volume) && shippedVars && shippedVars->is_object()) {
        const nlohmann::json& perInstall = section(*shippedVars, "perInstall");
        auto it = perInstall.find(key);
        if (it != perInstall.end() && it->is_number()) volume = it->get<double>();
    }
    if (!std::isfinite(volume)) volume = 1;
    return std::clamp(volume, 0.0, MAX_VOLUME);
}

void GameStateInit::applyVolumes() {
    IMainBase* main = Main::instance();
    if (!main) return;
    auto shipped = _assetManager->getObject("gameVars");
    const GameVars& vars = GameVars::instance();
    if (main->sfxManager()) {
        main->sfxManager()->setMasterVolume(
            readVolume(vars, Enums::GAME_VAR_SFX_VOLUME, shipped.get()));
    }
    if (main->musicManager()) {
        main->musicManager()->setMasterVolume(
            readVolume(vars, Enums::GAME_VAR_MUSIC_VOLUME, shipped.get()));
    }
}

int GameStateInit::languageIndex(double languageType, int numLanguages) {
    if (!std::isfinite(languageType)) return 0;
    const int index = platform::number_text::toInt32(languageType);
    return index >= 0 && index < numLanguages ? index : 0;
}

void GameStateInit::setLanguage() {
    const nlohmann::json& settings = section(*_assetManager->getObject("gameConfig"), "settings");
    const std::vector<std::string> codes = GameUtils::split(memberText(settings, "languages"), ',');
    GameVars& vars = GameVars::instance();
    const int index = languageIndex(vars.getNumber(Enums::GAME_VAR_LANGUAGE_TYPE),
                                    static_cast<int>(codes.size()));
    if (index != vars.getInt(Enums::GAME_VAR_LANGUAGE_TYPE)) {
        vars.setVar(Enums::GAME_VAR_LANGUAGE_TYPE, static_cast<double>(index));
    }
    if (codes.empty()) return;
    if (auto table = _assetManager->getXml(codes[static_cast<std::size_t>(index)])) {
        LocaleManager::instance().setLanguage(*table);
    } else {
        platform::logLine("no text table " + codes[static_cast<std::size_t>(index)]);
    }
}

void GameStateInit::start() {
    _info_txt->setText(LocaleManager::instance().getText("init_start_allowed"));
    GameUtils::setTextFieldFont(*_info_txt,
                                GameVars::instance().getInt(Enums::GAME_VAR_LANGUAGE_TYPE), 0.75);
    _info_txt->setAlpha(0);

    auto barFade = platform::Tween::create(_progressBar, FADE_FRAMES);
    barFade->fadeTo(0).setFadeWithVisibility(true);
    platform::TweenRunner::main().add(barFade);
    auto textFade = platform::Tween::create(_info_txt, FADE_FRAMES);
    textFade->fadeTo(1).setFadeWithVisibility(true);
    platform::TweenRunner::main().add(textFade);

    if (IMainBase* main = Main::instance(); main && main->sfxManager()) {
        main->sfxManager()->playSound("witch_laugh_R2C");
    }
    _bck_img->addEventListener(platform::event_type::kTouch,
                               platform::EventHandler(this, &GameStateInit::touchCb));
    _isStarted = true;
}

void GameStateInit::touchCb(platform::Event& event) {
    auto* touch = dynamic_cast<platform::TouchEvent*>(&event);
    if (!touch || !touch->getTouch(_bck_img.get(), platform::TouchPhase::Ended)) return;
    if (IMainBase* main = Main::instance(); main && main->sfxManager()) {
        main->sfxManager()->playSound("_game_start");
    }
    // The machine may dispose this screen inside setState: nothing of it is touched after.
    if (GameStateMachine* machine = _gameStateMachine) machine->setState<GameStateMenu>();
}

void GameStateInit::moveOut(const std::string&) {
    auto tween = platform::Tween::create(shared_from_this(), MOVE_OUT_FRAMES);
    auto self = weakSelf();
    tween->animate("y", -STATE_H).setRoundToInt(true).onComplete([self] {
        auto screen = self.lock();
        if (screen && screen->_gameStateMachine) {
            screen->_gameStateMachine->stateMovedOutCb(screen.get());
        }
    });
    platform::TweenRunner::main().add(tween);
}

void GameStateInit::dispose() {
    if (_bck_img) {
        _bck_img->removeEventListener(platform::event_type::kTouch,
                                      platform::EventHandler(this, &GameStateInit::touchCb));
    }
    if (_remoteConfig_timer) {
        _remoteConfig_timer->removeEventListener(
            platform::event_type::kTimer,
            platform::EventHandler(this, &GameStateInit::remoteConfigTimeoutCb));
        _remoteConfig_timer->stop();
    }
    if (_progressBar) {
        _progressBar->removeFromParent();
        _progressBar->dispose();
    }
    if (_info_txt) _info_txt->removeFromParent();
    platform::TweenRunner::main().removeTweensOf(this);
    _assetManager = nullptr;
    _remoteConfig.reset();
    _remoteConfig_timer.reset();
    _progressBar.reset();
    _info_txt.reset();
    GameStateBase::dispose();
    _bck_img.reset();
}

}  // namespace game_states
