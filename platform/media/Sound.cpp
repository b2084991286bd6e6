/*
 * Ties a decoded sound to the device that made it, from loading to unloading, and creates a
 * channel object for a playback.
 */
#include "platform/media/Sound.h"

#include <algorithm>

#include "platform/media/SoundChannel.h"

namespace platform {

std::shared_ptr<Sound> Sound::fromBytes(const std::string& bytes,
                                        std::shared_ptr<AudioDevice> device) {
    if (!device) device = AudioDevice::current();
    const auto id = device->loadSound(bytes);
    if (!id) return nullptr;
    return std::make_shared<Sound>(std::move(device), *id);
}

// The length is read through device_, not the moved-from parameter, so device_ must stay declared
// before lengthMs_.
Sound::Sound(std::shared_ptr<AudioDevice> device, AudioDevice::SoundId id)
    : device_(std::move(device)), id_(id), lengthMs_(device_->lengthMs(id)) {}

Sound::~Sound() {
    device_->unloadSound(id_);
}

std::shared_ptr<SoundChannel> Sound::play(double startMs, int loops, SoundTransform transform) {
    auto channel =
        std::make_shared<SoundChannel>(shared_from_this(), startMs, std::max(0, loops), transform);
    // On failure the new channel object is simply dropped here.
    if (!channel->start()) return nullptr;
    return channel;
}

}  // namespace platform
