#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "infra/uiStar/UiComponent.h"

namespace platform {
class Image;
}

// The track of a slider or progress bar: a full track image over an empty one, the full one
// showing its left part for the value out of maxVal. The arithmetic uses a fixed track of 256
// stage units whatever width is set. Throws std::runtime_error for a missing track part.
class UiTrack : public UiComponent {
public:
    static constexpr double SLIDER_W = 256;
    static constexpr double SLIDER_H = 32;

    // Both track images, then redraw.
    void setWidth(double v) override;
    void setHeight(double v) override;
    double padding() const { return _padding; }
    void setPadding(double v);
    double maxVal() const { return _maxVal; }
    void setMaxVal(double v);
    double value() const { return _value; }
    // Shows the value without any event.
    virtual void setValue(double v) = 0;

    const std::shared_ptr<platform::Image>& full_img() const { return _full_img; }
    const std::shared_ptr<platform::Image>& empty_img() const { return _empty_img; }

    // Takes both track images off, then the component's dispose.
    void dispose() override;

protected:
    // The empty and full track are the parts at emptyPart and emptyPart + 1; owner names the
    // control in the error for a missing part.
    UiTrack(std::shared_ptr<platform::TextureAtlas> skin_txtr,
            std::vector<std::string> skinPartNames_vec, std::size_t emptyPart, const char* owner);

    // The pivot at (0, 0) for top-left alignment, else at the centre of the empty track; then
    // the value shown again.
    void redraw() override;

    std::shared_ptr<platform::Image> _empty_img;
    std::shared_ptr<platform::Image> _full_img;
    double _value = -1;
    double _sliderW = SLIDER_W;
    double _sliderH = SLIDER_H;
    double _padding = 0;
    double _maxVal = 100;
};
