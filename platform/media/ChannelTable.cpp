/*
 * Tracks which playback owns which mixer channel by stamping a slot with a fresh serial, where
 * zero means free. A reservation stamps a slot and stores the callback; a release clears both at
 * once. A report from the mixer only reads the serial and posts a task, so callbacks are touched
 * and run on the main thread alone.
 */
#include "platform/media/ChannelTable.h"

#include <algorithm>

#include "platform/runtime/ErrorHub.h"
#include "platform/runtime/TaskQueue.h"

namespace platform {

// A negative count gives a table with no slots, where reserve() finds nothing.
ChannelTable::ChannelTable(int channels) : state_(std::make_shared<State>(std::max(0, channels))) {}

std::optional<Playback> ChannelTable::reserve(AudioDevice::FinishedFn onFinished) {
    for (std::size_t i = 0; i < state_->slots.size(); ++i) {
        Slot& slot = state_->slots[i];
        if (slot.serial.load() != 0) continue;
        const std::uint64_t serial = state_->nextSerial++;
        slot.onFinished = std::move(onFinished);
        slot.serial.store(serial);
        return Playback{static_cast<int>(i), serial};
    }
    return std::nullopt;
}

bool ChannelTable::isCurrent(const Playback& playback) const {
    return playback.serial != 0 && playback.channel >= 0 && playback.channel < size() &&
           state_->slots[static_cast<std::size_t>(playback.channel)].serial.load() ==
               playback.serial;
}

bool ChannelTable::release(const Playback& playback) {
    if (!isCurrent(playback)) return false;
    Slot& slot = state_->slots[static_cast<std::size_t>(playback.channel)];
    slot.serial.store(0);
    slot.onFinished = nullptr;
    return true;
}

void ChannelTable::channelFinished(int channel) {
    if (channel < 0 || channel >= size()) return;
    const std::uint64_t serial = state_->slots[static_cast<std::size_t>(channel)].serial.load();
    if (serial == 0) return;  // released before the mixer halted it
    // A queued notice must not keep the state alive; once the table is destroyed, the lock in
    // deliver() fails and the notice is dropped.
    std::weak_ptr<State> weak = state_;
    TaskQueue::main().post([weak, channel, serial] { deliver(weak, channel, serial); });
}

void ChannelTable::deliver(const std::weak_ptr<State>& weak, int channel, std::uint64_t serial) {
    auto state = weak.lock();
    if (!state) return;
    Slot& slot = state->slots[static_cast<std::size_t>(channel)];
    // If serial 5 was released and the channel reserved again as 6, the notice carrying 5 ends
    // here.
    if (slot.serial.load() != serial) return;  // stale: stopped, or the channel was reused
    // The slot is freed before the callback runs, so the callback may reserve this very channel
    // without having its new serial wiped afterwards.
    AudioDevice::FinishedFn fn = std::move(slot.onFinished);
    slot.onFinished = nullptr;
    slot.serial.store(0);
    if (fn) ErrorHub::instance().guard("sound finished", fn);
}

}  // namespace platform
