#pragma once

#include <memory>

#include "platform/display/NativeObject.h"
#include "platform/display/Texture.h"

namespace platform {

// A picture on the native overlay, drawn at one window pixel per texture pixel times its
// scale. Never interactive: the pointer goes through it.
class NativeBitmap : public NativeObject {
public:
    explicit NativeBitmap(std::shared_ptr<Texture> texture);

    const std::shared_ptr<Texture>& texture() const { return texture_; }
    void setTexture(std::shared_ptr<Texture> texture) { texture_ = std::move(texture); }

    bool isInteractive() const override { return false; }
    bool hitsOwnContent(Point local) const override;
    void render(Painter& painter) override;

private:
    std::shared_ptr<Texture> texture_;
};

}  // namespace platform
