/*
 * Creates hidden display objects once and afterwards only moves, shows and turns them. The markers
 * and the busy icon are added by separate calls, so that other children can be placed between
 * them. tick drives everything that changes with time: the marker's animation, the icon's rotation
 * and the shake, whose remaining frames and strength are kept here while the layer itself is
 * passed in. Calls made before the objects exist, or after remove, skip them.
 */
#include "core/EngineOverlay.h"

#include <cmath>
#include <numbers>
#include <random>
#include <utility>
#include <vector>

#include "core/ImageAnim.h"
#include "platform/assets/AssetManager.h"
#include "platform/display/DisplayObjectContainer.h"
#include "platform/display/Image.h"
#include "platform/display/Quad.h"
#include "platform/display/Texture.h"
#include "platform/display/TextureAtlas.h"
#include "platform/display/TouchEvent.h"

namespace {

// Null when the assets, the atlas or the texture is missing; the callers then use the empty
// texture.
std::shared_ptr<platform::Texture> uiTexture(const platform::AssetManager* assets,
                                             const char* name) {
    if (!assets) return nullptr;
    auto atlas = assets->getTextureAtlas("ui");
    return atlas ? atlas->getTexture(name) : nullptr;
}

// One generator serves every shake; it is seeded on the first call and then continues its
// sequence.
std::mt19937& shakeRandom() {
    static std::mt19937 engine{std::random_device{}()};
    return engine;
}

}  // namespace

EngineOverlay::~EngineOverlay() = default;

void EngineOverlay::addMarkers(platform::DisplayObjectContainer& parent,
                               const platform::AssetManager* assets,
                               const std::shared_ptr<platform::Texture>& empty_txtr) {
    auto touchTexture = uiTexture(assets, "touch");
    _touch_imgAnim = std::make_shared<ImageAnim>();
    _touch_imgAnim->init(touchTexture ? touchTexture : empty_txtr);
    // A strip of 192 by 32 cut into 32 by 32 frames gives six frames, the indexes 0 to 5 used by
    // the animation below.
    _touch_imgAnim->reset(touchTexture ? touchTexture : empty_txtr, {0, 0, 192, 32}, {32, 32});
    _touch_imgAnim->setName("touch");
    // The marker lies over the scenes at the touched point and must not catch the touches meant
    // for them.
    _touch_imgAnim->setTouchable(false);
    _touch_imgAnim->setAlpha(0.5);
    _touch_imgAnim->setScale(2);
    _touch_imgAnim->addAnim("touch", {0, 1, 2, 3, 4, 5}, {2}, {1}, 1);
    _touch_imgAnim->setVisible(false);
    parent.addChild(_touch_imgAnim);

    for (auto& quad : _hit_vec) {
        quad = std::make_shared<platform::Quad>(4, 4, 0xFF0000);
        quad->setVisible(false);
        quad->setTouchable(false);
        parent.addChild(quad);
    }
}

void EngineOverlay::addBusyIcon(platform::DisplayObjectContainer& parent,
                                const platform::AssetManager* assets,
                                const std::shared_ptr<platform::Texture>& empty_txtr,
                                double paddingX, double paddingY, platform::EventHandler touched) {
    // Kept as a member because remove has to pass the same handler to take the listener off.
    busyTouched_ = std::move(touched);
    auto busyTexture = uiTexture(assets, "busy");
    _busy_img = std::make_shared<platform::Image>(busyTexture ? busyTexture : empty_txtr);
    // Fixed corners make the icon 48 by 48 whatever the size of its texture, and the pivot at 24
    // lets it turn about its centre.
    _busy_img->setVertexPosition(0, {0, 0});
    _busy_img->setVertexPosition(1, {48, 0});
    _busy_img->setVertexPosition(2, {0, 48});
    _busy_img->setVertexPosition(3, {48, 48});
    _busy_img->setPivotX(24);
    _busy_img->setPivotY(24);
    // With a horizontal padding of 20 the centre is at 512 - 10 - 24 = 478, so the right edge
    // meets the cropped edge at 502.
    _busy_img->setX(512 - paddingX / 2 - 24);
    _busy_img->setY(paddingY / 2 + 24);
    _busy_img->setVisible(false);
    _busy_img->addEventListener(platform::event_type::kTouch, busyTouched_);
    parent.addChild(_busy_img);
}

