/*
 * Computes the fixed slot table once, then maps item indexes to slots by adding a movable offset.
 */
#include "core/InventorySlots.h"

#include <algorithm>

InventorySlots::InventorySlots() {
    std::array<double, NUM_SLOTS> scales{};
    const int edge = NUM_SLOTS_EDGE / 2;
    for (int i = 0; i < NUM_SLOTS_CENTER; ++i) scales[FIRST_CENTER_SLOT + i] = 1;
    for (int k = 1; k <= edge; ++k) {
        const double scale = 1 - 0.25 * k;
        scales[FIRST_CENTER_SLOT - k] = scale;
        scales[LAST_CENTER_SLOT + k] = scale;
    }
    // Neighbours lie half the sum of their scales apart, so they touch. Slot 12 comes to 2 and the
    // last to 10; less the half, 5, times 40, slot 12 is at x -120 and slot 15 at 0.
    double position = 0;
    for (int i = 0; i < NUM_SLOTS; ++i) {
        if (i > 0) position += (scales[i - 1] + scales[i]) / 2;
        _slotInfo_vec[i] = {scales[i], position};
    }
    const double half = position / 2;
    for (SlotInfo& slot : _slotInfo_vec) slot.x = (slot.x - half) * SLOT_SIZE;
}

const InventorySlots::SlotInfo& InventorySlots::slotOf(int itemIndex) const {
    // Scripted shifts and a twentieth item can push an index past the table: hold it there.
    return _slotInfo_vec[std::clamp(itemIndex + _slotOffset, 0, NUM_SLOTS - 1)];
}

bool InventorySlots::isCenter(int itemIndex) const {
    const int slot = itemIndex + _slotOffset;
    return slot >= FIRST_CENTER_SLOT && slot <= LAST_CENTER_SLOT;
}

// The new item has index count: at offset 12 with 7 others it would reach slot 19, so the offset
// becomes 11.
void InventorySlots::fitNewItem(int count) {
    if (_slotOffset + count >= LAST_CENTER_SLOT + 1) _slotOffset = LAST_CENTER_SLOT - count;
}

void InventorySlots::fitItem(int itemIndex) {
    if (itemIndex + _slotOffset < FIRST_CENTER_SLOT) _slotOffset = FIRST_CENTER_SLOT - itemIndex;
    if (itemIndex + _slotOffset > LAST_CENTER_SLOT) _slotOffset = LAST_CENTER_SLOT - itemIndex;
}

// The flags do not follow the offset by themselves; call this after changing it.
void InventorySlots::updateEnds(int count) {
    _isPrevEnabled = _slotOffset < FIRST_CENTER_SLOT;
    _isNextEnabled = _slotOffset + count > LAST_CENTER_SLOT + 1;
}
