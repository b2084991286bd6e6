/*
 * Plays a pretend ad with two timers and one sliding panel. init builds all three;
 * loadInterstitial runs the delay timer, whose end sets the ready flag and sends received or
 * failed; showInterstitial needs that flag, slides the panel to y 0 and runs the count-down. The
 * count-down's end and a click both go through hide, which clears the flag, stops both timers and
 * slides the panel out, before they send viewed or dismissed. The timer-end and click callbacks
 * and showInterstitial hold a shared pointer to the object while they send, since a listener may
 * drop the last other one.
 */
#include "interfaces/AdsFakeAPI.h"

#include <algorithm>

#include "interfaces/AdsFakeAPIErrorEvent.h"
#include "interfaces/AdsFakeAPIEvent.h"
#include "interfaces/InterfaceFactory.h"
#include "platform/display/NativeObject.h"
#include "platform/display/NativeOverlay.h"
#include "platform/display/NativeTextBox.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/Timer.h"
#include "platform/tween/Tween.h"
#include "platform/tween/TweenRunner.h"

namespace {
constexpr double MARGIN = 128;  // pixels of the game left visible around the frame
constexpr double BORDER = 4;
constexpr double TEXT_HEIGHT = 256;
constexpr double TEXT_SIZE = 32;
constexpr std::uint32_t FRAME_COLOR = 0xFF0000;

enum Listener { DELAY_COMPLETE = 1, SHOW_TICK, SHOW_COMPLETE, PANEL_CLICK };
}  // namespace

AdsFakeAPI::~AdsFakeAPI() {
    dispose();
}

std::string AdsFakeAPI::adTimeText(int secondsLeft) {
    return "Advertisement will close in " + std::to_string(secondsLeft) +
           " sec\nClick anywhere to dismiss";
}

void AdsFakeAPI::init(const nlohmann::json& ads_obj) {
    (void)ads_obj;
    platform::logLine("INIT AdsFakeAPI");
    // Without a known screen size the last one stays, at first 256 by 256.
    if (const auto& screen = InterfaceFactory::instance().screenSize()) {
        _screenW = screen->screenW;
        _screenH = screen->screenH;
    }
    dispose();  // a second set-up starts from a new panel and new timers
    // On a screen too small for the margins the sizes stop at 0 instead of going negative.
    _interstitial_sprt = std::make_shared<platform::NativeObject>();
    _adTime_txt = std::make_shared<platform::NativeTextBox>(std::max(0.0, _screenW - 2 * MARGIN),
                                                            TEXT_HEIGHT);
    _adTime_txt->setX(MARGIN);
    // Centres the box only because TEXT_HEIGHT equals 2 * MARGIN: on a screen 768 high, y is (768
    // - 256) / 2 = 256 and the box ends at 512, around the middle at 384. A change to either
    // constant needs this line changed too.
    _adTime_txt->setY((_screenH - 2 * MARGIN) / 2);
    _adTime_txt->setSize(TEXT_SIZE);
    _adTime_txt->setCentered(true);
    _adTime_txt->setBorder(true);
    _adTime_txt->setBorderColor(0x000000);
    _adTime_txt->setMouseEnabled(false);
    writeText(AD_FINISH_TIME_SEC);
    _interstitial_sprt->addChild(_adTime_txt);
    platform::NativeOverlay::instance().addChild(_interstitial_sprt);
    _interstitial_sprt->setX(0);
    _interstitial_sprt->setY(_screenH);
    drawLook();
    _interstitial_sprt->addEventListener(
        platform::NativeObject::kClick,
        platform::EventHandler(this, PANEL_CLICK, [this](platform::Event&) { clickCb(); }));

    _delay_timer = std::make_shared<platform::Timer>(DELAY_TIME_SEC * 1000, 1);
    _delay_timer->addEventListener(
        platform::event_type::kTimerComplete,
        platform::EventHandler(this, DELAY_COMPLETE,
                               [this](platform::Event&) { delayCompleteCb(); }));
    _adShow_timer = std::make_shared<platform::Timer>(1000, AD_FINISH_TIME_SEC);
    _adShow_timer->addEventListener(
        platform::event_type::kTimer,
        platform::EventHandler(this, SHOW_TICK, [this](platform::Event&) { showTickCb(); }));
    _adShow_timer->addEventListener(
        platform::event_type::kTimerComplete,
        platform::EventHandler(this, SHOW_COMPLETE,
                               [this](platform::Event&) { showCompleteCb(); }));
}

// May be called before init: drawLook then finds no panel and returns, and init draws with the
// type stored here.
void AdsFakeAPI::setAdType(int type) {
    _adType = type;
    drawLook();
}

