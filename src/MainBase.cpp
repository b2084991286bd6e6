#include "MainBase.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "GameLogic.h"
#include "common/GameUtils.h"
#include "core/BootBackground.h"
#include "core/GameEngine.h"
#include "infra/managers/SoundManager.h"
#include "interfaces/IGameData.h"
#include "interfaces/InterfaceFactory.h"
#include "platform/assets/AssetManager.h"
#include "platform/display/NativeBitmap.h"
#include "platform/display/NativeOverlay.h"
#include "platform/display/Stage.h"
#include "platform/display/Texture.h"
#include "platform/runtime/Clock.h"
#include "platform/runtime/Event.h"
#include "platform/runtime/Lifecycle.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/NumberText.h"
#include "platform/runtime/TaskQueue.h"
#include "platform/tween/Tween.h"
#include "platform/tween/TweenRunner.h"

namespace {

constexpr std::uint32_t STAGE_COLOR = 0x333333;

std::string nowText() {
    return platform::number_text::toText(std::round(platform::Clocks::wall().nowMs()));
}

}  // namespace

MainBase::Geometry MainBase::calcGeometry(double fullScreenWidth, double fullScreenHeight) {
    Geometry g;
    g.screenW = std::max(fullScreenWidth, fullScreenHeight);
    g.screenH = std::min(fullScreenWidth, fullScreenHeight);
    g.scale = GameUtils::calcScaleFactor(g.screenW, g.screenH, STATE_W, STATE_H);
    g.paddingX = STATE_W - g.screenW / g.scale;
    g.paddingY = STATE_H - g.screenH / g.scale;
    g.splashScale = 0.5 * g.scale;
    g.splashX = -0.5 * g.paddingX * g.scale;
    g.splashY = -0.5 * g.paddingY * g.scale;
    // The stage fitted into the screen as reported, covering it and centred.
    const double fit = std::max(fullScreenWidth / STATE_W, fullScreenHeight / STATE_H);
    g.viewport.width = STATE_W * fit;
    g.viewport.height = STATE_H * fit;
    g.viewport.x = (fullScreenWidth - g.viewport.width) / 2;
    g.viewport.y = (fullScreenHeight - g.viewport.height) / 2;
    return g;
}

MainBase::MainBase(Host host) : host_(std::move(host)) {
    platform::logLine("in Main:Main " + nowText());
    // What init() does, called by name: a virtual call from a constructor never reaches an
    // override.
    MainBase::startGame();
}

MainBase::~MainBase() {
    *alive_ = false;
    if (!disposed_) {
        if (auto* factory = platform::Singleton<InterfaceFactory>::find()) {
            factory->setScreenSize(std::nullopt);
        }
        listenToLifecycle(false);
        if (host_.stage) {
            host_.stage->removeEventListener(
                platform::event_type::kContextCreated,
                platform::EventHandler(this, &MainBase::contextCreatedCb));
        }
        removeSplash();
        if (_gameLogic) {
            _gameLogic->dispose();
            _gameLogic->removeFromParent();
        }
    }
}

void MainBase::startGame() {
    platform::logLine("in Main:startGame " + nowText());
    geometry_ = calcGeometry(host_.fullScreenWidth, host_.fullScreenHeight);

    _bck_bmp = std::make_shared<platform::NativeBitmap>(BootBackground::texture());
    _bck_bmp->setScaleX(geometry_.splashScale);
    _bck_bmp->setScaleY(geometry_.splashScale);
    _bck_bmp->setX(geometry_.splashX);
    _bck_bmp->setY(geometry_.splashY);
    platform::NativeOverlay::instance().addChild(_bck_bmp);

    if (host_.stage) {
        host_.stage->setStageSize(STATE_W, STATE_H);
        host_.stage->addEventListener(platform::event_type::kContextCreated,
                                      platform::EventHandler(this, &MainBase::contextCreatedCb));
    }
    // The root comes on the next loop pass, once the application object is complete.
    std::weak_ptr<bool> alive = alive_;
    platform::TaskQueue::main().post([this, alive] {
        if (auto a = alive.lock(); a && *a) rootCreatedCb();
    });
}

void MainBase::rootCreatedCb() {
    if (_gameLogic || disposed_) return;
    platform::logLine("in Main:rootCreatedCb " + nowText());
    InterfaceFactory::instance().setScreenSize(
        InterfaceFactory::ScreenSize{geometry_.screenW, geometry_.screenH});
    _assetManager = std::make_unique<platform::AssetManager>(TEXTURES_SCALE_FACTOR);
    _musicManager = std::make_unique<SoundManager>();
    _sfxManager = std::make_unique<SoundManager>();
    _gameLogic = std::make_shared<GameLogic>();
    _gameLogic->setServices(screenServices());
    if (host_.stage) host_.stage->addChildAt(_gameLogic, 0);
    _gameLogic->init();
    _gameLogic->startGame();
    _gameLogic->activate();
    listenToLifecycle(true);
    // The window may have lost its focus before this first pass, when nobody listened yet: the
    // game then starts as it would on that loss, paused (no play time passes before this).
    if (!platform::Lifecycle::instance().isActive()) _gameLogic->deactivate();
}

