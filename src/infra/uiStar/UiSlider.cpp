/*
 * Keeps a number, a thumb position and a track fill in step. Direct sets and layout changes reach
 * applyValue silently, while a thumb drag turns the touch position into a quantised value and
 * reaches it with events allowed. In live mode the change event leaves from applyValue; otherwise
 * it leaves when the thumb button reports its release. The thumb must exist before init runs,
 * because init positions it and listens to it.
 */
#include "infra/uiStar/UiSlider.h"

#include <cmath>

#include "infra/uiStar/UiButton.h"
#include "infra/uiStar/UiTrackFill.h"
#include "platform/display/Image.h"
#include "platform/display/TouchEvent.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/NumberText.h"

UiSlider::UiSlider(std::shared_ptr<platform::TextureAtlas> skin_txtr,
                   std::vector<std::string> skinPartNames_vec)
    : UiTrack(skin_txtr, skinPartNames_vec, 1, "UiSlider") {
    const std::string thumbStrip = skinPartNames_vec.empty() ? "" : skinPartNames_vec[0];
    const std::string thumbIcon = skinPartNames_vec.size() > 3 ? skinPartNames_vec[3] : "empty";
    _thumb_btn = std::make_shared<UiButton>(_skin_txtr, std::vector{thumbStrip, thumbIcon});
    addChild(_thumb_btn);
    _thumb_btn->setX(_padding);
    _thumb_btn->setY(0.5 * _sliderH);
    _thumb_btn->setAlign_str(ALIGN_CENTER);
    init();
}

void UiSlider::init() {
    applyValue(0, true, true);
    _thumb_btn->addEventListener(platform::event_type::kTouch,
                                 platform::EventHandler(this, &UiSlider::thumbTouchCb));
    _thumb_btn->addEventListener(platform::event_type::kTriggered,
                                 platform::EventHandler(this, &UiSlider::thumbTriggeredCb));
}

double UiSlider::thumbBtnW() const {
    return _thumb_btn->width();
}
void UiSlider::setThumbBtnW(double v) {
    _thumb_btn->setWidth(v);
}
double UiSlider::thumbBtnH() const {
    return _thumb_btn->height();
}
void UiSlider::setThumbBtnH(double v) {
    _thumb_btn->setHeight(v);
}

void UiSlider::setStepVal(double v) {
    // Only a later drag uses the step; the current value is not rounded to it.
    _stepVal = v;
    redraw();
}

void UiSlider::setValue(double v) {
    // Forced because redraw passes the current value again after padding or maxVal has changed,
    // and an unforced call would return before moving anything.
    applyValue(v, true, true);
}

void UiSlider::setHoverable(bool isHoverable) {
    if (isHoverable == _isHoverable) return;
    _isHoverable = isHoverable;
    _thumb_btn->setIsHoverable(isHoverable);
}

bool UiSlider::hasTravel() const {
    return _maxVal > 0 && std::isfinite(_maxVal) && _sliderW - 2 * _padding > 0;
}

double UiSlider::drawnFraction(double v) const {
    return hasTravel() ? UiTrackFill::fraction(v, _maxVal) : 0;
}

void UiSlider::applyValue(double v, bool isForced, bool isSilent) {
    if (v == _value && !isForced) return;
    // Stored before any event is sent, so a listener reading value() gets the new number.
    _value = v;
    const double f = drawnFraction(v);
    // The thumb travels between the paddings while the fill spans the whole track: with padding 16
    // and a value of 25 out of 100, the thumb stands at 72 and the fill is 64 units wide.
    _thumb_btn->setX(std::trunc(_padding + f * (_sliderW - 2 * _padding)));
    UiTrackFill::apply(*_full_img, f, _sliderW);
    if (_isLiveUpdate && !isSilent) {
        platform::logLine("_value = " + platform::number_text::toText(v));
        dispatchEventWith(platform::event_type::kChange);
    }
}

void UiSlider::thumbTouchCb(platform::Event& evt) {
    if (!_thumb_btn->isDown()) return;
    const platform::Touch* touch =
        static_cast<platform::TouchEvent&>(evt).getTouch(_thumb_btn.get());
    if (!touch) return;
    // No track to travel or no step to quantise by: the drag has no value to give.
    if (!hasTravel() || !(_stepVal > 0)) return;
    // With the slider at x 100, pivot 0 and padding 16, a touch at 172 is 56 units into a travel
    // of 224, a fraction of 0.25.
    double f = (touch->globalX() - x() + pivotX() - _padding) / (_sliderW - 2 * _padding);
    f = std::clamp(f, 0.0, 1.0);
    // Rounds to the nearest step: with maxVal 100 and step 10, a fraction of 0.27 is 2.7 steps and
    // gives 30.
    const double next = _stepVal * std::floor(f / (_stepVal / _maxVal) + 0.5);
    // Unforced, so moving within one step sends no further change event.
    applyValue(next, false, false);
}

void UiSlider::thumbTriggeredCb(platform::Event&) {
    if (!_isLiveUpdate) dispatchEventWith(platform::event_type::kChange);
}

void UiSlider::dispose() {
    if (_thumb_btn) {
        // Both listeners refer to this slider, so they are removed with the same object and method
        // pairs that init used, before the thumb is disposed.
        _thumb_btn->removeEventListener(platform::event_type::kTouch,
                                        platform::EventHandler(this, &UiSlider::thumbTouchCb));
        _thumb_btn->removeEventListener(platform::event_type::kTriggered,
                                        platform::EventHandler(this, &UiSlider::thumbTriggeredCb));
        _thumb_btn->removeFromParent();
        _thumb_btn->dispose();
    }
    UiTrack::dispose();
}

const platform::PropertyClass& UiSlider::classProperties() {
    static const platform::PropertyClass props = [] {
        using S = UiSlider;
        platform::PropertyClass p("UiSlider", &UiComponent::classProperties());
        p.number<S>("thumbBtnW", &S::thumbBtnW, &S::setThumbBtnW)
            .number<S>("thumbBtnH", &S::thumbBtnH, &S::setThumbBtnH)
            .number<S>("padding", &S::padding, &S::setPadding)
            .number<S>("maxVal", &S::maxVal, &S::setMaxVal)
            .number<S>("stepVal", &S::stepVal, &S::setStepVal)
            .number<S>("value", &S::value, &S::setValue)
            .boolean<S>("isLiveUpdate", &S::isLiveUpdate, &S::setIsLiveUpdate);
        return p;
    }();
    return props;
}

const platform::PropertyClass& UiSlider::propertyClass() const {
    return classProperties();
}
