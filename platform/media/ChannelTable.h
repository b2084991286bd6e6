#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "platform/media/AudioDevice.h"

namespace platform {

// The mixer channels of a device and the playback that holds each, for device
// implementations. A channel is busy from reserve() until release() or until its playback's
// finished notice has been delivered. The mixer reports a stopped channel from any thread
// through channelFinished(), which only posts a notice tagged with the channel's current serial
// to the main task queue; the notice is delivered only if the channel still belongs to that
// playback, so a late notice of an old playback on a reused channel, or of a stopped one, is
// dropped.
class ChannelTable {
public:
    explicit ChannelTable(int channels);
    ChannelTable(const ChannelTable&) = delete;
    ChannelTable& operator=(const ChannelTable&) = delete;

    int size() const { return static_cast<int>(state_->slots.size()); }

    // Main thread. Takes the lowest free channel; nullopt when every channel is busy. The
    // channel's serial is set before this returns, so the mixer may start it right after.
    std::optional<Playback> reserve(AudioDevice::FinishedFn onFinished);
    // Main thread. True while the handle's playback holds its channel.
    bool isCurrent(const Playback& playback) const;
    // Main thread. Ends the playback without its finished call; false for a stale handle. Call
    // it before halting the mixer channel, so that the mixer's report is dropped.
    bool release(const Playback& playback);
    // Any thread: the mixer has stopped this channel.
    void channelFinished(int channel);

private:
    struct Slot {
        std::atomic<std::uint64_t> serial{0};  // 0: no playback
        AudioDevice::FinishedFn onFinished;
    };
    struct State {
        std::vector<Slot> slots;
        std::uint64_t nextSerial = 1;
        explicit State(int n) : slots(static_cast<std::size_t>(n)) {}
    };
    static void deliver(const std::weak_ptr<State>& weak, int channel, std::uint64_t serial);

    std::shared_ptr<State> state_;
};

}  // namespace platform
