#pragma once

#include <memory>
#include <string>

#include "platform/runtime/Properties.h"

namespace platform {
class Texture;
}

// A sprite sheet as a scene file describes it: the atlas and sub-texture it lives in, its size
// and the grid of cells, in stage units. Each field can be set by name from the attributes of a
// sprite definition's "texture" element.
class SpriteSheet : public platform::PropertyHolder {
public:
    SpriteSheet() = default;

    const std::string& atlas() const { return atlas_; }
    void setAtlas(const std::string& v) { atlas_ = v; }
    const std::string& subTexture() const { return subTexture_; }
    void setSubTexture(const std::string& v) { subTexture_ = v; }
    // Only width and height count.
    const platform::Rect& sourceRect() const { return sourceRect_; }
    void setSourceRect(const platform::Rect& r) { sourceRect_ = r; }
    const platform::Point& frameSize() const { return frameSize_; }
    void setFrameSize(const platform::Point& p) { frameSize_ = p; }
    double framePadding() const { return framePadding_; }
    void setFramePadding(double v) { framePadding_ = v; }
    const std::shared_ptr<platform::Texture>& frames_txtr() const { return frames_txtr_; }
    void setFrames_txtr(std::shared_ptr<platform::Texture> t) { frames_txtr_ = std::move(t); }

    void dispose();

    std::string objectText() const override { return "[object SpriteSheet]"; }
    const platform::PropertyClass& propertyClass() const override;

private:
    std::string atlas_;
    std::string subTexture_;
    platform::Rect sourceRect_;
    platform::Point frameSize_;
    double framePadding_ = 0;
    std::shared_ptr<platform::Texture> frames_txtr_;
};