void EngineOverlay::remove() {
    if (_busy_img) {
        _busy_img->removeEventListener(platform::event_type::kTouch, busyTouched_);
        _busy_img->removeFromParent();
        _busy_img.reset();
    }
    if (_touch_imgAnim) {
        _touch_imgAnim->removeFromParent();
        _touch_imgAnim.reset();
    }
    for (auto& quad : _hit_vec) {
        if (quad) quad->removeFromParent();
        quad.reset();
    }
}

void EngineOverlay::setBusy(bool isBusy) {
    if (_busy_img) _busy_img->setVisible(isBusy);
}

void EngineOverlay::showTouch(double x, double y, std::weak_ptr<platform::DisplayObject> keeper) {
    if (!_touch_imgAnim) return;
    // The callback holds the keeper weakly, so a marker that is still playing does not prolong its
    // life.
    _touch_imgAnim->setAnim("touch", [keeper = std::move(keeper)](ImageAnim& marker) {
        if (keeper.lock()) marker.setVisible(false);
    });
    // A frame of 32 at scale 2 covers 64 units, so half of that centres it on the point.
    _touch_imgAnim->setX(x - 32);
    _touch_imgAnim->setY(y - 32);
    _touch_imgAnim->setVisible(true);
}

void EngineOverlay::hideTouch() {
    if (_touch_imgAnim) _touch_imgAnim->setVisible(false);
}

void EngineOverlay::updateHitQuads(const platform::Rect& rect) {
    const platform::Point corners[4] = {{rect.x, rect.y},
                                        {rect.x + rect.width, rect.y},
                                        {rect.x, rect.y + rect.height},
                                        {rect.x + rect.width, rect.y + rect.height}};
    for (std::size_t i = 0; i < _hit_vec.size(); ++i) {
        if (!_hit_vec[i]) continue;
        // Half the side of a 4 by 4 square, which centres it on the corner.
        _hit_vec[i]->setX(corners[i].x - 2);
        _hit_vec[i]->setY(corners[i].y - 2);
    }
}

void EngineOverlay::shake(unsigned frames) {
    // A new shake starts again at full strength, even while another is running.
    _shakeAmp = SHAKE_AMP;
    _shakeFrame = frames;
}

void EngineOverlay::stopShake() {
    _shakeFrame = 0;
    _shakeAmp = 0;
}

void EngineOverlay::tick(std::uint32_t frame, platform::Sprite* scenesLayer) {
    if (_touch_imgAnim) _touch_imgAnim->tick();

    if (_busy_img && frame % 8 == 0) {
        // Eight steps of 45 degrees make one full turn in 64 frames.
        _busy_img->setRotation(_busy_img->rotation() + std::numbers::pi / 4);
    }

    if (_shakeFrame > 0 && scenesLayer) {
        std::uniform_real_distribution<double> unit(0.0, 1.0);
        double r1 = unit(shakeRandom());
        double r2 = unit(shakeRandom());
        // The random part lies between -0.5 and 0.5, so the first offset stays within 4 units;
        // trunc keeps it whole.
        scenesLayer->setX(std::trunc(_shakeAmp * (r1 - 0.5)));
        scenesLayer->setY(std::trunc(_shakeAmp * (r2 - 0.5)));
        // After 90 frames the strength has faded from 8 to about 3.2.
        _shakeAmp *= 0.99;
        --_shakeFrame;
        if (_shakeFrame == 0) {
            scenesLayer->setX(0);
            scenesLayer->setY(0);
        }
    }
}
