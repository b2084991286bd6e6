#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "platform/display/DisplayObject.h"
#include "platform/runtime/EventDispatcher.h"

namespace platform {
class AssetManager;
class DisplayObjectContainer;
class Image;
class Quad;
class Sprite;
class Texture;
}  // namespace platform

class ImageAnim;

// What the engine draws over its scenes for itself: the touch marker, the four hidden corner
// markers of the last hit rectangle and the busy icon, and the shake of the scenes layer.
// Positions are in stage units. Knows nothing of commands or scenes.
class EngineOverlay {
public:
    static constexpr unsigned SHAKE_FRAMES = 90;
    static constexpr double SHAKE_AMP = 8;

    EngineOverlay() = default;
    EngineOverlay(const EngineOverlay&) = delete;
    EngineOverlay& operator=(const EngineOverlay&) = delete;
    ~EngineOverlay();

    // Adds the hidden touch marker and corner markers to the parent; textures come from the
    // atlas "ui" of the assets (may be null), the empty texture standing in.
    void addMarkers(platform::DisplayObjectContainer& parent, const platform::AssetManager* assets,
                    const std::shared_ptr<platform::Texture>& empty_txtr);
    // Adds the hidden busy icon, top right inside the cropped edges; touched calls the handler.
    void addBusyIcon(platform::DisplayObjectContainer& parent, const platform::AssetManager* assets,
                     const std::shared_ptr<platform::Texture>& empty_txtr, double paddingX,
                     double paddingY, platform::EventHandler touched);
    // Removes the busy icon (its handler off), the touch marker and the corner markers.
    void remove();

    void setBusy(bool isBusy);
    // Plays the marker once centred on (x, y); it hides at its end while keeper lives.
    void showTouch(double x, double y, std::weak_ptr<platform::DisplayObject> keeper);
    void hideTouch();
    void updateHitQuads(const platform::Rect& rect);
    void shake(unsigned frames);
    void stopShake();

    // One frame: the marker animates, the busy icon turns by 45 degrees on every 8th frame, and
    // a running shake moves the layer (back to (0, 0) on its last frame).
    void tick(std::uint32_t frame, platform::Sprite* scenesLayer);

    ImageAnim* touchMarker() const { return _touch_imgAnim.get(); }
    platform::Image* busyIcon() const { return _busy_img.get(); }

private:
    std::shared_ptr<ImageAnim> _touch_imgAnim;
    std::array<std::shared_ptr<platform::Quad>, 4> _hit_vec;
    std::shared_ptr<platform::Image> _busy_img;
    platform::EventHandler busyTouched_{nullptr, 0, nullptr};
    std::uint32_t _shakeFrame = 0;
    double _shakeAmp = 0;
};