ScreenServices MainBase::screenServices() const {
    ScreenServices services;
    services.assetManager = _assetManager.get();
    services.musicManager = _musicManager.get();
    services.sfxManager = _sfxManager.get();
    std::weak_ptr<GameLogic> logic = _gameLogic;
    services.gameTimeMs = [logic] {
        auto root = logic.lock();
        return root ? root->gameTimeMs() : 0.0;
    };
    services.screen = ScreenServices::Screen{geometry_.screenW, geometry_.screenH,
                                             geometry_.viewport.width, geometry_.viewport.height};
    services.filesDamaged = host_.filesDamaged;
    return services;
}

void MainBase::contextCreatedCb(platform::Event&) {
    // The root always exists before the first context report.
    rootCreatedCb();
    platform::logLine("in Main:contextCreatedCb " + nowText());
    if (host_.stage) host_.stage->setColor(STAGE_COLOR);
    if (contextSeen_) return;
    contextSeen_ = true;
    if (!_bck_bmp) return;
    auto tween = platform::Tween::create(_bck_bmp, SPLASH_FADE_FRAMES);
    std::weak_ptr<bool> alive = alive_;
    tween->setDelay(SPLASH_DELAY_FRAMES)
        .fadeTo(0)
        .setFadeWithVisibility(true)
        .onComplete([this, alive] {
            if (auto a = alive.lock(); a && *a) removeSplash();
        });
    platform::TweenRunner::main().add(tween);
}

void MainBase::removeSplash() {
    if (!_bck_bmp) return;
    _bck_bmp->removeFromParent();
    _bck_bmp.reset();
}

void MainBase::listenToLifecycle(bool listen) {
    auto& life = platform::Lifecycle::instance();
    const std::pair<const char*, void (MainBase::*)(platform::Event&)> handlers[] = {
        {platform::event_type::kActivate, &MainBase::activateCb},
        {platform::event_type::kDeactivate, &MainBase::deactivateCb},
        {platform::event_type::kExiting, &MainBase::exitCb},
    };
    for (const auto& [type, method] : handlers) {
        if (listen) {
            life.addEventListener(type, platform::EventHandler(this, method));
        } else {
            life.removeEventListener(type, platform::EventHandler(this, method));
        }
    }
}

void MainBase::activateCb(platform::Event&) {
    platform::logLine("activateCb !!!");
    if (_gameLogic) _gameLogic->activate();
}

void MainBase::deactivateCb(platform::Event&) {
    platform::logLine("deactivateCb !!!");
    if (_gameLogic) _gameLogic->deactivate();
    // In the background the app may be ended at any time: the running batch's pending state
    // writes go into the save with its hint visits, as on exiting.
    if (GameEngine::hasInstance()) GameEngine::instance()->commitStateUpdates();
    saveGameData();
}

void MainBase::exitCb(platform::Event&) {
    platform::logLine("exitCb !!!");
    if (_gameLogic) _gameLogic->exit();
    // The running batch of commands will not end: its pending state writes go into the save
    // with its hint visits, which were written at once.
    if (GameEngine::hasInstance()) GameEngine::instance()->commitStateUpdates();
    saveGameData();
    // The process may end when this returns: the save is on disk first.
    InterfaceFactory::instance().getGameData().finishSaves();
}

void MainBase::saveGameData() {
    InterfaceFactory::instance().getGameData().saveGameData();
}

void MainBase::dispose() {
    if (disposed_) return;
    disposed_ = true;
    InterfaceFactory::instance().setScreenSize(std::nullopt);
    listenToLifecycle(false);
    if (host_.stage) {
        host_.stage->removeEventListener(platform::event_type::kContextCreated,
                                         platform::EventHandler(this, &MainBase::contextCreatedCb));
    }
    saveGameData();
    InterfaceFactory::instance().getGameData().finishSaves();
    removeSplash();
    // The screens go first: leaving the play screen stops the engine's sounds and hands its
    // scenes back, which still reach the sound managers and the assets.
    if (_gameLogic) {
        _gameLogic->dispose();
        _gameLogic->removeFromParent();
    }
    _gameLogic.reset();
    if (_musicManager) _musicManager->dispose();
    if (_sfxManager) _sfxManager->dispose();
    _musicManager.reset();
    _sfxManager.reset();
    if (_assetManager) _assetManager->purge();
    _assetManager.reset();
}
