#pragma once

#include <map>
#include <vector>

#include "platform/media/AudioDevice.h"
#include "platform/media/ChannelTable.h"

namespace platform {

// An audio device for tests: it mixes nothing, keeps what it was asked to play, and lets the
// test end a channel as the mixer would (finish). Bytes that begin like a WAV ("RIFF"), OGG
// ("OggS") or MP3 ("ID3") file decode to a sound of defaultLengthMs(); other bytes are refused.
class FakeAudioDevice final : public AudioDevice {
public:
    struct PlayRecord {
        SoundId sound = 0;
        double startMs = 0;
        int loops = 0;
        double volume = 1;
        Playback playback;
        bool stopped = false;
    };

    explicit FakeAudioDevice(int channels = 8) : channels_(channels) {}

    std::optional<SoundId> loadSound(const std::string& bytes) override;
    void unloadSound(SoundId id) override;
    double lengthMs(SoundId id) const override;
    std::optional<Playback> play(SoundId id, double startMs, int loops, double volume,
                                 FinishedFn onFinished) override;
    void setVolume(const Playback& playback, double volume) override;
    void stop(const Playback& playback) override;

    // The length of sounds decoded from now on.
    void setDefaultLengthMs(double ms) { defaultLengthMs_ = ms; }
    double defaultLengthMs() const { return defaultLengthMs_; }
    // The mixer reached the end of whatever plays on the channel: posts its notice to the task
    // queue, as the mixer's callback does.
    void finish(int channel) { channels_.channelFinished(channel); }
    // Every play that got a channel, in order.
    const std::vector<PlayRecord>& plays() const { return plays_; }
    // The record of the playback on the channel now, or nullptr.
    const PlayRecord* playing(int channel) const;
    std::size_t loadedCount() const { return sounds_.size(); }

private:
    PlayRecord* record(const Playback& playback);

    ChannelTable channels_;
    std::map<SoundId, double> sounds_;  // id to length in ms
    std::vector<PlayRecord> plays_;
    SoundId nextId_ = 1;
    double defaultLengthMs_ = 1000;
};

}  // namespace platform
