#pragma once

#include <array>

// The carousel of the inventory bar: 31 slots (7 full-size, 3 shrinking on each side, the rest
// hidden), each with its scale and its x from the bar's centre in stage units, and the slot
// offset of the first item. Knows nothing of the items themselves.
class InventorySlots {
public:
    static constexpr double SLOT_SIZE = 40;
    static constexpr int NUM_SLOTS_CENTER = 7;
    static constexpr int NUM_SLOTS_EDGE = 6;
    static constexpr int NUM_SLOTS_PAD = 18;
    static constexpr int NUM_SLOTS = NUM_SLOTS_CENTER + NUM_SLOTS_EDGE + NUM_SLOTS_PAD;
    // The first and the last full-size slot.
    static constexpr int FIRST_CENTER_SLOT = (NUM_SLOTS_EDGE + NUM_SLOTS_PAD) / 2;
    static constexpr int LAST_CENTER_SLOT = FIRST_CENTER_SLOT + NUM_SLOTS_CENTER - 1;

    struct SlotInfo {
        double scale = 0;
        double x = 0;  // stage units from the bar's centre
    };

    InventorySlots();

    const std::array<SlotInfo, NUM_SLOTS>& slotInfo_vec() const { return _slotInfo_vec; }
    // The slot of item i, held to the table.
    const SlotInfo& slotOf(int itemIndex) const;
    bool isCenter(int itemIndex) const;
    // The item under full-size column c (0 to 6).
    int itemAtColumn(int column) const { return column + FIRST_CENTER_SLOT - _slotOffset; }

    int slotOffset() const { return _slotOffset; }
    void resetOffset() { _slotOffset = FIRST_CENTER_SLOT; }
    void shift(int slots) { _slotOffset += slots; }
    // Brings a new item, added after count others, into the full-size slots.
    void fitNewItem(int count);
    // Brings item i into the full-size slots.
    void fitItem(int itemIndex);
    // Whether each end has items beyond the full-size slots, for count items.
    void updateEnds(int count);
    bool isPrevEnabled() const { return _isPrevEnabled; }
    bool isNextEnabled() const { return _isNextEnabled; }

private:
    std::array<SlotInfo, NUM_SLOTS> _slotInfo_vec{};
    int _slotOffset = FIRST_CENTER_SLOT;
    bool _isPrevEnabled = false;
    bool _isNextEnabled = false;
};
