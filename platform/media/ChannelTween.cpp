/*
 * Fades a channel's volume through a chain of one-shot tasks on the main queue. start() replaces a
 * fade already running on the channel, records the starting volume and time, and queues the first
 * tick; an unfinished tick queues the next. Volume is computed from elapsed time rather than added
 * up per tick, so late ticks do not stretch the fade.
 */
#include "platform/media/ChannelTween.h"

#include <algorithm>

#include "platform/media/SoundChannel.h"
#include "platform/runtime/Clock.h"
#include "platform/runtime/ErrorHub.h"
#include "platform/runtime/TaskQueue.h"

namespace platform {

namespace {
// Clock readings that add up frame steps may fall a hair short of the span.
constexpr double kSpanToleranceMs = 1e-6;
}  // namespace

std::shared_ptr<ChannelTween> ChannelTween::start(const std::shared_ptr<SoundChannel>& channel,
                                                  double toVolume, double durationSec,
                                                  Callback onComplete) {
    if (!channel) return nullptr;
    auto tween =
        std::make_shared<ChannelTween>(channel, toVolume, durationSec, std::move(onComplete));
    // The old fade is stopped before the volume is read, so the new one continues from the level
    // reached.
    if (auto running = channel->volumeTween_.lock()) running->cancel();
    channel->volumeTween_ = tween;
    tween->fromVolume_ = channel->volume();
    tween->startedAtMs_ = Clocks::monotonic().nowMs();
    tween->running_ = true;
    tween->schedule();
    return tween;
}

ChannelTween::ChannelTween(std::shared_ptr<SoundChannel> channel, double toVolume,
                           double durationSec, Callback onComplete)
    : channel_(std::move(channel)),
      toVolume_(toVolume),
      durationMs_(std::max(0.0, durationSec * 1000)),
      onComplete_(std::move(onComplete)) {}

void ChannelTween::cancel() {
    if (!running_) return;
    running_ = false;
    onComplete_ = nullptr;
    TaskQueue::main().cancel(task_);
}

void ChannelTween::schedule() {
    auto self = shared_from_this();  // the queued tick keeps the tween alive
    task_ =
        TaskQueue::main().postAt(Clocks::monotonic().nowMs() + kTickMs, [self] { self->tick(); });
}

void ChannelTween::tick() {
    if (!running_) return;
    const double elapsed = Clocks::monotonic().nowMs() - startedAtMs_;
    const bool done = elapsed + kSpanToleranceMs >= durationMs_;
    // A span of 0 is already done here, which avoids dividing by zero. Fading from 1 to 0 over 500
    // ms, 125 ms elapsed gives progress 0.25 and volume 0.75.
    const double progress = done ? 1 : elapsed / durationMs_;
    channel_->setVolume(done ? toVolume_ : fromVolume_ + (toVolume_ - fromVolume_) * progress);
    if (!done) {
        schedule();
        return;
    }
    running_ = false;
    // Unlinking happens before the completion runs, so a fade started by the completion stays
    // registered on the channel.
    if (channel_->volumeTween_.lock().get() == this) channel_->volumeTween_.reset();
    Callback fn = std::move(onComplete_);
    onComplete_ = nullptr;
    if (fn) ErrorHub::instance().guard("sound fade", fn);
}

}  // namespace platform
