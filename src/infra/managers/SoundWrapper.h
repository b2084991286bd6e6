#pragma once

#include <map>
#include <memory>
#include <vector>

#include "platform/media/SoundTransform.h"
#include "platform/runtime/Event.h"

namespace platform {
class ChannelTween;
class Sound;
class SoundChannel;
}  // namespace platform

// One registered sound and its live channels (playing or fading out), counted. Fades and
// volume changes are timed in seconds. Made with std::make_shared.
class SoundWrapper : public std::enable_shared_from_this<SoundWrapper> {
public:
    SoundWrapper() = default;
    ~SoundWrapper();
    SoundWrapper(const SoundWrapper&) = delete;
    SoundWrapper& operator=(const SoundWrapper&) = delete;

    void init(std::shared_ptr<platform::Sound> sound_snd);
    // A new live channel, or null when the device refuses one.
    std::shared_ptr<platform::SoundChannel> play(double startTime = 0, int loops = 0,
                                                 platform::SoundTransform sndTransform = {});
    // Stops every live channel, at once or with a fade to silence over durationSec.
    void stop(double durationSec = 0);
    // Live channels go to baseVolume x masterVolume, at once or over durationSec. Without a
    // live channel nothing changes, baseVolume included.
    void setVolume(double baseVolume, double masterVolume = 1, double durationSec = 0);
    // Removes every live channel at once and forgets the sound.
    void dispose();

    const std::shared_ptr<platform::Sound>& sound_snd() const { return sound_; }
    double baseVolume() const { return baseVolume_; }
    int numSoundChannels() const { return numSoundChannels_; }
    bool isPlaying() const { return numSoundChannels_ > 0; }

private:
    void soundCompleteCb(platform::Event& event);
    // Ignores a channel that is no longer live.
    bool removeChannel(const platform::SoundChannel* channel);
    bool isFading(const platform::SoundChannel* channel) const;

    std::shared_ptr<platform::Sound> sound_;
    std::vector<std::shared_ptr<platform::SoundChannel>> channels_;
    std::map<const platform::SoundChannel*, std::shared_ptr<platform::ChannelTween>> fades_;
    int numSoundChannels_ = 0;
    double baseVolume_ = 1;
};
