#pragma once

#include <memory>

#include "platform/media/AudioDevice.h"
#include "platform/media/SoundTransform.h"
#include "platform/runtime/EventDispatcher.h"

namespace platform {

class ChannelTween;
class Sound;

// One playback of a sound. Dispatches "soundComplete" (event_type::kSoundComplete) once, on the
// main thread, when the sound has played to its end, and never after stop(). Its volume can be
// read and set while it plays and after.
class SoundChannel : public EventDispatcher, public std::enable_shared_from_this<SoundChannel> {
public:
    // Made by Sound::play.
    SoundChannel(std::shared_ptr<const Sound> sound, double startMs, int loops,
                 SoundTransform transform);

    // Starts the playback on the device; false when the device has no free channel.
    bool start();

    const SoundTransform& soundTransform() const { return transform_; }
    void setSoundTransform(const SoundTransform& transform);
    double volume() const { return transform_.volume; }
    void setVolume(double volume) { setSoundTransform(SoundTransform{volume}); }

    // Milliseconds into the sound, counted on the monotonic clock from the start position;
    // frozen once the channel has stopped or ended.
    double positionMs() const;
    bool isPlaying() const { return playing_; }
    // Ends the playback at once; no "soundComplete" follows. A stopped channel stays stopped.
    void stop();

    const std::shared_ptr<const Sound>& sound() const { return sound_; }

protected:
    std::shared_ptr<void> keepAlive() override { return shared_from_this(); }

private:
    friend class ChannelTween;
    void finished();
    double positionAt(double nowMs) const;

    std::shared_ptr<const Sound> sound_;
    double startMs_;
    int loops_;
    SoundTransform transform_;
    Playback playback_;
    bool playing_ = false;
    double startedAtMs_ = 0;  // monotonic clock when it started
    double frozenPositionMs_ = 0;
    std::weak_ptr<ChannelTween> volumeTween_;
};

}  // namespace platform
