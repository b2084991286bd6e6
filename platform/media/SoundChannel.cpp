/*
 * Runs one playback and works out its position from the clock instead of asking the device.
 * start() takes a device channel and notes the time; after that either stop() or the device's
 * finished callback ends it, whichever comes first, and freezes the position.
 */
#include "platform/media/SoundChannel.h"

#include <algorithm>
#include <cmath>

#include "platform/media/Sound.h"
#include "platform/runtime/Clock.h"

namespace platform {

namespace {

// NaN and infinities become silence, negative levels 0.
double saneVolume(double volume) {
    return std::isfinite(volume) ? std::max(0.0, volume) : 0;
}

}  // namespace

// A start that is not finite counts as 0. Clamping reads the length through sound_, which must
// therefore stay declared before startMs_.
SoundChannel::SoundChannel(std::shared_ptr<const Sound> sound, double startMs, int loops,
                           SoundTransform transform)
    : sound_(std::move(sound)),
      startMs_(std::clamp(std::isfinite(startMs) ? startMs : 0, 0.0, sound_->lengthMs())),
      loops_(std::max(0, loops)),
      transform_{saneVolume(transform.volume)},
      frozenPositionMs_(startMs_) {}

bool SoundChannel::start() {
    if (playing_) return true;
    // The callback holds the channel weakly, so a channel nobody keeps is destroyed and its
    // completion is not dispatched.
    std::weak_ptr<SoundChannel> weak = weak_from_this();
    const auto playback =
        sound_->device()->play(sound_->id(), startMs_, loops_, transform_.volume, [weak] {
            if (auto self = weak.lock()) self->finished();
        });
    if (!playback) return false;
    playback_ = *playback;
    playing_ = true;
    startedAtMs_ = Clocks::monotonic().nowMs();
    return true;
}

void SoundChannel::setSoundTransform(const SoundTransform& transform) {
    transform_.volume = saneVolume(transform.volume);
    if (playing_) sound_->device()->setVolume(playback_, transform_.volume);
}

double SoundChannel::positionMs() const {
    return playing_ ? positionAt(Clocks::monotonic().nowMs()) : frozenPositionMs_;
}

// Loops repeat the part after the start. With length 1000, start 200 and one loop, a run is 800:
// 1000 ms elapsed gives 400, and from 1600 on it stays at 1000.
double SoundChannel::positionAt(double nowMs) const {
    const double run = sound_->lengthMs() - startMs_;
    if (run <= 0) return startMs_;
    const double elapsed = std::max(0.0, nowMs - startedAtMs_);
    if (elapsed >= run * (static_cast<double>(loops_) + 1)) return sound_->lengthMs();
    return startMs_ + std::fmod(elapsed, run);
}

void SoundChannel::stop() {
    if (!playing_) return;
    frozenPositionMs_ = positionAt(Clocks::monotonic().nowMs());
    playing_ = false;
    sound_->device()->stop(playback_);
}

void SoundChannel::finished() {
    // State is settled before dispatching, so listeners see a channel that has ended.
    if (!playing_) return;
    playing_ = false;
    frozenPositionMs_ = sound_->lengthMs();
    dispatchEventWith(event_type::kSoundComplete);
}

}  // namespace platform
