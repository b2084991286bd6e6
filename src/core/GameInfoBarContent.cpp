/*
 * Builds and animates one line of the message bar and is made to be used many times over. init
 * comes first, since reset, show and hide use the parts unchecked; reset then fills in a line,
 * show fades it in and hide fades it out. The end of the text's exit tween reports that the line
 * is gone.
 */
#include "core/GameInfoBarContent.h"

#include "common/Enums.h"
#include "common/GameUtils.h"
#include "infra/data/GameVars.h"
#include "infra/uiStar/UiButton.h"
#include "platform/display/Image.h"
#include "platform/display/TextField.h"
#include "platform/display/TextureAtlas.h"
#include "platform/runtime/Log.h"
#include "platform/tween/Tween.h"
#include "platform/tween/TweenRunner.h"

namespace {

constexpr double BAR_W = 512;
// The avatar and its 4 pixel gaps take 72 pixels on the left. The same is left free on the right,
// so the box is 512 - 144 = 368 wide and centred.
constexpr double TEXT_W = BAR_W - 2 * (GameInfoBarContent::AVATAR_SIZE + 8);
constexpr double TEXT_H = 80;
constexpr double BUTTONS_Y = 24;
// The top of the text of a line that offers buttons: its first line stands there, above the
// buttons, whatever the height of the font's lines.
constexpr double QUESTION_TOP = 6;
constexpr std::uint32_t TEXT_COLOR = 0xFFFFFFCC;

std::shared_ptr<platform::Tween> tweenOf(const std::shared_ptr<platform::DisplayObject>& target,
                                         int frames, std::string_view easing = "") {
    return platform::Tween::create(target, frames, easing);
}

}  // namespace

GameInfoBarContent::GameInfoBarContent(std::shared_ptr<platform::TextureAtlas> ui_atlas,
                                       std::shared_ptr<platform::TextureAtlas> avatars_atlas)
    : _ui_atlas(std::move(ui_atlas)), _avatars_atlas(std::move(avatars_atlas)) {}

void GameInfoBarContent::init() {
    setName("infoBarContent");
    setPivotX(BAR_W / 2);
    setPivotY(TEXT_H / 2);
    setX(BAR_W / 2);
    setY(TEXT_H / 2);

    _avatar_img =
        std::make_shared<platform::Image>(_ui_atlas ? _ui_atlas->getTexture("empty") : nullptr);
    _avatar_img->setWidth(AVATAR_SIZE);
    _avatar_img->setHeight(AVATAR_SIZE);
    _avatar_img->setX(4);
    _avatar_img->setY(4);
    _avatar_img->setTouchable(false);
    addChild(_avatar_img);

    // The pivot is the middle of the box, so the scaling in show and hide works about the centre
    // of the text.
    _text_txt = std::make_shared<platform::TextField>(TEXT_W, TEXT_H, "");
    _text_txt->setPivotX(TEXT_W / 2);
    _text_txt->setPivotY(TEXT_H / 2);
    _text_txt->setX(BAR_W / 2);
    _text_txt->setY(TEXT_H / 2);
    _text_txt->setHAlign(platform::HAlign::Center);
    _text_txt->setVAlign(platform::VAlign::Center);
    _text_txt->setColor(TEXT_COLOR);
    _text_txt->setTouchable(false);
    addChild(_text_txt);

    _buttons_sprt = std::make_shared<platform::Sprite>();
    _buttons_sprt->setVisible(false);
    addChild(_buttons_sprt);
    // Without the button skin (a bar built with no atlases) the lines still show, buttonless.
    const bool hasButtonSkin = _ui_atlas && _ui_atlas->getTexture("lrgt_btn");
    if (!hasButtonSkin) platform::logLine("GameInfoBarContent: no texture 'lrgt_btn' in the skin");
    for (int i = 0; i < MAX_NUM_BUTTONS && hasButtonSkin; ++i) {
        auto btn = std::make_shared<UiButton>(_ui_atlas, std::vector<std::string>{"lrgt_btn"});
        btn->setIsHoverable(false);
        btn->setWidth(BUTTON_W);
        btn->setHeight(BUTTON_H);
        btn->setY(BUTTONS_Y);
        btn->setId(i);
        btn->setLabelFont("main_font");
        btn->setLabelColor(TEXT_COLOR);
        _buttons_sprt->addChild(btn);
        _buttons_arr[static_cast<std::size_t>(i)] = btn;
    }
    // Applies the stored scale now that the parts exist; a setFontScale call made before init can
    // only store it.
    setFontScale(_fontScale);
}

// An index outside 0 to 2 throws std::out_of_range; a negative one becomes a huge unsigned value
// and throws too.
const std::shared_ptr<UiButton>& GameInfoBarContent::button(int index) const {
    return _buttons_arr.at(static_cast<std::size_t>(index));
}

// The language is read on each call, so the fonts follow a change of language only when this is
// called again.
void GameInfoBarContent::setFontScale(double fontScale) {
    _fontScale = fontScale;
    if (!_text_txt) return;
    const int languageType = GameVars::instance().getInt(Enums::GAME_VAR_LANGUAGE_TYPE);
    GameUtils::setTextFieldFont(*_text_txt, languageType, _fontScale);
    for (const auto& btn : _buttons_arr) {
        if (!btn) continue;
        btn->setLabelFontSize(-_fontScale);
        GameUtils::setTextFieldFont(*btn->label_txt(), languageType, _fontScale);
    }
}

