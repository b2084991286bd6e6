/*
 * Computes the scale and offsets that make the stage cover a window, centred.
 */
#include "platform/display/StageFit.h"

#include <algorithm>
#include <cmath>

namespace platform {

StageFit StageFit::compute(double windowWidth, double windowHeight, double stageWidth,
                           double stageHeight) {
    bool usable = std::isfinite(windowWidth) && std::isfinite(windowHeight) && windowWidth > 0 &&
                  windowHeight > 0 && stageWidth > 0 && stageHeight > 0;
    if (!usable) return {};  // no window yet: one pixel per stage unit
    StageFit fit;
    // A 1024 x 600 window and a 512 x 384 stage give max(2, 1.5625) = 2; offsetY is then (600 -
    // 768) / 2 = -84.
    fit.scale = std::max(windowWidth / stageWidth, windowHeight / stageHeight);
    fit.offsetX = (windowWidth - stageWidth * fit.scale) / 2;
    fit.offsetY = (windowHeight - stageHeight * fit.scale) / 2;
    return fit;
}

}  // namespace platform
