/*
 * Shows one frame of a skin strip according to the pressed, selected and enabled flags. Touches
 * and setters change the flags, updateState turns them into a state number, and setButtonState
 * turns that into texture coordinates and also sets the mouse cursor. A release inside the button
 * dispatches "triggered". A timer flips the selection to make the button flicker, and the label is
 * made when it is first needed.
 */
#include "infra/uiStar/UiButton.h"

#include <cmath>
#include <stdexcept>

#include "infra/uiStar/MouseCursor.h"
#include "platform/display/Image.h"
#include "platform/display/TextField.h"
#include "platform/display/TouchEvent.h"
#include "platform/runtime/NumberText.h"
#include "platform/runtime/Timer.h"

namespace nt = platform::number_text;

namespace {

// A missing atlas and a missing texture both throw, so the images are not built from null.
std::shared_ptr<platform::Texture> skinPart(const std::shared_ptr<platform::TextureAtlas>& atlas,
                                            const std::string& name) {
    std::shared_ptr<platform::Texture> texture = atlas ? atlas->getTexture(name) : nullptr;
    if (!texture) throw std::runtime_error("UiButton: no texture '" + name + "' in the skin");
    return texture;
}

// Whole part of a ratio that should come out whole, robust to rounding (a height cut in sixths
// and measured back).
int wholeRatio(double num, double den) {
    // A zero, negative or NaN divisor counts as one frame.
    if (!(den > 0)) return 1;
    // A ratio measured as 5.9999999999 gives 6 where a plain floor would give 5.
    return static_cast<int>(std::floor(num / den + 1e-9));
}

}  // namespace

UiButton::UiButton(std::shared_ptr<platform::TextureAtlas> skin_txtr,
                   std::vector<std::string> skinPartNames_vec)
    : UiComponent(skin_txtr, skinPartNames_vec) {
    // Makes sure that there is a first name to look up.
    if (skinPartNames_vec.empty()) skinPartNames_vec.emplace_back();
    _bck_img = std::make_shared<platform::Image>(skinPart(_skin_txtr, skinPartNames_vec[0]));
    addChild(_bck_img);
    if (skinPartNames_vec.size() > 1) {
        // The second name is the icon, added after the background and so drawn over it; further
        // names are not used here.
        _icon_img = std::make_shared<platform::Image>(skinPart(_skin_txtr, skinPartNames_vec[1]));
        addChild(_icon_img);
    }
    // Must come before init, whose first setButtonState divides by the frame size.
    sizeParts();

    // Must exist before init adds a listener to it; flicker() sets the repeat count for each run.
    _flicker_timer = std::make_shared<platform::Timer>(500, 0);
    init();
}

UiButton::~UiButton() {
    // Stops the ticks even if the button goes away without a dispose.
    if (_flicker_timer) _flicker_timer->stop();
}

void UiButton::init() {
    setButtonState(STATE_UP_DISABLED);
    UiButton::setEnabled(true);
    addEventListener(platform::event_type::kTouch,
                     platform::EventHandler(this, &UiButton::touchCb));
    _flicker_timer->addEventListener(platform::event_type::kTimer,
                                     platform::EventHandler(this, &UiButton::flickerTimerCb));
}

void UiButton::setWidth(double v) {
    UiComponent::setWidth(v);
    redraw();
}

void UiButton::setHeight(double v) {
    UiComponent::setHeight(v);
    redraw();
}

void UiButton::redraw() {
    UiComponent::redraw();
}

void UiButton::setIsFocused(bool isFocused) {
    if (isFocused == _isFocused) return;
    _isFocused = isFocused;
    // Focus picks no frame; the update is needed for the cursor.
    updateState();
}

void UiButton::setIsSelected(bool isSelected) {
    if (isSelected == _isSelected) return;
    _isSelected = isSelected;
    updateState();
}

void UiButton::setEnabled(bool isEnabled) {
    UiComponent::setEnabled(isEnabled);
    // A press in progress does not survive being disabled: its release must not trigger.
    if (!isEnabled) _isDown = false;
    setTouchable(isEnabled);
    updateState();
}

void UiButton::setHoverable(bool isHoverable) {
    if (isHoverable == _isHoverable) return;
    _isHoverable = isHoverable;
    sizeParts();
    // The state number stays the same but the frame height has changed, so the refresh is forced
    // to compute the coordinates anew.
    setButtonState(_state, true);
}

