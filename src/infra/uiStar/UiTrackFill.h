#pragma once

namespace platform {
class Image;
}

// The fill of a slider or progress bar: the left part of the full track's texture stretched
// over the same left part of a track of fixed width.
class UiTrackFill {
public:
    UiTrackFill() = delete;

    // The part of the track a value fills: value / maxVal held to 0..1 (0 for a maximum of 0
    // or for values that are no number), so the fill never samples past its texture.
    static double fraction(double value, double maxVal);
    // Shows the left fraction of the image's texture over fraction x trackW stage units.
    static void apply(platform::Image& full_img, double fraction, double trackW);
};
