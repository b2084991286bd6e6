/*
 * Shows messages as a timed run of lines over a fading background. showMessage splits the text
 * into a queue; showNextLine sends the old contents out, announces the new line and hands it to
 * addLine, which fills a pooled content and sets its frame count. The frame handler counts down
 * and calls showNextLine again until the queue is empty and the bar hides. Leaving contents stay
 * on the layer until their own hide event returns them to the pool, so old and new lines can
 * overlap. init must come first, and dispose makes a new init possible.
 */
#include "core/GameInfoBar.h"

#include "common/Enums.h"
#include "common/GameUtils.h"
#include "core/GameInfoBarContent.h"
#include "infra/data/GameVars.h"
#include "platform/assets/AssetManager.h"
#include "platform/display/Image.h"
#include "platform/display/RenderTexture.h"
#include "platform/display/TextLayout.h"
#include "platform/display/TextureAtlas.h"
#include "platform/runtime/Log.h"
#include "platform/tween/Tween.h"
#include "platform/tween/TweenRunner.h"

namespace {
constexpr double BAR_W = 512;
constexpr double BAR_H = 96;
constexpr int BACKGROUND_FADE_FR = 30;
}  // namespace

GameInfoBar::~GameInfoBar() = default;

void GameInfoBar::init(double fontScale) {
    // A second call is ignored, its font scale too, until dispose clears the flag.
    if (_isInit) return;
    _isInit = true;
    fontScale_ = fontScale;
    // Language type 1 doubles the time per character. The variable is read only here, so a later
    // change counts from the next init.
    _langFactor = GameVars::instance().getInt(Enums::GAME_VAR_LANGUAGE_TYPE) == 1 ? 2 : 1;

    std::shared_ptr<platform::TextureAtlas> ui = _assets ? _assets->getTextureAtlas("ui") : nullptr;
    std::shared_ptr<platform::TextureAtlas> avatars =
        _assets ? _assets->getTextureAtlas("avatars") : nullptr;

    _bck_txtr = platform::RenderTexture::create(BAR_W, BAR_H, 2);
    // Without the atlas or the slice the bar still works, with nothing drawn into its background
    // texture.
    if (auto slice = ui ? ui->getTexture("bck9SliceLrg") : nullptr) {
        GameUtils::create9SliceTexture(*_bck_txtr, slice, false, true);
    }
    _bck_img = std::make_shared<platform::Image>(_bck_txtr);
    _bck_img->setY(-16);
    _bck_img->setTouchable(false);
    _bck_img->setAlpha(0);
    _bck_img->setVisible(false);
    addChild(_bck_img);

    _contents_sprt = std::make_shared<platform::Sprite>();
    addChild(_contents_sprt);

    // The factory holds its own references to both atlases, so they stay alive as long as the pool
    // keeps it.
    _contents_pool.init([ui, avatars] { return std::make_shared<GameInfoBarContent>(ui, avatars); },
                        NUM_CONTENTS);

    addEventListener(platform::event_type::kEnterFrame,
                     platform::EventHandler(this, &GameInfoBar::enterFrameCb));
}

void GameInfoBar::showMessage(const std::optional<std::string>& message_str,
                              const std::string& avatarName_str, int perSentenceDelayFr,
                              int perCharDelayFr, const std::vector<std::string>& buttonsLabel_vec,
                              bool isModal) {
    // No text at all leaves a running message untouched.
    if (!message_str || !_isInit) return;
    // "Hello|Who is there?" becomes two lines. They replace any lines still waiting, and the first
    // is shown at once.
    std::vector<std::string> lines = GameUtils::split(*message_str, '|');
    _textLines_arr.assign(lines.begin(), lines.end());
    _avatarName_str = avatarName_str;
    _perSentenceDelayFr = perSentenceDelayFr;
    _perCharDelayFr = perCharDelayFr;
    _buttonsLabel_vec = buttonsLabel_vec;
    _isModal = isModal;
    showNextLine();
}

// Skips the rest of the current line's time; when no line is waiting, the bar hides.
void GameInfoBar::ffMessage() {
    if (_isInit) showNextLine();
}

// Drops only the waiting lines. The line on show runs out its time, and then the bar hides.
void GameInfoBar::clearMessage() {
    _textLines_arr.clear();
}

// The waiting lines stay queued, so a later ffMessage goes on with them unless clearMessage was
// called.
void GameInfoBar::hide() {
    if (!_isInit) return;
    exitContents();
    _isActive = false;
    reportHide();
    fadeBackground(0);
}

void GameInfoBar::reportHide() {
    // A listener that hides the bar again is not told a second time inside its own call.
    if (_isReportingHide) return;
    // The destructor lowers the flag even when a listener throws, so later hides are still
    // reported.
    struct Reporting {
        bool& flag;
        explicit Reporting(bool& f) : flag(f) { flag = true; }
        ~Reporting() { flag = false; }
    } reporting(_isReportingHide);
    platform::logLine("message bar hidden");
    dispatchEventWith(Enums::EVT_INFOBAR_HIDE);
}

