/*
 * Plays key-frame animations from a grid of cells in one texture by blending two images that share
 * it. init makes the images, reset prepares one use, addAnim appends key frames to a common list
 * and setAnim picks a range of that list. From then on tick counts the current key frame down and
 * enters the next; each entry moves the target record to the source, then refreshes texture
 * coordinates and opacities. init must come first, and anims are added after reset, which forgets
 * them.
 */
#include "core/ImageAnim.h"

#include <climits>
#include <cmath>
#include <numbers>

#include "core/DisplayDefaults.h"
#include "platform/display/Image.h"
#include "platform/display/Texture.h"
#include "platform/runtime/NumberText.h"

using platform::Point;
using platform::PropertyHolder;
using platform::PropertyValue;

namespace {

// Whole cells that fit; 1 when the sizes give no positive finite count.
int cellsAcross(double sheet, double cell) {
    // Written as a negation so that a NaN cell size is caught too.
    if (!(cell > 0)) return 1;
    double n = std::floor(sheet / cell);
    if (!std::isfinite(n) || n < 1) return 1;
    // Casting a double beyond the int range is undefined, so the count is capped first. A sheet of
    // 130 with cells of 64 gives floor(2.03) = 2.
    if (n > INT_MAX) return INT_MAX;
    return static_cast<int>(n);
}

}  // namespace

void ImageAnim::init(const std::shared_ptr<platform::Texture>& texture) {
    pivot_ = {};
    source_img_ = std::make_shared<platform::Image>(texture);
    source_img_->setAlpha(0);
    source_img_->setVisible(false);
    target_img_ = std::make_shared<platform::Image>(texture);
    target_img_->setAlpha(1);
    target_img_->setVisible(true);
    addChild(source_img_);
    addChild(target_img_);
    anims_.clear();
    keyFrames_.clear();
    source_ = target_ = {};
}

void ImageAnim::reset(const std::shared_ptr<platform::Texture>& texture,
                      const platform::Rect& sheet, const platform::Point& cellSize,
                      double padding) {
    sheet_ = sheet;
    cellSize_ = cellSize;
    padding_ = padding;
    anim_.clear();
    scale_ = 1;
    loops_ = 0;
    crossFade_ = 1;
    remaining_ = 0;
    firstFrame_ = true;
    frame_ = -1;
    first_ = last_ = count_ = 0;
    onEnd_ = nullptr;
    active_ = false;
    resetDisplayProperties(*this);
    pivot_ = {};
    source_img_->setAlpha(0);
    source_img_->setVisible(false);
    target_img_->setAlpha(1);
    target_img_->setVisible(true);
    source_img_->setTexture(texture);
    target_img_->setTexture(texture);
    anims_.clear();
    keyFrames_.clear();
    // Both records go back to opacity 0, so the first key frame entered has nothing to blend from.
    source_ = target_ = {};
    // Reads cellSize_, padding_ and scale_, so it has to follow their assignments above.
    sizeAndPlace();
    updateTexCoords();
}

// The label only records a range of the common list. Replacing a label therefore leaves its old
// key frames in the list until reset or init clears it.
void ImageAnim::addAnim(const std::string& label, const std::vector<int>& cells,
                        const std::vector<int>& durations, const std::vector<double>& alphas,
                        int loops, int crossFade) {
    int first = static_cast<int>(keyFrames_.size());
    for (std::size_t i = 0; i < cells.size(); ++i) {
        KeyFrame k;
        k.cell = cells[i];
        // With cells 4, 5, 6 and durations 3, 5 the third key frame repeats 5. For i > 0 the back
        // of the list is this anim's own previous key frame.
        k.duration = i < durations.size() ? durations[i] : (i > 0 ? keyFrames_.back().duration : 1);
        k.alpha = i < alphas.size() ? alphas[i] : (i > 0 ? keyFrames_.back().alpha : 1);
        keyFrames_.push_back(k);
    }
    // An empty cell list gives last = first - 1, so setAnim computes a count of 0 and enters
    // nothing.
    anims_[label] = Record{first, first + static_cast<int>(cells.size()) - 1, loops, crossFade};
}

