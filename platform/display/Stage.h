#pragma once

#include <cstdint>

#include "platform/display/DisplayObjectContainer.h"

namespace platform {

// The root of the display tree: a fixed logical size in stage units (512 x 384 by default) and
// a background colour. Objects are on the stage when it is their root.
class Stage : public DisplayObjectContainer {
public:
    static constexpr double kDefaultWidth = 512;
    static constexpr double kDefaultHeight = 384;

    explicit Stage(double stageWidth = kDefaultWidth, double stageHeight = kDefaultHeight);

    double stageWidth() const { return stageWidth_; }
    double stageHeight() const { return stageHeight_; }
    void setStageSize(double w, double h);
    std::uint32_t color() const { return color_; }
    void setColor(std::uint32_t rgb) { color_ = rgb & 0xFFFFFF; }

    // Sends "enterFrame" to every object on the stage that listens for it, in tree order. The
    // list is taken first; an object that leaves the stage meanwhile is skipped.
    void advanceFrame();

    // A point inside the stage that hits no child hits the stage itself.
    DisplayObject* hitTest(Point local) override;
    Rect getBounds(const DisplayObject* targetSpace) const override;

    const PropertyClass& propertyClass() const override;
    static const PropertyClass& classProperties();

private:
    double stageWidth_;
    double stageHeight_;
    std::uint32_t color_ = 0x000000;
};

}  // namespace platform
