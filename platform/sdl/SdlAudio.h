#pragma once

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/media/AudioDevice.h"
#include "platform/media/ChannelTable.h"

struct Mix_Chunk;

namespace platform {

// Plays sounds through SDL_mixer, 16-bit at the device's rate. The mixer's finished callback
// runs on the audio thread and only posts a notice, tagged with the playback's serial, to the
// main task queue (see ChannelTable). The volume of a channel is a gain applied to its samples
// by a mixer effect, with clipping, so that gains above 1 (up to the master volume of 2)
// amplify; the mixer's own channel volume stays at its maximum. A sound our decoder reads is
// decoded when loaded only to check it and learn its length; its samples are made again, and
// kept, when it is first played, so that sounds never played hold only their file's bytes.
// One open instance at a time. Sounds and asset loads keep the instance, so its last reference
// may go on any thread: its owner closes it on the main thread, and a closed instance plays,
// loads and halts nothing, whatever mixer is open by then.
class SdlAudio final : public AudioDevice {
public:
    // Opens the audio device with that many mixer channels; nullptr with a log line when there
    // is no audio device or another SdlAudio is open. Waits while one is being closed.
    static std::shared_ptr<SdlAudio> open(int channels = 32);

    SdlAudio(const SdlAudio&) = delete;
    SdlAudio& operator=(const SdlAudio&) = delete;
    // Closes the mixer if it is still open.
    ~SdlAudio() override;

    // Stops every playback (their finished calls do not run), frees the samples and closes the
    // mixer, so that another instance may open. Main thread; a second call does nothing.
    void close();
    bool isOpen() const { return open_; }

    // OGG Vorbis and WAV are decoded by our own decoder (see SdlSoundDecoder), other formats by
    // the mixer.
    std::optional<SoundId> loadSound(const std::string& bytes) override;
    // OGG Vorbis and WAV decode on any thread without the mixer, which does not promise that
    // its loaders are safe off the main thread; the mixer only gets the finished samples, on
    // the main thread. Other formats give null here and load through loadSound().
    bool decodesOnAnyThread() const override { return true; }
    std::unique_ptr<DecodedSound> decodeSoundAnyThread(const std::string& bytes) const override;
    std::optional<SoundId> addDecodedSound(std::unique_ptr<DecodedSound> sound) override;
    void unloadSound(SoundId id) override;
    double lengthMs(SoundId id) const override;
    std::optional<Playback> play(SoundId id, double startMs, int loops, double volume,
                                 FinishedFn onFinished) override;
    void setVolume(const Playback& playback, double volume) override;
    void stop(const Playback& playback) override;

    int frequency() const { return frequency_; }
    // Bytes of decoded samples held by this device's sounds.
    std::size_t decodedBytes() const;

    // Scales 16-bit samples by gain, clipping to the sample range.
    static void applyGain(std::int16_t* samples, std::size_t count, float gain);

private:
    struct Token {};

public:
    SdlAudio(Token, int channels, int frequency, int outputChannels);

private:
    int outputChannels() const { return bytesPerFrame_ / static_cast<int>(sizeof(std::int16_t)); }

    struct ChannelState {
        std::unique_ptr<Mix_Chunk> view;  // the part of the sound from the start position on
        SoundId sound = 0;
        Playback playback;
    };

    // A sound: its samples, or until first played the file they are decoded from.
    struct SoundEntry {
        Mix_Chunk* chunk = nullptr;
        std::string encoded;
        std::uint32_t sampleBytes = 0;
    };
    // The entry's samples, decoded now when not yet; null when they cannot be.
    Mix_Chunk* samplesOf(SoundEntry& entry);
    SoundId add(SoundEntry entry);

    ChannelTable table_;
    std::unique_ptr<std::atomic<float>[]> gains_;
    std::vector<ChannelState> channels_;
    std::map<SoundId, SoundEntry> sounds_;
    SoundId nextId_ = 1;
    bool open_ = true;
    int frequency_;
    int bytesPerFrame_;
};

}  // namespace platform
