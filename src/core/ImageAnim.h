#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/display/DisplayObjectContainer.h"

namespace platform {
class Image;
class Texture;
}  // namespace platform

// Shows one cell of a sprite sheet and steps through key frames (cell, duration in display
// frames, opacity), blending the key frame being left (source image) into the one being
// entered (target image). The owner calls tick once per display frame. Cell arithmetic never
// divides by zero: a sheet or cell size that is not positive counts as one column and row.
class ImageAnim : public platform::Sprite {
public:
    struct KeyFrame {
        int cell = 0;
        int duration = 0;  // display frames
        double alpha = 0;
    };
    using EndCallback = std::function<void(ImageAnim&)>;

    ImageAnim() = default;

    // Once, right after the object is made.
    void init(const std::shared_ptr<platform::Texture>& texture);
    // Before each use: sheet size (only width and height count), cell size and padding in stage
    // units.
    void reset(const std::shared_ptr<platform::Texture>& texture, const platform::Rect& sheet,
               const platform::Point& cellSize, double padding = 0);

    // Appends one key frame per cell; durations and opacities past the end of their lists
    // repeat the previous key frame's (1 for the first). A later anim of a label replaces it.
    void addAnim(const std::string& label, const std::vector<int>& cells,
                 const std::vector<int>& durations, const std::vector<double>& alphas,
                 int loops = 1, int crossFade = 0);
    // Starts the anim of that label from a key frame; loops 0 runs without end. A label
    // without an anim changes nothing.
    void setAnim(const std::string& label, EndCallback onEnd = {}, int startFrame = 0);
    const std::string& anim() const { return anim_; }

    // The current key frame within the running anim, -1 before any.
    int frame() const { return frame_; }
    void setFrame(int keyFrame);
    int numFrames() const { return count_; }

    platform::Point pivot() const { return pivot_; }
    void setPivot(const platform::Point& pivot);
    double scale() const { return scale_; }
    void setScale(double scale);
    double rotationAng() const;  // degrees
    void setRotationAng(double degrees);
    // Both images take the texture and keep their size.
    void setFrames_txtr(const std::shared_ptr<platform::Texture>& texture);

    void tick();
    bool isActive() const { return active_; }
    void recycle();
    void dispose() override;

    const KeyFrame& sourceRecord() const { return source_; }
    const KeyFrame& targetRecord() const { return target_; }
    platform::Image* sourceImage() const { return source_img_.get(); }
    platform::Image* targetImage() const { return target_img_.get(); }

    const platform::PropertyClass& propertyClass() const override;
    static const platform::PropertyClass& classProperties();

private:
    struct Record {
        int first = 0;
        int last = 0;
        int loops = 0;
        int crossFade = 0;
    };

    void enterFrame(int keyFrame);
    void updateTexCoords();
    void setCellCoords(platform::Image& image, int cell) const;
    void updateCrossFade();
    void sizeAndPlace();
    int columns() const;
    int rows() const;

    std::shared_ptr<platform::Image> source_img_;
    std::shared_ptr<platform::Image> target_img_;
    std::vector<KeyFrame> keyFrames_;
    std::map<std::string, Record> anims_;
    KeyFrame source_;
    KeyFrame target_;
    int frame_ = -1;
    int remaining_ = 0;
    bool firstFrame_ = true;
    std::string anim_;
    int first_ = 0;
    int last_ = 0;
    int count_ = 0;
    int loops_ = 0;
    int crossFade_ = 1;
    EndCallback onEnd_;
    bool active_ = false;
    platform::Rect sheet_;
    platform::Point cellSize_;
    double padding_ = 0;
    platform::Point pivot_;
    double scale_ = 1;
};
