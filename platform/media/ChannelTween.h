#pragma once

#include <cstdint>
#include <functional>
#include <memory>

namespace platform {

class SoundChannel;

// Moves a channel's volume linearly to a value over a span of seconds on the monotonic clock.
// It ticks from the main task queue, about 60 times a second, so it also runs while the display
// is stopped (a fade-out started when the application goes to the background still ends). It
// lands on the end value in the first tick at or after the span and then runs its completion,
// also when the channel has ended or stopped meanwhile; it never completes inside start(). A new
// tween of the same channel stops the running one, whose completion then never runs.
class ChannelTween : public std::enable_shared_from_this<ChannelTween> {
public:
    using Callback = std::function<void()>;

    // The first tick comes on a later pass of the queue; a span of 0 or less ends in it.
    static std::shared_ptr<ChannelTween> start(const std::shared_ptr<SoundChannel>& channel,
                                               double toVolume, double durationSec,
                                               Callback onComplete = {});

    ChannelTween(std::shared_ptr<SoundChannel> channel, double toVolume, double durationSec,
                 Callback onComplete);

    // Stops where the volume stands; the completion does not run.
    void cancel();
    bool isRunning() const { return running_; }

    static constexpr double kTickMs = 1000.0 / 60;

private:
    void schedule();
    void tick();

    std::shared_ptr<SoundChannel> channel_;
    double fromVolume_ = 0;
    double toVolume_;
    double durationMs_;
    double startedAtMs_ = 0;
    Callback onComplete_;
    bool running_ = false;
    std::uint64_t task_ = 0;  // the queued tick
};

}  // namespace platform
