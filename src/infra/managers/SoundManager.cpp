/*
 * Keeps sounds by name, each in a wrapper that plays, stops and fades it, and applies the master
 * volume and the mute flag across them. Calls for a single sound go through find, and an unknown
 * name does nothing or yields null, false or 0. A sound therefore has to be added before it can be
 * played.
 */
#include "infra/managers/SoundManager.h"

#include "infra/managers/SoundWrapper.h"
#include "platform/media/Sound.h"
#include "platform/media/SoundChannel.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/NumberText.h"
#include "platform/runtime/Singleton.h"

SoundManager::SoundManager() = default;

SoundManager::~SoundManager() {
    removeAllSounds();
}

SoundManager& SoundManager::instance() {
    return platform::Singleton<SoundManager>::instance();
}

SoundWrapper* SoundManager::find(std::string_view name) const {
    auto it = sounds_.find(name);
    return it == sounds_.end() ? nullptr : it->second.get();
}

void SoundManager::addSound(const std::string& soundName_str,
                            std::shared_ptr<platform::Sound> sound_snd) {
    // The first sound under a name wins; to replace it, call removeSound first.
    if (sounds_.contains(soundName_str)) return;
    auto wrapper = std::make_shared<SoundWrapper>();
    wrapper->init(std::move(sound_snd));
    sounds_.emplace(soundName_str, std::move(wrapper));
}

void SoundManager::removeSound(std::string_view soundName_str) {
    auto it = sounds_.find(soundName_str);
    if (it == sounds_.end()) return;
    // Taking the wrapper out keeps it alive for dispose after its entry is gone, so a lookup made
    // during disposal no longer finds it. removeAllSounds passes a view of the map's own key,
    // which dies with the entry, so soundName_str must not be read after the erase.
    auto wrapper = std::move(it->second);
    sounds_.erase(it);
    wrapper->dispose();
}

void SoundManager::removeAllSounds() {
    while (!sounds_.empty()) removeSound(sounds_.begin()->first);
}

std::shared_ptr<platform::SoundChannel> SoundManager::playSound(std::string_view soundName_str,
                                                                double soundVolume,
                                                                double soundStartTime,
                                                                int soundLoops) {
    SoundWrapper* wrapper = find(soundName_str);
    if (!wrapper) return nullptr;
    // Used for the log line alone; a wrapper without a sound logs a length of 0.
    const double lengthMs = wrapper->sound_snd() ? wrapper->sound_snd()->lengthMs() : 0;
    platform::logLine("playing sound " + std::string(soundName_str) + " from " +
                      platform::number_text::toText(soundStartTime) + " / " +
                      platform::number_text::toText(lengthMs));
    // A volume of 0.5 under a master of 0.8 plays at 0.4. When muted the sound still starts, at
    // volume 0, so the caller gets whatever channel the wrapper returns.
    const double volume = isMute_ ? 0 : soundVolume * masterVolume_;
    return wrapper->play(soundStartTime, soundLoops, platform::SoundTransform{volume});
}

void SoundManager::stopSound(std::string_view soundName_str, double fadeOutDurationSec) {
    if (SoundWrapper* wrapper = find(soundName_str)) wrapper->stop(fadeOutDurationSec);
}

void SoundManager::setSoundVolume(std::string_view soundName_str, double soundVolume,
                                  double durationSec) {
    if (SoundWrapper* wrapper = find(soundName_str)) {
        wrapper->setVolume(soundVolume, masterVolume_, durationSec);
    }
}

bool SoundManager::isSoundPlaying(std::string_view soundName_str) const {
    SoundWrapper* wrapper = find(soundName_str);
    return wrapper && wrapper->isPlaying();
}

// With a name, counts that sound's channels; without one, adds up the channels of every sound
// held.
int SoundManager::getNumSoundChannels(std::optional<std::string_view> soundName_str) const {
    if (soundName_str) {
        SoundWrapper* wrapper = find(*soundName_str);
        return wrapper ? wrapper->numSoundChannels() : 0;
    }
    int total = 0;
    for (const auto& [name, wrapper] : sounds_) total += wrapper->numSoundChannels();
    return total;
}

std::shared_ptr<platform::Sound> SoundManager::getSound(std::string_view soundName_str) const {
    SoundWrapper* wrapper = find(soundName_str);
    return wrapper ? wrapper->sound_snd() : nullptr;
}

void SoundManager::setMasterVolume(double masterVolume) {
    masterVolume_ = masterVolume;
    for (const auto& [name, wrapper] : sounds_) {
        // Hands each wrapper its own base volume again with the new master, so the change also
        // reaches sounds started earlier.
        wrapper->setVolume(wrapper->baseVolume(), masterVolume_);
    }
}

void SoundManager::mute(bool isMute) {
    // Kept as a flag as well, because playSound reads it for sounds started later.
    isMute_ = isMute;
    for (const auto& [name, wrapper] : sounds_) wrapper->setVolume(isMute ? 0 : 1, masterVolume_);
}
