#pragma once

#include <memory>
#include <string>

#include "platform/media/AudioDevice.h"
#include "platform/media/SoundTransform.h"

namespace platform {

class SoundChannel;

// A decoded sound. Each play() is one playback on a channel of the device; a channel keeps its
// sound alive until it ends. Freed sounds stop their playbacks without completion.
class Sound : public std::enable_shared_from_this<Sound> {
public:
    // nullptr when the device cannot decode the bytes.
    static std::shared_ptr<Sound> fromBytes(const std::string& bytes,
                                            std::shared_ptr<AudioDevice> device = nullptr);

    Sound(std::shared_ptr<AudioDevice> device, AudioDevice::SoundId id);
    Sound(const Sound&) = delete;
    Sound& operator=(const Sound&) = delete;
    ~Sound();

    double lengthMs() const { return lengthMs_; }

    // Plays from startMs, then loops more times from there (0 plays once; negative counts as
    // 0). nullptr when the device has no free channel.
    std::shared_ptr<SoundChannel> play(double startMs = 0, int loops = 0,
                                       SoundTransform transform = {});

    const std::shared_ptr<AudioDevice>& device() const { return device_; }
    AudioDevice::SoundId id() const { return id_; }

private:
    std::shared_ptr<AudioDevice> device_;
    AudioDevice::SoundId id_;
    double lengthMs_;
};

}  // namespace platform
