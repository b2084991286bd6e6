/*
 * Moves numeric properties of one target from the values found at the start to chosen end values,
 * one step per frame. The chained setters only store settings. begin() must run before the first
 * step(), because it reads the start values and marks which properties may be written. Each step()
 * then counts a frame, writes the values through apply() and setValue(), and tells its caller
 * whether the last run is over.
 */
#include "platform/tween/Tween.h"

#include <algorithm>
#include <cmath>

#include "platform/runtime/ErrorHub.h"
#include "platform/runtime/Log.h"

namespace platform {

std::shared_ptr<Tween> Tween::create(const std::shared_ptr<PropertyHolder>& target, int frames,
                                     std::string_view easing) {
    return std::make_shared<Tween>(target, frames, easing);
}

Tween::Tween(const std::shared_ptr<PropertyHolder>& target, int frames, std::string_view easing)
    : target_(target),
      targetAddress_(target.get()),
      easing_(Easing::byName(easing)),
      frames_(std::max(1, frames)) {}

Tween& Tween::animate(std::string property, double endValue) {
    for (auto& p : properties_) {
        if (p.name == property) {
            p.end = endValue;
            return *this;
        }
    }
    // A property added after begin() stays invalid, so apply() skips it.
    properties_.push_back(Property{std::move(property), 0, endValue, false});
    return *this;
}

Tween& Tween::setDelay(int frames) {
    // Negative delays count as none.
    delay_ = std::max(0, frames);
    return *this;
}

Tween& Tween::setRoundToInt(bool round) {
    roundToInt_ = round;
    return *this;
}

Tween& Tween::setFadeWithVisibility(bool fade) {
    fadeWithVisibility_ = fade;
    return *this;
}

Tween& Tween::setRepeatCount(int count) {
    repeatCount_ = std::max(0, count);
    return *this;
}

Tween& Tween::setReverse(bool reverse) {
    reverse_ = reverse;
    return *this;
}

Tween& Tween::onStart(Callback fn) {
    onStart_ = std::move(fn);
    return *this;
}

Tween& Tween::onUpdate(Callback fn) {
    onUpdate_ = std::move(fn);
    return *this;
}

Tween& Tween::onComplete(Callback fn) {
    onComplete_ = std::move(fn);
    return *this;
}

const PropertyHolder* Tween::target() const {
    // The stored address is given out only while the target lives, since a later object could
    // occupy the same memory.
    return target_.expired() ? nullptr : targetAddress_;
}

// False for every name until begin() has found a number for it, so a tween still waiting out its
// delay claims no property.
bool Tween::animates(std::string_view property) const {
    return std::any_of(properties_.begin(), properties_.end(),
                       [property](const Property& p) { return p.valid && p.name == property; });
}

void Tween::begin(PropertyHolder& target) {
    state_ = State::Running;
    frame_ = 0;
    runsDone_ = 0;
    for (auto& p : properties_) {
        const auto value = target.getProperty(p.name);
        const double* number = value ? std::get_if<double>(&*value) : nullptr;
        p.valid = number != nullptr;
        if (number) {
            p.start = *number;
        } else {
            logLine("tween: " + target.objectText() + " has no number property " + p.name);
        }
    }
}

bool Tween::step(PropertyHolder& target) {
    ++frame_;
    const bool backwards = reverse_ && runsDone_ % 2 == 1;
    // frames_ is at least 1, so this never divides by zero. With 4 frames the steps give 0.25,
    // 0.5, 0.75 and 1; a backward run turns them into 0.75, 0.5, 0.25 and 0.
    const double progress = std::min(1.0, static_cast<double>(frame_) / frames_);
    apply(target, backwards ? 1 - progress : progress);
    run(onUpdate_, "update");
    if (state_ != State::Running) return false;  // removed by its own update
    if (frame_ < frames_) return false;
    ++runsDone_;
    if (repeatCount_ == 0 || runsDone_ < repeatCount_) {
        frame_ = 0;
        return false;
    }
    return true;
}

void Tween::apply(PropertyHolder& target, double progress) {
    for (const auto& p : properties_) {
        if (!p.valid) continue;
        double value;
        // The ends bypass the curve, so a run lands exactly on the stored value without
        // floating-point drift.
        if (progress >= 1) {
            value = p.end;
        } else if (progress <= 0) {
            value = p.start;
        } else {
            value = p.start + (p.end - p.start) * easing_(progress);
        }
        setValue(target, p.name, value);
    }
}

void Tween::setValue(PropertyHolder& target, const std::string& name, double value) {
    // Only the written value is rounded, never the stored start or end, so errors do not add up:
    // 12.5 is written as 13 while the next frame still starts from the exact figures.
    if (roundToInt_ && (name == "x" || name == "y")) value = std::round(value);
    target.setProperty(name, value);
    if (fadeWithVisibility_ && name == "alpha") {
        const bool show = value > 0;
        const auto visible = target.getProperty("visible");
        const bool* current = visible ? std::get_if<bool>(&*visible) : nullptr;
        // Writes only on a change, or when the target has no boolean "visible" to compare with.
        if (!current || *current != show) target.setProperty("visible", show);
    }
}

void Tween::run(const Callback& fn, std::string_view what) {
    if (!fn) return;
    const Callback call = fn;  // the callback may replace itself
    ErrorHub::instance().guard("tween " + std::string(what), call);
}

}  // namespace platform
