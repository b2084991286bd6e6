/*
 * Turns a value into a fraction of the track and shows that much of the image: 25 out of 100 gives
 * the left quarter.
 */
#include "infra/uiStar/UiTrackFill.h"

#include <algorithm>
#include <cmath>

#include "platform/display/Image.h"

double UiTrackFill::fraction(double value, double maxVal) {
    if (!(maxVal > 0) || !std::isfinite(maxVal)) return 0;
    const double f = value / maxVal;
    // A NaN would pass through the clamp unchanged.
    if (std::isnan(f)) return 0;
    return std::clamp(f, 0.0, 1.0);
}

void UiTrackFill::apply(platform::Image& full_img, double fraction, double trackW) {
    full_img.setTexCoords(1, {fraction, 0});
    full_img.setTexCoords(3, {fraction, 1});
    full_img.setWidth(trackW * fraction);
}