void GameInfoBar::exitContents() {
    const platform::EventHandler onHidden(this, &GameInfoBar::contentHideCb);
    // A copy: a listener may take a content off the layer.
    const std::vector<std::shared_ptr<platform::DisplayObject>> shown = _contents_sprt->children();
    for (const auto& child : shown) {
        auto content = std::dynamic_pointer_cast<GameInfoBarContent>(child);
        if (!content) continue;
        // The listener goes on before hide(), so that an event sent from within that call is not
        // missed.
        content->addEventListener(Enums::EVT_INFOBAR_CONTENT_HIDE, onHidden);
        content->hide();
    }
}

void GameInfoBar::showNextLine() {
    exitContents();
    // Stops the countdown while lines change; addLine starts it again.
    _isActive = false;
    if (_textLines_arr.empty()) {
        reportHide();
        fadeBackground(0);
        return;
    }
    fadeBackground(1);
    // Counted before the line is taken off the queue, so a size of 1 means the line about to be
    // shown is the last.
    const bool isLast = _textLines_arr.size() == 1;
    dispatchEventWith(isLast ? Enums::EVT_INFOBAR_LAST_LINE : Enums::EVT_INFOBAR_NEXT_LINE);
    // A listener may have started another message or cleared this one.
    if (_textLines_arr.empty()) return;
    // Copied, because pop_front destroys the queued string.
    const std::string line = _textLines_arr.front();
    _textLines_arr.pop_front();
    addLine(line, isLast);
}

void GameInfoBar::addLine(const std::string& line_str, bool isLast) {
    _isActive = true;
    // With the pool at zero, the content at index 0 is taken back at once, even in the middle of
    // its exit, to make room for the new line.
    if (_contents_pool.objectCounter() == 0 && _contents_sprt->numChildren() > 0) {
        recycleContent(
            std::dynamic_pointer_cast<GameInfoBarContent>(_contents_sprt->getChildAt(0)));
    }
    auto content = _contents_pool.getObjectAs<GameInfoBarContent>();
    content->setFontScale(fontScale_);
    // Buttons and the modal flag belong to the whole message but take effect on its last line
    // alone.
    const bool isModalLine = isLast && _isModal;
    content->reset(line_str, _avatarName_str,
                   isLast ? _buttonsLabel_vec : std::vector<std::string>{}, isModalLine);
    _contents_sprt->addChild(content);
    content->show();

    if (isModalLine) {
        _textTimeFr = MODAL_LINE_FR;
    } else {
        // The length is counted in UTF-16 units, not bytes. With 60 frames per sentence, 2 per
        // character, a language factor of 2 and 10 units, the line gets 60 + 4 * 10 = 100 frames.
        // The per-character product is cut to a whole number before it is multiplied by the
        // length.
        const auto length = static_cast<std::int64_t>(platform::utf8::utf16Length(line_str));
        _textTimeFr =
            _perSentenceDelayFr + static_cast<std::int64_t>(_perCharDelayFr * _langFactor) * length;
    }
}

void GameInfoBar::enterFrameCb(platform::Event&) {
    if (!_isActive) return;
    --_textTimeFr;
    // A count of 100 ends on the hundredth frame; a count of zero or less ends on the next one.
    if (_textTimeFr <= 0) showNextLine();
}

void GameInfoBar::contentHideCb(platform::Event& evt) {
    auto* target = dynamic_cast<GameInfoBarContent*>(evt.target());
    if (!target) return;
    // Taking a shared reference keeps the content alive while it is removed from the layer.
    recycleContent(std::dynamic_pointer_cast<GameInfoBarContent>(target->shared_from_this()));
}

void GameInfoBar::recycleContent(const std::shared_ptr<GameInfoBarContent>& content) {
    // A content that has already left the layer is ignored, so it cannot enter the pool twice when
    // two paths recycle it.
    if (!content || !_contents_sprt || content->parent() != _contents_sprt.get()) return;
    content->removeEventListener(Enums::EVT_INFOBAR_CONTENT_HIDE,
                                 platform::EventHandler(this, &GameInfoBar::contentHideCb));
    // A leftover exit tween would otherwise go on acting on the content in its next use.
    content->stopTweens();
    _contents_sprt->removeChild(content.get());
    _contents_pool.recycleObject(content);
}

void GameInfoBar::fadeBackground(double alpha, int delayFr) {
    // There is no background before init or after dispose, and then there is nothing to fade.
    if (!_bck_img) return;
    auto tween = platform::Tween::create(_bck_img, BACKGROUND_FADE_FR);
    tween->fadeTo(alpha).setDelay(delayFr).setFadeWithVisibility(true);
    platform::TweenRunner::main().add(tween);
}

// Ends the bar without a hide event. The contents go back before the pool is disposed, and the
// background's tweens are removed before its image is released.
void GameInfoBar::dispose() {
    removeEventListener(platform::event_type::kEnterFrame,
                        platform::EventHandler(this, &GameInfoBar::enterFrameCb));
    _isActive = false;
    _textLines_arr.clear();
    if (_contents_sprt) {
        // Recycling removes children from the layer, so the loop runs over a copy of the list.
        const std::vector<std::shared_ptr<platform::DisplayObject>> shown =
            _contents_sprt->children();
        for (const auto& child : shown) {
            recycleContent(std::dynamic_pointer_cast<GameInfoBarContent>(child));
        }
    }
    _contents_pool.dispose();
    if (_bck_img) platform::TweenRunner::main().removeTweensOf(_bck_img.get());
    _bck_img.reset();
    _bck_txtr.reset();
    _contents_sprt.reset();
    _isInit = false;
    Sprite::dispose();
}
