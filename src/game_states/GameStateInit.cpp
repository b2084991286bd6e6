#include "game_states/GameStateInit.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "common/Enums.h"
#include "common/GameUtils.h"
#include "core/BootBackground.h"
#include "game_states/GameStateMenu.h"
#include "infra/data/GameVars.h"
#include "infra/managers/LocaleManager.h"
#include "infra/managers/SoundManager.h"
#include "infra/statesStar/GameStateMachine.h"
#include "infra/uiStar/UiProgressBar.h"
#include "platform/display/Image.h"
#include "platform/display/TextField.h"
#include "platform/display/TextureAtlas.h"
#include "platform/display/TouchEvent.h"
#include "platform/tween/Tween.h"
#include "platform/tween/TweenRunner.h"

namespace game_states {

namespace {

constexpr double STATE_W = 512;
constexpr double STATE_H = 384;
constexpr std::uint32_t TEXT_COLOR = 0xFFFFFFCC;

// The progress-bar skin built into the program: an empty and a full track, 512 x 64 pixels
// each, one above the other.
std::shared_ptr<platform::TextureAtlas> progressBarAtlas() {
    constexpr int w = 512, h = 128, trackH = 64;
    std::vector<std::uint8_t> px(static_cast<std::size_t>(w) * h * 4, 0);
    for (int y = 0; y < h; ++y) {
        // Rows 0 to 63 make the empty track and rows 64 to 127 the full one. Row 70, for example,
        // is row 6 of the full track.
        const bool full = y >= trackH;
        const int ty = y % trackH;
        for (int x = 0; x < w; ++x) {
            // A rounded track with a one-pixel-wide soft edge.
            const double r = 24, cy = trackH / 2.0 - 0.5, halfLen = w / 2.0 - r - 8;
            // How far the pixel lies beyond the straight middle part, which reaches 256 - 24 - 8 =
            // 224 to either side of the centre. It is zero within that part, so the distance below
            // is purely vertical there and bends round the caps outside it.
            const double dx = std::max(0.0, std::fabs(x - (w / 2.0 - 0.5)) - halfLen);
            const double d = std::hypot(dx, ty - cy);
            // Coverage falls from 1 to 0 across one pixel at the radius of 24: a distance of 23.5
            // gives 1, 24 gives 0.5 and 24.5 gives 0.
            const double a = std::clamp(r - d + 0.5, 0.0, 1.0);
            std::uint8_t* p = &px[(static_cast<std::size_t>(y) * w + x) * 4];
            if (full) {
                p[0] = 0xF2, p[1] = 0xC8, p[2] = 0x5A;
            } else {
                p[0] = 0x22, p[1] = 0x1E, p[2] = 0x38;
            }
            // The empty track is partly transparent even where fully covered. Half coverage gives
            // 128 on the full track and 100 on the empty one.
            p[3] = static_cast<std::uint8_t>(std::lround(a * (full ? 255 : 200)));
        }
    }
    auto texture = platform::Texture::fromPixels(w, h, px, 2);
    auto atlas = std::make_shared<platform::TextureAtlas>(texture);
    // The regions must match the rows painted above, and their names are the ones
    // createProgressBar passes to the bar.
    atlas->addRegion("empty", {0, 0, 512, 64});
    atlas->addRegion("full", {0, 64, 512, 64});
    return atlas;
}

}  // namespace

// shared_from_this gives a base class pointer, hence the cast. The screen must already be held by
// a shared_ptr.
std::weak_ptr<GameStateInit> GameStateInit::weakSelf() {
    return std::static_pointer_cast<GameStateInit>(shared_from_this());
}

void GameStateInit::init(GameStateMachine* gameStateMachine) {
    GameStateBase::init(gameStateMachine);
    initGameVars();
    _assetManager = services().assetManager;

    _bck_img = std::make_shared<platform::Image>(BootBackground::texture());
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
    auto self = weakSelf();
    BootSequence::Hooks hooks;
    hooks.progress = [self](double value) {
        auto screen = self.lock();
        if (screen && screen->_progressBar) screen->_progressBar->setValue(value);
    };
    hooks.failed = [self] {
        if (auto screen = self.lock()) screen->configFailedCb();
    };
    hooks.completed = [self] {
        if (auto screen = self.lock()) screen->startWhenActive();
    };
    boot_ = std::make_shared<BootSequence>(services(), std::move(hooks));
    boot_->loadConfig();
}

void GameStateInit::initGameVars() {
    GameVars& vars = GameVars::instance();
    double scale = 1, paddingX = 0, paddingY = 0;
    if (const auto& screen = services().screen) {
        scale = GameUtils::calcScaleFactor(std::round(screen->viewportW),
                                           std::round(screen->viewportH), STATE_W, STATE_H);
        paddingX = STATE_W - screen->screenW / scale;
        paddingY = STATE_H - screen->screenH / scale;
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
    // Before the pivot: every change of the size, maxVal or scale factor redraws the bar, and
    // a redraw puts the pivot back where its alignment wants it.
    _progressBar->setMaxVal(100);
    _progressBar->setPivotX(128);
    _progressBar->setPivotY(16);
    _progressBar->setScaleX(0.5);
    _progressBar->setScaleY(0.5);
    _progressBar->setX(256);
    _progressBar->setY(320);
    _progressBar->setTouchable(false);
    // The values run to 100, the sum of the sequence's shares of 10, 80 and 10.
    _progressBar->setValue(0);
    addChild(_progressBar);
}

// Returns a reference, so the empty answer has to be a static that outlives the call. It is given
// before init and after dispose.
const std::optional<RemoteConfig>& GameStateInit::remoteConfig() const {
    static const std::optional<RemoteConfig> none;
    return boot_ ? boot_->remoteConfig() : none;
}

void GameStateInit::configFailedCb() {
    _isFailed = true;
    _info_txt->setText(CONFIG_ERROR_TEXT);
    _info_txt->setFontSize(16);
    if (services().filesDamaged) services().filesDamaged();
}

void GameStateInit::activate() {
    _isActive = true;
    if (!_isStartHeld) return;
    // Cleared before the start, so a later activation does not start the prompt a second time.
    _isStartHeld = false;
    start();
}

// Does not pause the loading; it just makes startWhenActive hold the prompt back.
void GameStateInit::deactivate() {
    _isActive = false;
}

void GameStateInit::startWhenActive() {
    // While the application is inactive the display stands still: the prompt, its fade and its
    // sound wait for the application to come back.
    if (_isActive) {
        start();
    } else {
        _isStartHeld = true;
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

    if (SoundManager* sfx = services().sfxManager) sfx->playSound("witch_laugh_R2C");
    _bck_img->addEventListener(platform::event_type::kTouch,
                               platform::EventHandler(this, &GameStateInit::touchCb));
    _isStarted = true;
}

void GameStateInit::touchCb(platform::Event& event) {
    auto* touch = dynamic_cast<platform::TouchEvent*>(&event);
    if (!touch || !touch->getTouch(_bck_img.get(), platform::TouchPhase::Ended)) return;
    if (SoundManager* sfx = services().sfxManager) sfx->playSound("_game_start");
    // The machine may dispose this screen inside setState: nothing of it is touched after.
    if (GameStateMachine* machine = _gameStateMachine) machine->setState<GameStateMenu>();
}

void GameStateInit::moveOut(const std::string&) {
    auto tween = platform::Tween::create(shared_from_this(), MOVE_OUT_FRAMES);
    auto self = weakSelf();
    // The machine is told when the slide to -384 ends. Both the screen and its machine are tested
    // then, as either may be gone after the 30 frames.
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
    // The sequence is disposed before the bar and the text, so its hooks are empty by the time
    // those are released.
    if (boot_) boot_->dispose();
    if (_progressBar) {
        _progressBar->removeFromParent();
        _progressBar->dispose();
    }
    if (_info_txt) _info_txt->removeFromParent();
    platform::TweenRunner::main().removeTweensOf(this);
    _assetManager = nullptr;
    boot_.reset();
    _progressBar.reset();
    _info_txt.reset();
    GameStateBase::dispose();
    _bck_img.reset();
}

}  // namespace game_states
