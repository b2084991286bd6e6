/*
 * Plays sounds on paper only. The channel table decides which playback currently owns a channel,
 * while plays_ keeps a record of each accepted play, even after it ends. A playback handle is
 * checked against the table before its record is touched, so a stale handle changes nothing.
 */
#include "tests/support/FakeAudioDevice.h"

namespace platform {

std::optional<AudioDevice::SoundId> FakeAudioDevice::loadSound(const std::string& bytes) {
    if (!bytes.starts_with("RIFF") && !bytes.starts_with("OggS") && !bytes.starts_with("ID3")) {
        return std::nullopt;
    }
    const SoundId id = nextId_++;
    // The length is fixed at load time; a later change of the default leaves this sound alone.
    sounds_[id] = defaultLengthMs_;
    return id;
}

void FakeAudioDevice::unloadSound(SoundId id) {
    for (auto& p : plays_) {
        if (p.sound == id && channels_.release(p.playback)) p.stopped = true;
    }
    sounds_.erase(id);
}

double FakeAudioDevice::lengthMs(SoundId id) const {
    const auto it = sounds_.find(id);
    return it == sounds_.end() ? 0 : it->second;
}

std::optional<Playback> FakeAudioDevice::play(SoundId id, double startMs, int loops, double volume,
                                              FinishedFn onFinished) {
    // Checked before reserving, so an unknown sound takes up no channel.
    if (!sounds_.contains(id)) return std::nullopt;
    auto playback = channels_.reserve(std::move(onFinished));
    if (!playback) return std::nullopt;
    plays_.push_back(PlayRecord{id, startMs, loops, volume, *playback, false});
    return playback;
}

void FakeAudioDevice::setVolume(const Playback& playback, double volume) {
    if (auto* p = record(playback)) p->volume = volume;
}

void FakeAudioDevice::stop(const Playback& playback) {
    // Looked up before the release, because record() answers only for current playbacks.
    auto* p = record(playback);
    if (!p || !channels_.release(playback)) return;
    p->stopped = true;
    channels_.channelFinished(playback.channel);  // the mixer reports a halted channel too
}

const FakeAudioDevice::PlayRecord* FakeAudioDevice::playing(int channel) const {
    // Searched from the newest, since channels are reused. If the latest play there is no longer
    // current, the channel is idle and older records do not matter.
    for (auto it = plays_.rbegin(); it != plays_.rend(); ++it) {
        if (it->playback.channel == channel) {
            return channels_.isCurrent(it->playback) ? &*it : nullptr;
        }
    }
    return nullptr;
}

FakeAudioDevice::PlayRecord* FakeAudioDevice::record(const Playback& playback) {
    if (!channels_.isCurrent(playback)) return nullptr;
    for (auto& p : plays_) {
        // Matched by serial, as several records can share a channel. The pointer holds only until
        // the next play grows the vector.
        if (p.playback.serial == playback.serial) return &p;
    }
    return nullptr;
}

}  // namespace platform
