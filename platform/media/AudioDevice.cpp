#include "platform/media/AudioDevice.h"

#include "platform/runtime/Singleton.h"

namespace platform {

namespace {

// Decodes nothing, so no sound exists to be played.
class SilentAudioDevice final : public AudioDevice {
public:
    std::optional<SoundId> loadSound(const std::string&) override { return std::nullopt; }
    void unloadSound(SoundId) override {}
    double lengthMs(SoundId) const override { return 0; }
    std::optional<Playback> play(SoundId, double, int, double, FinishedFn) override {
        return std::nullopt;
    }
    void setVolume(const Playback&, double) override {}
    void stop(const Playback&) override {}
};

// The device installed, or null for the silent one.
struct InstalledDevice {
    std::shared_ptr<AudioDevice> device;
};

std::shared_ptr<AudioDevice>& slot() {
    return Singleton<InstalledDevice>::instance().device;
}
}  // namespace

std::shared_ptr<AudioDevice> AudioDevice::current() {
    auto& device = slot();
    if (!device) device = std::make_shared<SilentAudioDevice>();
    return device;
}

void AudioDevice::install(std::shared_ptr<AudioDevice> device) {
    slot() = std::move(device);
}

}  // namespace platform
