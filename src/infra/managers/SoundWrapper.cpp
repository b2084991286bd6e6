/*
 * Starts channels of one sound and keeps each in a list until it completes, is stopped or finishes
 * fading out. All three ways end in removeChannel, which keeps the list, the fades and the count
 * in step. A fade is keyed by its channel's address, and its end callback holds the wrapper only
 * weakly.
 */
#include "infra/managers/SoundWrapper.h"

#include <algorithm>

#include "platform/media/ChannelTween.h"
#include "platform/media/Sound.h"
#include "platform/media/SoundChannel.h"
#include "platform/runtime/Log.h"

namespace {
// Adding and removing a listener both build their handler here, so that the two match.
platform::EventHandler completeHandler(SoundWrapper* wrapper,
                                       void (SoundWrapper::*method)(platform::Event&)) {
    return platform::EventHandler(wrapper, method);
}
}  // namespace

SoundWrapper::~SoundWrapper() {
    dispose();
}

void SoundWrapper::init(std::shared_ptr<platform::Sound> sound_snd) {
    sound_ = std::move(sound_snd);
    channels_.clear();
    fades_.clear();
    numSoundChannels_ = 0;
}

std::shared_ptr<platform::SoundChannel> SoundWrapper::play(double startTime, int loops,
                                                           platform::SoundTransform sndTransform) {
    if (!sound_) return nullptr;
    auto channel = sound_->play(startTime, loops, sndTransform);
    if (!channel) return nullptr;
    channel->addEventListener(platform::event_type::kSoundComplete,
                              completeHandler(this, &SoundWrapper::soundCompleteCb));
    // The count follows the list: play raises both, removeChannel lowers both.
    channels_.push_back(channel);
    ++numSoundChannels_;
    return channel;
}

bool SoundWrapper::isFading(const platform::SoundChannel* channel) const {
    auto it = fades_.find(channel);
    return it != fades_.end() && it->second && it->second->isRunning();
}

void SoundWrapper::stop(double durationSec) {
    if (channels_.empty()) return;
    // Works on a copy, because removeChannel erases from channels_ during the loop.
    auto live = channels_;
    for (const auto& channel : live) {
        if (durationSec > 0) {
            std::weak_ptr<SoundWrapper> weakSelf = weak_from_this();
            const platform::SoundChannel* key = channel.get();
            // A fading channel stays in the list and the count until its tween ends.
            fades_[key] = platform::ChannelTween::start(channel, 0, durationSec, [weakSelf, key] {
                auto self = weakSelf.lock();
                if (!self) return;
                // The entry goes first, so that removeChannel finds no fade and does not cancel
                // the tween that is just ending.
                self->fades_.erase(key);
                if (self->removeChannel(key)) {
                    platform::logLine("sound has ended, _numSoundChannels = " +
                                      std::to_string(self->numSoundChannels_));
                }
            });
        } else {
            removeChannel(channel.get());
        }
    }
    platform::logLine("sound stop, _numSoundChannels = " + std::to_string(numSoundChannels_));
}

void SoundWrapper::setVolume(double baseVolume, double masterVolume, double durationSec) {
    if (channels_.empty()) return;
    baseVolume_ = baseVolume;
    // For example, base volume 0.5 and master volume 0.4 give 0.2.
    const double volume = baseVolume * masterVolume;
    auto live = channels_;
    for (const auto& channel : live) {
        if (durationSec > 0) {
            // A channel that fades out keeps fading: a new tween would cancel the fade's end.
            if (!isFading(channel.get()))
                platform::ChannelTween::start(channel, volume, durationSec);
        } else {
            channel->setVolume(volume);
        }
    }
}

void SoundWrapper::soundCompleteCb(platform::Event& event) {
    // A target of another type gives null, which matches no live channel and is ignored.
    auto* channel = dynamic_cast<platform::SoundChannel*>(event.target());
    if (removeChannel(channel)) {
        platform::logLine("sound has ended, _numSoundChannels = " +
                          std::to_string(numSoundChannels_));
    }
}

bool SoundWrapper::removeChannel(const platform::SoundChannel* channel) {
    auto it = std::find_if(channels_.begin(), channels_.end(),
                           [channel](const auto& live) { return live.get() == channel; });
    if (it == channels_.end()) return false;
    // This reference keeps the channel alive for the calls below, once the list has let go of it.
    std::shared_ptr<platform::SoundChannel> removed = *it;
    // Erased before stop(), so that a completion reported from within it finds nothing to remove
    // and the count drops once.
    channels_.erase(it);
    if (auto fade = fades_.find(channel); fade != fades_.end()) {
        if (fade->second) fade->second->cancel();
        fades_.erase(fade);
    }
    removed->stop();
    removed->removeEventListener(platform::event_type::kSoundComplete,
                                 completeHandler(this, &SoundWrapper::soundCompleteCb));
    --numSoundChannels_;
    return true;
}

void SoundWrapper::dispose() {
    while (!channels_.empty()) removeChannel(channels_.back().get());
    sound_.reset();
}