void UiButton::sizeParts() {
    // The strip is cut by height: 240 pixels make four frames of 60, or six of 40 when hoverable.
    const int numFrames = _isHoverable ? 6 : 4;
    _frameW = _bck_img->texture()->width();
    _frameH = _bck_img->texture()->height() / numFrames;
    _btnW = _frameW;
    _btnH = _frameH;
    // Shrinks the image from the whole strip to one frame; the icon is stretched to the same size.
    _bck_img->setWidth(_btnW);
    _bck_img->setHeight(_btnH);
    if (_icon_img) {
        _icon_img->setWidth(_btnW);
        _icon_img->setHeight(_btnH);
    }
}

void UiButton::updateState() {
    // Each flag has its own bit, so enabled and selected give 6, and enabled and pressed give 10.
    // The index is even and at most 14.
    const int index = (_isDown ? 8 : 0) + (_isSelected ? 4 : 0) + (_isEnabled ? 2 : 0);
    setButtonState(STATE_ARRAY[static_cast<std::size_t>(index)]);
}

void UiButton::setButtonState(int state, bool isRefresh) {
    // The cursor follows the pointer even when the frame stays: hovering shows no frame of its
    // own, yet the hand must show over the button.
    if (_isEnabled && _isFocused) {
        MouseCursor::setCursor(MouseCursor::BUTTON);
        _hasSetCursor = true;
    } else if (_hasSetCursor) {
        // Only a button that set the hand takes it back, so an update of an idle button leaves
        // another button's cursor alone.
        MouseCursor::setCursor(MouseCursor::AUTO);
        _hasSetCursor = false;
    }

    if (state == _state && !isRefresh) return;
    _state = state;

    // A negative state is remembered but leaves the last frame on show.
    if (state < 0) return;
    const auto& strip = _bck_img->texture();
    // Counts the frames across and down. With a 100 x 240 strip and frames of 100 x 60, this gives
    // 1 column and 4 rows.
    const int cols = std::max(1, wholeRatio(strip->width(), _frameW));
    const int rows = std::max(1, wholeRatio(strip->height(), _frameH));
    const double col = state % cols;
    // Integer division gives the whole row. In a strip of 1 column and 4 rows, state 2 is row 2,
    // so v runs from 0.5 to 0.75.
    const double row = state / cols;
    const double u = col / cols, v = row / rows, du = 1.0 / cols, dv = 1.0 / rows;
    // The corners go top left, top right, bottom left, bottom right.
    _bck_img->setTexCoords(0, {u, v});
    _bck_img->setTexCoords(1, {u + du, v});
    _bck_img->setTexCoords(2, {u, v + dv});
    _bck_img->setTexCoords(3, {u + du, v + dv});
}

void UiButton::touchCb(platform::Event& evt) {
    auto& touchEvt = static_cast<platform::TouchEvent&>(evt);
    bool focused = touchEvt.interactsWith(this);

    if (const platform::Touch* touch = touchEvt.getTouch(this)) {
        auto isInside = [this, touch] {
            const platform::Rect r = getBounds(nullptr);
            // The right and bottom edges are outside: with x 10 and width 100, 109 is inside and
            // 110 is not.
            return touch->globalX() >= r.x && touch->globalX() < r.x + r.width &&
                   touch->globalY() >= r.y && touch->globalY() < r.y + r.height;
        };
        switch (touch->phase()) {
            case platform::TouchPhase::Began:
                // A press is taken once, until it is released or the button is disabled.
                if (!_isDown && _isEnabled) {
                    _isDown = true;
                    focused = true;
                }
                break;
            case platform::TouchPhase::Moved:
                // Dragging off drops the focus but keeps the press, so coming back before the
                // release still triggers.
                if (_isDown) focused = isInside();
                break;
            case platform::TouchPhase::Ended:
                // A release without a press taken by this button does nothing, for instance after
                // it was disabled midway.
                if (_isDown) {
                    _isDown = false;
                    focused = isInside();
                    if (focused && _isEnabled) {
                        if (_isToggle) _isSelected = !_isSelected;
                        // Ends a running flicker, whose ticks would otherwise flip the selection
                        // again after the click.
                        _flicker_timer->stop();
                        _isFocused = focused;
                        // All state is settled before the dispatch, and the return follows it, so
                        // whatever a listener does to the button is not overwritten below.
                        updateState();
                        dispatchEventWith(platform::event_type::kTriggered, true);
                        return;
                    }
                }
                break;
            default:
                break;
        }
    }
    _isFocused = focused;
    updateState();
}

void UiButton::flicker(int repeatCount) {
    // Clears the tick count, so a second call starts the sequence over.
    _flicker_timer->reset();
    // A repeatCount of 2 sets 10 ticks.
    _flicker_timer->setRepeatCount(6 + 2 * repeatCount);
    _flicker_timer->start();
}

void UiButton::flickerTimerCb(platform::Event&) {
    // Ticks with a count below 6 only wait; the later ones flip the selection.
    if (_flicker_timer->currentCount() < 6) return;
    _isSelected = !_isSelected;
    updateState();
}

