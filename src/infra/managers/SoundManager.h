#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace platform {
class Sound;
class SoundChannel;
}  // namespace platform

class SoundWrapper;

// A registry of named sounds with a master volume that multiplies every volume it sets. Names
// that are not registered are ignored. The application keeps two (music and effects); the
// shared instance stays empty.
class SoundManager {
public:
    SoundManager();
    ~SoundManager();
    SoundManager(const SoundManager&) = delete;
    SoundManager& operator=(const SoundManager&) = delete;

    // The shared manager (the application's music and effects have managers of their own).
    static SoundManager& instance();

    void init() {}
    // A name already registered keeps its first sound.
    void addSound(const std::string& soundName_str, std::shared_ptr<platform::Sound> sound_snd);
    void removeSound(std::string_view soundName_str);
    void removeAllSounds();
    void dispose() { removeAllSounds(); }

    // The channel, or null for an unregistered name or a refused channel. The channel plays at
    // soundVolume x master volume (silent while muted).
    std::shared_ptr<platform::SoundChannel> playSound(std::string_view soundName_str,
                                                      double soundVolume = 1,
                                                      double soundStartTime = 0,
                                                      int soundLoops = 0);
    void stopSound(std::string_view soundName_str, double fadeOutDurationSec = 0);
    void setSoundVolume(std::string_view soundName_str, double soundVolume, double durationSec = 0);
    bool isSoundPlaying(std::string_view soundName_str) const;
    // One sound's live channels, or the sum over every sound without a name.
    int getNumSoundChannels(std::optional<std::string_view> soundName_str = std::nullopt) const;
    std::shared_ptr<platform::Sound> getSound(std::string_view soundName_str) const;

    double masterVolume() const { return masterVolume_; }
    // Every live channel goes to its sound's baseVolume x the new master volume.
    void setMasterVolume(double masterVolume);
    bool isMute() const { return isMute_; }
    void setIsMute(bool isMute) { mute(isMute); }
    // Muting silences every live channel (and their sounds' base volume); unmuting brings
    // them back to the master volume. Sounds started while muted are silent.
    void mute(bool isMute);

private:
    SoundWrapper* find(std::string_view name) const;

    std::map<std::string, std::shared_ptr<SoundWrapper>, std::less<>> sounds_;
    double masterVolume_ = 1;
    bool isMute_ = false;
};