void ImageAnim::setAnim(const std::string& label, EndCallback onEnd, int startFrame) {
    auto it = anims_.find(label);
    if (it == anims_.end()) return;
    anim_ = label;
    onEnd_ = std::move(onEnd);
    first_ = it->second.first;
    last_ = it->second.last;
    // tick counts loops_ down and ends the anim at 0, so endless running needs the largest count.
    loops_ = it->second.loops == 0 ? INT_MAX : it->second.loops;
    crossFade_ = it->second.crossFade;
    count_ = last_ - first_ + 1;
    // Otherwise setFrame would ignore a start frame equal to the number left by the previous anim.
    frame_ = -1;
    setFrame(startFrame);
    source_img_->setVisible(true);
    target_img_->setVisible(true);
}

void ImageAnim::setFrame(int keyFrame) {
    if (keyFrame == frame_) return;
    enterFrame(keyFrame);
}

void ImageAnim::enterFrame(int keyFrame) {
    // No anim (or an empty one) has no key frame to enter.
    if (count_ <= 0) return;
    // A C++ remainder takes the sign of the dividend, hence the second step: with 4 key frames, -1
    // gives 3 and 5 gives 1. frame_ keeps the number as passed.
    int offset = ((keyFrame % count_) + count_) % count_;
    std::size_t index = static_cast<std::size_t>(first_) + static_cast<std::size_t>(offset);
    if (index >= keyFrames_.size()) return;
    frame_ = keyFrame;
    source_ = target_;
    target_ = keyFrames_[index];
    // The first key frame after reset gets no time of its own, so the next tick already moves on
    // from it. setAnim does not set firstFrame_ again, so a later anim blends over from the record
    // last shown.
    remaining_ = firstFrame_ ? 0 : target_.duration;
    updateTexCoords();
    updateCrossFade();
    active_ = true;
    firstFrame_ = false;
}

void ImageAnim::tick() {
    if (!active_) return;
    --remaining_;
    updateCrossFade();
    if (remaining_ > 0) return;
    int next = count_ > 0 ? (frame_ + 1) % count_ : 0;
    if (next == 0) {
        --loops_;
        if (loops_ <= 0) {
            active_ = false;
            if (onEnd_) {
                // The callback may call setAnim or recycle, which replace onEnd_; the copy keeps
                // the running function alive. active_ is cleared before the call so that an anim
                // started inside it stays active.
                EndCallback onEnd = onEnd_;
                onEnd(*this);
            }
        }
    }
    // After a callback that started an anim at key frame 0, next equals frame_ and setFrame leaves
    // the new anim alone.
    if (active_) setFrame(next);
}

// t grows towards 1 as the key frame's time runs out; a duration of 0 counts as done. With
// duration 4, 3 frames remaining and both opacities 1, t is 0.25 and s is 2, giving 1.5 for the
// source and 0.5 for the target. A crossFade_ of 0 holds t at 0, so only the key frame being left
// shows.
void ImageAnim::updateCrossFade() {
    double d = target_.duration;
    double t = d == 0 ? 1.0 : (d - remaining_) / d;
    t *= crossFade_;
    double aS = source_.alpha;
    double aT = target_.alpha;
    double s = aS + aT;
    source_img_->setAlpha(s * aS * (1 - t));
    target_img_->setAlpha(s * aT * t);
}

int ImageAnim::columns() const {
    return cellsAcross(sheet_.width, cellSize_.x);
}
int ImageAnim::rows() const {
    return cellsAcross(sheet_.height, cellSize_.y);
}

// Corners go top left, top right, bottom left, bottom right, as fractions of the texture. In a 4
// by 4 grid cell 6 is column 2, row 1, so left is 0.5 and top 0.25. A negative cell wraps its
// column and stays in row 0.
void ImageAnim::setCellCoords(platform::Image& image, int cell) const {
    int cols = columns();
    int rowCount = rows();
    int column = ((cell % cols) + cols) % cols;
    int row = cell >= 0 ? cell / cols : 0;
    double left = static_cast<double>(column) / cols;
    double top = static_cast<double>(row) / rowCount;
    // The padding is trimmed from each side: 2 units with 4 columns of 64 inset by 2 / 256.
    double ix = cellSize_.x > 0 ? padding_ / (cols * cellSize_.x) : 0;
    double iy = cellSize_.y > 0 ? padding_ / (rowCount * cellSize_.y) : 0;
    double w = 1.0 / cols;
    double h = 1.0 / rowCount;
    image.setTexCoords(0, Point{left + ix, top + iy});
    image.setTexCoords(1, Point{left + w - ix, top + iy});
    image.setTexCoords(2, Point{left + ix, top + h - iy});
    image.setTexCoords(3, Point{left + w - ix, top + h - iy});
}