void GameInfoBarContent::reset(const std::string& text_str, const std::string& avatarName_str,
                               const std::vector<std::string>& buttonsLabel_vec, bool isModal) {
    _text_txt->setText(text_str);
    // A line with buttons starts at a fixed top, so that its line feeds, which keep the text
    // clear of the buttons, push it no further up in a font with taller lines.
    const bool hasButtons = !buttonsLabel_vec.empty();
    _text_txt->setVAlign(hasButtons ? platform::VAlign::Top : platform::VAlign::Center);
    // With the pivot at half the height, the top of the box is at 46 - 40 = 6 with buttons and at
    // 0 without.
    _text_txt->setY(TEXT_H / 2 + (hasButtons ? QUESTION_TOP : 0));
    _isModal = isModal;
    // A name the atlas does not know leaves the old face in place, as an empty name does.
    if (!avatarName_str.empty() && _avatars_atlas) {
        if (auto face = _avatars_atlas->getTexture(avatarName_str)) _avatar_img->setTexture(face);
    }
    if (buttonsLabel_vec.empty()) return;

    _buttons_sprt->setVisible(true);
    _buttons_sprt->setTouchable(true);
    const double count = static_cast<double>(buttonsLabel_vec.size());
    for (int i = 0; i < MAX_NUM_BUTTONS; ++i) {
        const auto& btn = _buttons_arr[static_cast<std::size_t>(i)];
        if (!btn) continue;
        const bool isShown = static_cast<std::size_t>(i) < buttonsLabel_vec.size();
        btn->setVisible(isShown);
        if (!isShown) continue;
        btn->setLabel_str(buttonsLabel_vec[static_cast<std::size_t>(i)]);
        // Centres the row on the bar: one label gives x 192, two give 128 and 256, three give 64,
        // 192 and 320.
        btn->setX(BAR_W / 2 + BUTTON_W * (i - count / 2));
    }
}

void GameInfoBarContent::show() {
    // Only a modal line fades its buttons in, starting when the text is halfway through its 30
    // frames. Otherwise a row with labels is already visible from reset.
    if (_isModal) {
        _buttons_sprt->setVisible(true);
        _buttons_sprt->setAlpha(0);
        auto row = tweenOf(_buttons_sprt, 15, "Bounce.easeOut");
        row->fadeTo(1).setDelay(15).setFadeWithVisibility(true);
        platform::TweenRunner::main().add(row);
    }
    _avatar_img->setVisible(true);
    _avatar_img->setAlpha(0);
    auto avatar = tweenOf(_avatar_img, 30);
    avatar->fadeTo(1).setFadeWithVisibility(true);
    platform::TweenRunner::main().add(avatar);

    _text_txt->setVisible(true);
    _text_txt->setAlpha(0);
    _text_txt->setScale(1.1);
    auto text = tweenOf(_text_txt, 30);
    text->fadeTo(1).scaleTo(1).setFadeWithVisibility(true);
    platform::TweenRunner::main().add(text);
}

void GameInfoBarContent::hide() {
    // A line on its way out offers no choice any more: its buttons stop taking touches now
    // and leave hidden, so a later plain line never shows them again.
    platform::TweenRunner::main().removeTweensOf(_buttons_sprt.get());
    _buttons_sprt->setTouchable(false);
    // The modal row fades in 15 frames, so it is gone before the text's 30 frames end and the line
    // is reported hidden.
    if (_isModal && _buttons_sprt->visible()) {
        auto row = tweenOf(_buttons_sprt, 15);
        row->fadeTo(0).setFadeWithVisibility(true);
        platform::TweenRunner::main().add(row);
    } else {
        _buttons_sprt->setVisible(false);
    }

    auto avatar = tweenOf(_avatar_img, 30);
    avatar->fadeTo(0).setFadeWithVisibility(true);
    platform::TweenRunner::main().add(avatar);

    auto text = tweenOf(_text_txt, 30);
    text->fadeTo(0).scaleTo(0.9).setFadeWithVisibility(true);
    // The callback holds a weak pointer, so a running exit does not keep the content alive, and
    // nothing is sent once the content is gone.
    std::weak_ptr<DisplayObject> self = weak_from_this();
    text->onComplete([self] {
        if (auto content = std::dynamic_pointer_cast<GameInfoBarContent>(self.lock())) {
            content->textHiddenCb();
        }
    });
    platform::TweenRunner::main().add(text);
}

void GameInfoBarContent::textHiddenCb() {
    dispatchEventWith(Enums::EVT_INFOBAR_CONTENT_HIDE);
}

// The parts are tested for null because recycle and dispose also come through here, perhaps before
// init has built them.
void GameInfoBarContent::stopTweens() {
    auto& tweenRunner = platform::TweenRunner::main();
    tweenRunner.removeTweensOf(this);
    if (_avatar_img) tweenRunner.removeTweensOf(_avatar_img.get());
    if (_text_txt) tweenRunner.removeTweensOf(_text_txt.get());
    if (_buttons_sprt) tweenRunner.removeTweensOf(_buttons_sprt.get());
}

void GameInfoBarContent::recycle() {
    stopTweens();
    if (_text_txt) _text_txt->setText("");
    if (_buttons_sprt) {
        _buttons_sprt->setVisible(false);
        // hide may have faded the row to 0, and show sets the alpha only for modal lines. Without
        // this, the buttons of a later line that is not modal would stay invisible.
        _buttons_sprt->setAlpha(1);
    }
    _isModal = false;
}

void GameInfoBarContent::dispose() {
    // Tweens are removed by the address of their target, so this comes before the pointers are
    // released.
    stopTweens();
    for (auto& btn : _buttons_arr) btn.reset();
    _avatar_img.reset();
    _text_txt.reset();
    _buttons_sprt.reset();
    _ui_atlas.reset();
    _avatars_atlas.reset();
    Sprite::dispose();
}
