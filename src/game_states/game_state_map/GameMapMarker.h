#pragma once

#include <array>
#include <memory>

#include "platform/display/DisplayObjectContainer.h"

namespace platform {
class Image;
class TextureAtlas;
}  // namespace platform

namespace game_states {

// The marker that points at a scene of the map: four 64 x 64 corner parts that appear one after
// another, clockwise from the top right, around a 128 x 128 square centred on the marker's
// position, and fade out together a while later.
class GameMapMarker : public platform::Sprite {
public:
    static constexpr int NUM_PARTS = 4;
    static constexpr double PART_SIZE = 64;
    static constexpr int PART_FADE_FR = 4;
    static constexpr int FADE_OUT_FR = 60;

    // The parts' textures "marker_0" to "marker_3" come from the atlas (the map gives the
    // application's "ui"); a missing texture leaves its part out.
    explicit GameMapMarker(std::shared_ptr<platform::TextureAtlas> ui = nullptr);

    // Builds the four parts, hidden at alpha 0.
    void init();
    // Restarts the sequence: part i fades in over 4 frames after showDelayFr + 4 * i frames,
    // and the whole marker fades out over 60 frames after hideDelayFr frames, both counted
    // from this call.
    void show(int showDelayFr = 0, int hideDelayFr = 0);

    const std::shared_ptr<platform::Image>& part(int i) const;

    void dispose() override;

private:
    std::shared_ptr<platform::TextureAtlas> _ui;
    std::array<std::shared_ptr<platform::Image>, NUM_PARTS> _parts_vec;
};

}  // namespace game_states
