#pragma once

#include <memory>
#include <string>
#include <vector>

#include "infra/uiStar/UiComponent.h"

namespace platform {
class Image;
}

// A track that shows a value out of maxVal: the full track's left part over the empty one,
// on a fixed track of 256 stage units. Parts: empty track, full track. No events. Throws
// std::runtime_error for a missing part.
class UiProgressBar : public UiComponent {
public:
    static constexpr double SLIDER_W = 256;
    static constexpr double SLIDER_H = 32;

    UiProgressBar(std::shared_ptr<platform::TextureAtlas> skin_txtr,
                  std::vector<std::string> skinPartNames_vec);

    void setWidth(double v) override;
    void setHeight(double v) override;
    double padding() const { return _padding; }
    void setPadding(double v);
    double maxVal() const { return _maxVal; }
    void setMaxVal(double v);
    double value() const { return _value; }
    void setValue(double v);

    const std::shared_ptr<platform::Image>& full_img() const { return _full_img; }
    const std::shared_ptr<platform::Image>& empty_img() const { return _empty_img; }

    void dispose() override;

    const platform::PropertyClass& propertyClass() const override;
    static const platform::PropertyClass& classProperties();

protected:
    void init() override;
    void redraw() override;
    void setHoverable(bool isHoverable) override;
    void applyValue(double v);

    std::shared_ptr<platform::Image> _empty_img;
    std::shared_ptr<platform::Image> _full_img;
    double _value = -1;
    double _sliderW = SLIDER_W;
    double _sliderH = SLIDER_H;
    double _padding = 0;
    double _maxVal = 100;
};
