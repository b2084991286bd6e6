#pragma once

#include <functional>
#include <memory>

#include "platform/display/Matrix.h"
#include "platform/display/Texture.h"

namespace platform {

class DisplayObject;
class Painter;

// A texture that display objects can be drawn into, usable by images like any texture. Its
// contents live on the GPU only: they are gone when the GPU context is lost, and the owner
// draws them again. Content is kept premultiplied, so translucent edges do not darken when
// the texture is drawn. Without a backend, drawing does nothing.
class RenderTexture : public Texture {
public:
    // Size in stage units; the GPU texture has width * scale x height * scale pixels.
    RenderTexture(double width, double height, double scale = 1);
    ~RenderTexture();

    static std::shared_ptr<RenderTexture> create(double width, double height, double scale = 1);

    // Draws object (and its subtree) with matrix as its transform into this texture's space
    // (stage units of the texture), its own transform and visibility ignored, and alpha times
    // its own alpha.
    void draw(DisplayObject& object, const Matrix& matrix, double alpha = 1);
    // Draws object with its own transform.
    void draw(DisplayObject& object);
    // Runs fn with every draw in it sent as one batch.
    void drawBundled(const std::function<void()>& fn);
    // Makes the texture fully transparent.
    void clear();
    // Gives the GPU memory back while nothing shows the texture; the next draw or clear makes
    // it again, transparent.
    void release();

private:
    // Ends a draw even when what was drawn throws.
    struct DrawScope {
        RenderTexture& owner;
        ~DrawScope() { owner.endDraw(); }
    };
    void beginDraw();
    void endDraw();

    std::unique_ptr<Painter> painter_;
    int bundleDepth_ = 0;
};

}  // namespace platform
