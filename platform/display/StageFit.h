#pragma once

#include "platform/runtime/Properties.h"

namespace platform {

// How the stage is fitted to a window: scaled by max(w / stageW, h / stageH), centred, and
// cropped on the long side (never letterboxed). offsetX/offsetY are the window pixels where
// the stage's origin lands (zero or negative).
struct StageFit {
    double scale = 1;
    double offsetX = 0;
    double offsetY = 0;

    static StageFit compute(double windowWidth, double windowHeight, double stageWidth = 512,
                            double stageHeight = 384);

    Point toWindow(Point stage) const {
        return {stage.x * scale + offsetX, stage.y * scale + offsetY};
    }
    Point toStage(Point window) const {
        return {(window.x - offsetX) / scale, (window.y - offsetY) / scale};
    }
};

}  // namespace platform
