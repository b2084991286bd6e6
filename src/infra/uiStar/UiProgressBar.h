#pragma once

#include <memory>
#include <string>
#include <vector>

#include "infra/uiStar/UiTrack.h"

// A track that shows a value out of maxVal: the full track's left part over the empty one,
// on a fixed track of 256 stage units. Parts: empty track, full track. No events. Throws
// std::runtime_error for a missing part.
class UiProgressBar : public UiTrack {
public:
    UiProgressBar(std::shared_ptr<platform::TextureAtlas> skin_txtr,
                  std::vector<std::string> skinPartNames_vec);

    void setValue(double v) override;

    const platform::PropertyClass& propertyClass() const override;
    static const platform::PropertyClass& classProperties();

protected:
    // The last step of construction. Not virtual: a constructor would not reach an override.
    void init();
    void setHoverable(bool isHoverable) override;
    void applyValue(double v);
};