void ImageAnim::updateTexCoords() {
    setCellCoords(*source_img_, source_.cell);
    setCellCoords(*target_img_, target_.cell);
}

// A cell of 64 with padding 2 is drawn 60 wide. The sprite's own x and y are written here, so
// setPivot and setScale replace a position given earlier: place the sprite after calling them.
void ImageAnim::sizeAndPlace() {
    double w = cellSize_.x - 2 * padding_;
    double h = cellSize_.y - 2 * padding_;
    for (platform::Image* image : {source_img_.get(), target_img_.get()}) {
        image->setVertexPosition(0, Point{0, 0});
        image->setVertexPosition(1, Point{w, 0});
        image->setVertexPosition(2, Point{0, h});
        image->setVertexPosition(3, Point{w, h});
    }
    setX(padding_ * scale_);
    setY(padding_ * scale_);
}

void ImageAnim::setPivot(const platform::Point& pivot) {
    pivot_ = pivot;
    setPivotX(pivot.x);
    setPivotY(pivot.y);
    sizeAndPlace();
}

void ImageAnim::setScale(double scale) {
    scale_ = scale;
    setScaleX(scale);
    setScaleY(scale);
    sizeAndPlace();
}

double ImageAnim::rotationAng() const {
    return rotation() * 180 / std::numbers::pi;
}
void ImageAnim::setRotationAng(double degrees) {
    setRotation(degrees * std::numbers::pi / 180);
}

// The sheet and cell sizes of the last reset still apply, so the new texture needs the same grid.
void ImageAnim::setFrames_txtr(const std::shared_ptr<platform::Texture>& texture) {
    source_img_->setTexture(texture);
    target_img_->setTexture(texture);
    updateTexCoords();
}

// Drops the texture and callback references so that an idle object does not hold them; the images
// stay for the next reset.
void ImageAnim::recycle() {
    source_img_->setTexture(nullptr);
    target_img_->setTexture(nullptr);
    onEnd_ = nullptr;
    active_ = false;
}

void ImageAnim::dispose() {
    onEnd_ = nullptr;
    if (source_img_) source_img_->removeFromParent(true);
    if (target_img_) target_img_->removeFromParent(true);
    source_img_.reset();
    target_img_.reset();
    Sprite::dispose();
}

// Built on the first call and shared afterwards. The setters ignore a value of another type, and
// numFrames has no setter.
const platform::PropertyClass& ImageAnim::classProperties() {
    static const platform::PropertyClass properties = [] {
        using A = ImageAnim;
        platform::PropertyClass p("ImageAnim", &platform::Sprite::classProperties());
        p.number<A>("scale", &A::scale, &A::setScale)
            .number<A>("rotationAng", &A::rotationAng, &A::setRotationAng)
            .add(
                "frame",
                [](const PropertyHolder& h) {
                    return PropertyValue(static_cast<double>(static_cast<const A&>(h).frame()));
                },
                [](PropertyHolder& h, const PropertyValue& v) {
                    if (auto* d = std::get_if<double>(&v)) {
                        static_cast<A&>(h).setFrame(platform::number_text::toInt32(*d));
                    }
                })
            .add(
                "numFrames",
                [](const PropertyHolder& h) {
                    return PropertyValue(static_cast<double>(static_cast<const A&>(h).numFrames()));
                },
                nullptr)
            .add(
                "anim",
                [](const PropertyHolder& h) {
                    return PropertyValue(static_cast<const A&>(h).anim());
                },
                [](PropertyHolder& h, const PropertyValue& v) {
                    // Started this way, the anim has no end callback and begins at key frame 0.
                    if (auto* s = std::get_if<std::string>(&v)) static_cast<A&>(h).setAnim(*s);
                })
            .add(
                "pivot",
                [](const PropertyHolder& h) {
                    return PropertyValue(static_cast<const A&>(h).pivot());
                },
                [](PropertyHolder& h, const PropertyValue& v) {
                    if (auto* pt = std::get_if<Point>(&v)) static_cast<A&>(h).setPivot(*pt);
                });
        return p;
    }();
    return properties;
}

const platform::PropertyClass& ImageAnim::propertyClass() const {
    return classProperties();
}
