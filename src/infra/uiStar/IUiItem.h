#pragma once

// What controls and screens share: a teardown and a mirror about a vertical line.
class IUiItem {
public:
    virtual ~IUiItem() = default;
    virtual void dispose() = 0;
    // Moves the item to its mirror position about the vertical line x = mirrorAxisPosX.
    virtual void mirror(double mirrorAxisPosX = 0) = 0;
};
