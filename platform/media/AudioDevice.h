#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace platform {

// One playback on a mixer channel. The serial tells playbacks on a reused channel apart; a
// handle whose playback has ended is stale and every device call ignores it.
struct Playback {
    int channel = -1;
    std::uint64_t serial = 0;
};

// The mixer that sounds play through: decoded sounds, a limited number of channels, their
// volume. Main thread only, except where a device says otherwise.
class AudioDevice {
public:
    using SoundId = std::uint32_t;
    using FinishedFn = std::function<void()>;

    virtual ~AudioDevice() = default;

    // Decodes a whole sound file held in memory (WAV, OGG, MP3). nullopt when the bytes are no
    // sound the device can play.
    virtual std::optional<SoundId> loadSound(const std::string& bytes) = 0;

    // A sound decoded by decodeSoundAnyThread(), not yet added to its device. Freeing it frees
    // its samples.
    struct DecodedSound {
        virtual ~DecodedSound() = default;
    };
    // Whether decodeSoundAnyThread() works on this device; when false (the default) sounds load
    // through loadSound() only.
    virtual bool decodesOnAnyThread() const { return false; }
    // Decodes like loadSound() but may be called from any thread; null when the bytes are no
    // sound the device can play, or when the device does not decode off the main thread.
    virtual std::unique_ptr<DecodedSound> decodeSoundAnyThread(const std::string& bytes) const {
        (void)bytes;
        return nullptr;
    }
    // Adds a sound this device decoded with decodeSoundAnyThread(); nullopt for null or a sound
    // of another device.
    virtual std::optional<SoundId> addDecodedSound(std::unique_ptr<DecodedSound> sound) {
        (void)sound;
        return std::nullopt;
    }
    // Stops the sound's playbacks (their finished callbacks do not run) and frees it.
    virtual void unloadSound(SoundId id) = 0;
    // 0 for an unknown id.
    virtual double lengthMs(SoundId id) const = 0;

    // Starts the sound at startMs (clamped to its length) and plays it loops more times from
    // there. volume: 1 is the sound's own level; above 1 amplifies, clipping the samples.
    // nullopt when every channel is busy or the id is unknown. onFinished runs once, on the main
    // thread from the task queue, when the playback has played to its end; never after stop().
    virtual std::optional<Playback> play(SoundId id, double startMs, int loops, double volume,
                                         FinishedFn onFinished) = 0;
    virtual void setVolume(const Playback& playback, double volume) = 0;
    virtual void stop(const Playback& playback) = 0;

    // The device sounds are made with: a silent one that decodes nothing until one is
    // installed. Never null.
    static std::shared_ptr<AudioDevice> current();
    // nullptr restores the silent device. Sounds keep the device they were made with.
    static void install(std::shared_ptr<AudioDevice> device);
};

}  // namespace platform