void UiButton::createLabel() {
    // Every label setter calls this first, so they work in any order; the getters make no label
    // and return defaults instead.
    if (_label_txt) return;
    // Takes the background's size and position as they are at this moment.
    _label_txt =
        std::make_shared<platform::TextField>(_bck_img->width(), _bck_img->height(), "", "arial");
    _label_txt->setHAlign(platform::HAlign::Center);
    _label_txt->setVAlign(platform::VAlign::Center);
    // Touches pass through the text to the button.
    _label_txt->setTouchable(false);
    _label_txt->setX(_bck_img->x());
    _label_txt->setY(_bck_img->y());
    addChild(_label_txt);
}

std::string UiButton::label_str() const {
    return _label_txt ? _label_txt->text() : std::string();
}

void UiButton::setLabel_str(const std::string& label_str) {
    createLabel();
    _label_txt->setText(label_str);
}

std::string UiButton::labelFont() const {
    return _label_txt ? _label_txt->fontName() : std::string("arial");
}

void UiButton::setLabelFont(const std::string& labelFont) {
    createLabel();
    _label_txt->setFontName(labelFont);
}

double UiButton::labelFontSize() const {
    return _label_txt ? _label_txt->fontSize() : 0;
}

void UiButton::setLabelFontSize(double labelFontSize) {
    createLabel();
    _label_txt->setFontSize(labelFontSize);
}

std::uint32_t UiButton::labelColor() const {
    return _label_txt ? _label_txt->color() : 0;
}

void UiButton::setLabelColor(std::uint32_t labelColor) {
    createLabel();
    _label_txt->setColor(labelColor);
}

void UiButton::setIcon(std::shared_ptr<platform::Texture> icon_txtr) {
    // Replaces the texture of an icon made by the constructor; without one, or with a null
    // texture, nothing changes.
    if (_icon_img && icon_txtr) _icon_img->setTexture(std::move(icon_txtr));
}

void UiButton::dispose() {
    // The handler is built from the same object and method as in init, so that it matches the one
    // added there.
    removeEventListener(platform::event_type::kTouch,
                        platform::EventHandler(this, &UiButton::touchCb));
    if (_flicker_timer) {
        _flicker_timer->removeEventListener(
            platform::event_type::kTimer, platform::EventHandler(this, &UiButton::flickerTimerCb));
        _flicker_timer->stop();
    }
    // A button removed under the pointer gets no further touch to put the arrow back.
    if (_hasSetCursor) {
        MouseCursor::setCursor(MouseCursor::AUTO);
        _hasSetCursor = false;
    }
    if (_label_txt) {
        _label_txt->removeFromParent(true);
        // The label getters return their defaults from here on.
        _label_txt.reset();
    }
    if (_bck_img) _bck_img->removeFromParent(true);
    UiComponent::dispose();
}

const platform::PropertyClass& UiButton::classProperties() {
    using platform::PropertyHolder;
    using platform::PropertyValue;
    // Built once, on the first call, and shared by all buttons.
    static const platform::PropertyClass props = [] {
        using B = UiButton;
        // Links to the base class's table, so that its properties are found through this one.
        platform::PropertyClass p("UiButton", &UiComponent::classProperties());
        p.boolean<B>("isFocused", &B::isFocused, &B::setIsFocused)
            .boolean<B>("isSelected", &B::isSelected, &B::setIsSelected)
            .boolean<B>("isToggle", &B::isToggle, &B::setIsToggle)
            .text<B>("label_str", &B::label_str, &B::setLabel_str)
            .text<B>("labelFont", &B::labelFont, &B::setLabelFont)
            .number<B>("labelFontSize", &B::labelFontSize, &B::setLabelFontSize)
            .add(
                "labelColor",
                [](const PropertyHolder& h) {
                    // A double holds every 32-bit colour exactly.
                    return PropertyValue(double(static_cast<const B&>(h).labelColor()));
                },
                [](PropertyHolder& h, const PropertyValue& v) {
                    // A value that is not a number is ignored and makes no label.
                    if (auto* d = std::get_if<double>(&v))
                        static_cast<B&>(h).setLabelColor(nt::toUint32(*d));
                })
            .add("isDown",
                 [](const PropertyHolder& h) {
                     return PropertyValue(static_cast<const B&>(h).isDown());
                 },
                 {})
            .add("label_txt",
                 [](const PropertyHolder&) { return PropertyValue(platform::OpaqueValue{}); }, {});
        return p;
    }();
    return props;
}

const platform::PropertyClass& UiButton::propertyClass() const {
    return classProperties();
}