void AdsFakeAPI::drawLook() {
    if (!_interstitial_sprt) return;
    const double frameW = std::max(0.0, _screenW - 2 * MARGIN);
    const double frameH = std::max(0.0, _screenH - 2 * MARGIN);
    const double insideW = std::max(0.0, frameW - 2 * BORDER);
    const double insideH = std::max(0.0, frameH - 2 * BORDER);
    _interstitial_sprt->clearFills();
    _interstitial_sprt->fillRect({MARGIN, MARGIN, frameW, frameH}, FRAME_COLOR);
    // Painted over the red rectangle, so that only a rim of BORDER pixels stays red. On a 1024 by
    // 768 screen the frame is 768 by 512 at (128, 128) and the inside 760 by 504 at (132, 132).
    _interstitial_sprt->fillRect({MARGIN + BORDER, MARGIN + BORDER, insideW, insideH},
                                 _adType == 2 ? 0x000000 : 0xFFFFFF);
    _adTime_txt->setColor(_adType == 2 ? 0xFFFFFF : 0x000000);
}

void AdsFakeAPI::writeText(int secondsLeft) {
    if (_adTime_txt) _adTime_txt->setText(adTimeText(secondsLeft));
}

bool AdsFakeAPI::isLoading() const {
    return _delay_timer && _delay_timer->running();
}

void AdsFakeAPI::loadInterstitial() {
    // Set before the running check, so a second call during a delay can still change its outcome
    // without starting the delay again.
    _delay_obj = !_isAdReceivedFailed;
    if (!_delay_timer || _delay_timer->running()) return;
    _delay_timer->reset();
    _delay_timer->start();
}

void AdsFakeAPI::delayCompleteCb() {
    const auto self = weak_from_this().lock();
    _delay_timer->stop();
    sendOutcome(_delay_obj);
}

void AdsFakeAPI::sendOutcome(bool ready) {
    // The flag is set before the event goes out, so a listener to the received event can call
    // showInterstitial at once.
    _isInterstitialReady = ready;
    if (ready) {
        AdsFakeAPIEvent event(AdsFakeAPIEvent::AD_RECEIVED);
        dispatchEvent(event);
    } else {
        AdsFakeAPIErrorEvent event(AdsFakeAPIErrorEvent::AD_RECEIVED_FAILED);
        dispatchEvent(event);
    }
}

void AdsFakeAPI::showInterstitial() {
    if (!_isInterstitialReady || !_interstitial_sprt) return;
    const auto self = weak_from_this().lock();
    AdsFakeAPIEvent displayed(AdsFakeAPIEvent::AD_DISPLAYED);
    dispatchEvent(displayed);
    if (!_interstitial_sprt) return;  // a listener disposed the network
    slideTo(0);
    _adShow_timer->reset();
    _adShow_timer->start();
    writeText(AD_FINISH_TIME_SEC);
}

void AdsFakeAPI::showTickCb() {
    // The text counts down as the ticks count up: after 2 ticks it shows 5 - 2 = 3 seconds.
    writeText(AD_FINISH_TIME_SEC - _adShow_timer->currentCount());
}

void AdsFakeAPI::showCompleteCb() {
    const auto self = weak_from_this().lock();
    hide();
    AdsFakeAPIEvent viewed(AdsFakeAPIEvent::AD_VIEWED);
    dispatchEvent(viewed);
}

// hide stops the count-down before the event is sent, so a dismissed ad does not also report
// itself as viewed.
void AdsFakeAPI::clickCb() {
    const auto self = weak_from_this().lock();
    hide();
    AdsFakeAPIEvent dismissed(AdsFakeAPIEvent::AD_DISMISSED);
    dispatchEvent(dismissed);
}

void AdsFakeAPI::hide() {
    _isInterstitialReady = false;
    // Read before the timer is stopped, as isLoading only asks whether that timer runs. A cut load
    // sends its failure from within hide, and so ahead of the viewed or dismissed event of the
    // caller.
    const bool loadCut = isLoading();
    if (_delay_timer) _delay_timer->stop();
    if (_adShow_timer) _adShow_timer->stop();
    slideTo(_screenH);
    // A load whose delay was cut off still ends, as a failure: otherwise its provider would
    // wait for it for ever and ignore every later load.
    if (loadCut) sendOutcome(false);
}

void AdsFakeAPI::slideTo(double y) {
    if (!_interstitial_sprt) return;
    auto tween = platform::Tween::create(_interstitial_sprt, SLIDE_FRAMES);
    tween->animate("y", y);
    platform::TweenRunner::main().add(tween);
}

void AdsFakeAPI::dispose() {
    if (_interstitial_sprt) {
        // The owner and the listener id identify the handler to remove, so an empty function is
        // enough here.
        _interstitial_sprt->removeEventListener(
            platform::NativeObject::kClick,
            platform::EventHandler(this, PANEL_CLICK, [](platform::Event&) {}));
    }
    for (auto* timer : {&_delay_timer, &_adShow_timer}) {
        if (!*timer) continue;
        (*timer)->stop();
        (*timer)->removeEventListeners();
        // Drops the shared pointer and does not rewind the timer. The null pointers make a second
        // dispose harmless and turn loadInterstitial into a call that starts nothing until init
        // runs again.
        timer->reset();
    }
    // A slide under way moves the panel off the layer on to its end, unseen.
    if (_interstitial_sprt) _interstitial_sprt->removeFromParent();
    _interstitial_sprt.reset();
    _adTime_txt.reset();
    _delay_obj = false;
}
