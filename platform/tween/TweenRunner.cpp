/*
 * Keeps the lists of tweens and delayed calls and moves them on frame by frame. Since callbacks
 * may add or remove entries in the middle of a frame, advanceFrame walks copies of the lists, and
 * removal takes two steps: detach marks a tween as no longer in this runner, which later checks in
 * the same frame see, and eraseDetached then drops the marked ones from the list.
 */
#include "platform/tween/TweenRunner.h"

#include <algorithm>

#include "platform/runtime/ErrorHub.h"
#include "platform/runtime/Singleton.h"

namespace platform {

namespace {

// Compares ownership rather than addresses, so a new object at a dead target's address is not
// mistaken for it.
bool sameOwner(const std::weak_ptr<PropertyHolder>& a, const std::weak_ptr<PropertyHolder>& b) {
    return !a.owner_before(b) && !b.owner_before(a);
}
}  // namespace

TweenRunner& TweenRunner::main() {
    return Singleton<TweenRunner>::instance();
}

TweenRunner::~TweenRunner() {
    // Tweens held elsewhere keep a raw pointer to this runner; purge clears it.
    purge();
}

void TweenRunner::add(std::shared_ptr<Tween> tween) {
    if (!tween || tween->tweenRunner_) return;
    auto target = tween->target_.lock();
    if (!target) return;
    tween->tweenRunner_ = this;
    // Keeps a tween added during a frame out of that frame, as liveTarget skips a matching number.
    // Added in frame 5 with no delay, it first steps in frame 6.
    tween->addedInFrame_ = frame_;
    tween->completed_ = false;
    tween->state_ = Tween::State::Waiting;
    tween->delayLeft_ = tween->delay_;
    // In the list before begin, because onStart may already remove it.
    tweens_.push_back(tween);
    if (tween->delay_ == 0) begin(tween, *target);
}

void TweenRunner::remove(const std::shared_ptr<Tween>& tween) {
    if (!tween || tween->tweenRunner_ != this) return;
    detach(*tween);
    eraseDetached();
}

void TweenRunner::removeTweensOf(const PropertyHolder* target) {
    if (!target) return;
    bool any = false;
    for (auto& tween : tweens_) {
        if (tween->targetAddress_ == target) {
            detach(*tween);
            any = true;
        }
    }
    if (any) eraseDetached();
}

bool TweenRunner::containsTweens(const PropertyHolder* target) const {
    return target && std::any_of(tweens_.begin(), tweens_.end(), [target](const auto& tween) {
               return tween->targetAddress_ == target && !tween->target_.expired();
           });
}

TweenRunner::CallId TweenRunner::delayCall(std::function<void()> fn, int frames) {
    const CallId id = nextCallId_++;
    calls_.push_back(
        std::make_shared<DelayedCall>(DelayedCall{id, std::max(1, frames), frame_, std::move(fn)}));
    return id;
}

void TweenRunner::cancelDelayedCall(CallId id) {
    const auto it = std::find_if(calls_.begin(), calls_.end(),
                                 [id](const auto& call) { return call->id == id; });
    if (it == calls_.end()) return;
    const auto released = *it;  // dies after the list is consistent again
    calls_.erase(it);
}

void TweenRunner::purge() {
    // What the tweens and calls hold may be released here and call back into the tween runner, so
    // the lists are emptied before they die.
    auto tweens = std::move(tweens_);
    auto calls = std::move(calls_);
    tweens_.clear();
    calls_.clear();
    for (auto& tween : tweens) detach(*tween);
}

std::shared_ptr<PropertyHolder> TweenRunner::liveTarget(Tween& tween, Tween::State state,
                                                        std::uint64_t frame) {
    if (tween.tweenRunner_ != this || tween.state_ != state || tween.addedInFrame_ == frame) {
        return nullptr;
    }
    auto target = tween.target_.lock();
    if (!target) detach(tween);
    return target;
}

void TweenRunner::advanceFrame() {
    const std::uint64_t frame = ++frame_;
    const auto snapshot = tweens_;  // keeps every tween alive through this frame

    for (const auto& tween : snapshot) {
        auto target = liveTarget(*tween, Tween::State::Running, frame);
        if (!target) continue;
        bool finished = false;
        if (!ErrorHub::instance().guard("tween", [&] { finished = tween->step(*target); })) {
            detach(*tween);
            continue;
        }
        if (!finished || tween->tweenRunner_ != this) continue;
        detach(*tween);
        // Set before the callback runs, so that onComplete sees isComplete return true.
        tween->completed_ = true;
        eraseDetached();  // a completion that adds this tween again must find it gone
        tween->run(tween->onComplete_, "complete");
    }

    for (const auto& tween : snapshot) {
        auto target = liveTarget(*tween, Tween::State::Waiting, frame);
        if (!target) continue;
        // With a delay of 2 and the tween added in frame 5, frame 6 leaves 1, frame 7 begins it
        // and frame 8 takes its first step, as the running phase is already over.
        if (--tween->delayLeft_ > 0) continue;
        if (!ErrorHub::instance().guard("tween", [&] { begin(tween, *target); })) {
            detach(*tween);
        }
    }
    eraseDetached();

    const auto calls = calls_;
    for (const auto& call : calls) {
        // A call added in this frame is skipped before its counter drops, since || stops at the
        // first true part.
        if (call->addedInFrame == frame || --call->framesLeft > 0) continue;
        const auto it = std::find(calls_.begin(), calls_.end(), call);
        if (it == calls_.end()) continue;  // cancelled by an earlier call of this frame
        // Erased before it runs, so cancelling its own id inside fn does nothing; the copied list
        // keeps fn alive.
        calls_.erase(it);
        ErrorHub::instance().guard("delayed call", call->fn);
    }
}

void TweenRunner::begin(const std::shared_ptr<Tween>& tween, PropertyHolder& target) {
    // Start values are read first, so the tween goes on from where an overlapping one left off: if
    // that had brought x to 40, this one starts at 40.
    tween->begin(target);
    bool any = false;
    for (auto& other : tweens_) {
        if (other == tween || other->tweenRunner_ != this ||
            other->state_ != Tween::State::Running || !sameOwner(other->target_, tween->target_)) {
            continue;
        }
        const bool overlaps = std::any_of(
            tween->properties_.begin(), tween->properties_.end(),
            [&other](const Tween::Property& p) { return p.valid && other->animates(p.name); });
        if (overlaps) {
            // The other tween stops as a whole: a new tween of y also ends the x of a running
            // moveTo.
            detach(*other);
            any = true;
        }
    }
    if (any) eraseDetached();
    tween->run(tween->onStart_, "start");
}

// Leaves the list alone, so loops over tweens_ can call it; eraseDetached must follow.
void TweenRunner::detach(Tween& tween) {
    if (tween.tweenRunner_ != this) return;
    tween.tweenRunner_ = nullptr;
    tween.state_ = Tween::State::Done;
}

void TweenRunner::eraseDetached() {
    // Tweens released here may hold the last reference to an object whose teardown calls back
    // into the tween runner: they die once the list is consistent.
    std::vector<std::shared_ptr<Tween>> kept;
    std::vector<std::shared_ptr<Tween>> released;
    kept.reserve(tweens_.size());
    for (auto& tween : tweens_) {
        (tween->tweenRunner_ == this ? kept : released).push_back(std::move(tween));
    }
    tweens_.swap(kept);
}

}  // namespace platform
