/*
 * Assembles the marker from up to four corner images and plays its appearance as delayed fades on
 * the main tween runner. The parts fade in one by one, while the fade out acts on the whole
 * container, so a restart has to reset both levels.
 */
#include "game_states/game_state_map/GameMapMarker.h"

#include <string>

#include "platform/display/Image.h"
#include "platform/display/TextureAtlas.h"
#include "platform/tween/Tween.h"
#include "platform/tween/TweenRunner.h"

namespace game_states {

namespace {

// Part i's top left corner: top right, bottom right, bottom left, top left.
constexpr double PART_X[GameMapMarker::NUM_PARTS] = {64, 64, 0, 0};
constexpr double PART_Y[GameMapMarker::NUM_PARTS] = {0, 64, 64, 0};

// Queues one fade that starts after delayFr frames and takes the given number of frames.
void fade(const std::shared_ptr<platform::DisplayObject>& target, double alpha, int frames,
          int delayFr) {
    auto tween = platform::Tween::create(target, frames);
    tween->fadeTo(alpha).setDelay(delayFr).setFadeWithVisibility(true);
    platform::TweenRunner::main().add(tween);
}

}  // namespace

GameMapMarker::GameMapMarker(std::shared_ptr<platform::TextureAtlas> ui) : _ui(std::move(ui)) {}

void GameMapMarker::init() {
    // The pivot is (64, 64), the middle of the 128 x 128 square, so x and y name its centre.
    setPivotX(PART_SIZE);
    setPivotY(PART_SIZE);
    for (int i = 0; i < NUM_PARTS; ++i) {
        auto texture = _ui ? _ui->getTexture("marker_" + std::to_string(i)) : nullptr;
        // The slot stays null, so the remaining parts keep their index and their turn in the
        // sequence.
        if (!texture) continue;
        auto image = std::make_shared<platform::Image>(texture);
        image->setWidth(PART_SIZE);
        image->setHeight(PART_SIZE);
        image->setX(PART_X[i]);
        image->setY(PART_Y[i]);
        image->setAlpha(0);
        image->setVisible(false);
        image->setTouchable(false);
        addChild(image);
        _parts_vec[static_cast<std::size_t>(i)] = image;
    }
}

const std::shared_ptr<platform::Image>& GameMapMarker::part(int i) const {
    static const std::shared_ptr<platform::Image> none;
    // The static null pointer gives an index out of range something lasting to refer to.
    return i >= 0 && i < NUM_PARTS ? _parts_vec[static_cast<std::size_t>(i)] : none;
}

void GameMapMarker::show(int showDelayFr, int hideDelayFr) {
    auto& tweens = platform::TweenRunner::main();
    // A fade out left from the last call would otherwise hide the restarted marker.
    tweens.removeTweensOf(this);
    setVisible(true);
    setAlpha(1);
    for (int i = 0; i < NUM_PARTS; ++i) {
        const auto& image = _parts_vec[static_cast<std::size_t>(i)];
        if (!image) continue;
        tweens.removeTweensOf(image.get());
        image->setVisible(false);
        image->setAlpha(0);
        // With a delay of 60 the parts start at frames 60, 64, 68 and 72, and the last is complete
        // at 76.
        fade(image, 1, PART_FADE_FR, showDelayFr + PART_FADE_FR * i);
    }
    // shared_from_this requires the marker to be owned by a shared_ptr.
    fade(shared_from_this(), 0, FADE_OUT_FR, hideDelayFr);
}

void GameMapMarker::dispose() {
    auto& tweens = platform::TweenRunner::main();
    tweens.removeTweensOf(this);
    for (auto& image : _parts_vec) {
        if (image) tweens.removeTweensOf(image.get());
        image.reset();
    }
    _ui.reset();
    platform::Sprite::dispose();
}

}  // namespace game_states
