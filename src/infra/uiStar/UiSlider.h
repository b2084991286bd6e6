#pragma once

#include <memory>
#include <string>
#include <vector>

#include "infra/uiStar/UiTrack.h"

namespace platform {
class Event;
}

class UiButton;

// A horizontal track with a thumb button: dragging the thumb sets a value from 0 to maxVal,
// quantised by stepVal, and dispatches "change" (not bubbling, no data) when it changes, while
// dragging or, when not live, on a release over the thumb. The arithmetic uses a fixed track
// of 256 stage units whatever width is set. Parts: thumb strip, empty track, full track and
// an optional thumb icon ("empty" when none). Throws std::runtime_error for a missing part.
class UiSlider : public UiTrack {
public:
    UiSlider(std::shared_ptr<platform::TextureAtlas> skin_txtr,
             std::vector<std::string> skinPartNames_vec);

    double thumbBtnW() const;
    void setThumbBtnW(double v);
    double thumbBtnH() const;
    void setThumbBtnH(double v);
    double stepVal() const { return _stepVal; }
    void setStepVal(double v);
    // Sets the value silently (no "change"); a value past maxVal is kept as it is.
    void setValue(double v) override;
    bool isLiveUpdate() const { return _isLiveUpdate; }
    void setIsLiveUpdate(bool v) { _isLiveUpdate = v; }

    const std::shared_ptr<UiButton>& thumb_btn() const { return _thumb_btn; }

    void dispose() override;

    const platform::PropertyClass& propertyClass() const override;
    static const platform::PropertyClass& classProperties();

protected:
    // The last step of construction. Not virtual: a constructor would not reach an override.
    void init();
    void setHoverable(bool isHoverable) override;

    void applyValue(double v, bool isForced, bool isSilent);
    // The fraction of the track that the value fills, 0..1; 0 when the settings leave no
    // track to travel (maxVal 0, padding of half the track or more).
    double drawnFraction(double v) const;
    bool hasTravel() const;
    void thumbTouchCb(platform::Event& evt);
    void thumbTriggeredCb(platform::Event& evt);

    std::shared_ptr<UiButton> _thumb_btn;
    double _stepVal = 0.01;
    bool _isLiveUpdate = true;
};
