#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "platform/display/BlendMode.h"
#include "platform/display/Matrix.h"
#include "platform/display/RenderBackend.h"

namespace platform {

class DisplayList;
class DisplayObject;
class Stage;
class Texture;
class TextureRoot;

// Draws display trees through a RenderBackend. Keeps a stack of transform, alpha and blend
// mode, and batches quads: consecutive quads of one texture root and blend mode go out as one
// drawTriangles call. Vertices are in target pixels (the base matrix maps stage units to the
// window, see StageFit). Buffers are kept between frames, so a steady frame allocates nothing.
// Does not own the backend.
class Painter {
public:
    explicit Painter(RenderBackend* backend);

    RenderBackend* backend() const { return backend_; }

    // Clears the window with the stage colour and draws the stage with base (stage units to
    // window pixels); flushes at the end.
    void renderStage(Stage& stage, const Matrix& base);

    // Starts drawing into the current target with base as the outermost transform.
    void begin(const Matrix& base, double alpha = 1, BlendMode mode = BlendMode::Normal);
    // Draws object with its own transform, alpha and blend on top of the current state.
    void drawObject(DisplayObject& object);
    // Sends what is batched to the backend.
    void flush();

    // State stack. push multiplies the transform and alpha onto the current ones; Auto keeps
    // the current blend mode.
    void pushState(const Matrix& transform, double alpha, BlendMode mode);
    void popState();
    const Matrix& matrix() const { return stack_.back().matrix; }
    double alpha() const { return stack_.back().alpha; }
    BlendMode blendMode() const { return stack_.back().blend; }

    // One quad in the current state. Corners 0 top-left, 1 top-right, 2 bottom-left,
    // 3 bottom-right; positions in the current local space; colours 0xRRGGBB with a straight
    // alpha per corner; uv over texture (0..1); texture may be null for plain colour. A
    // repeating texture whose uv leave 0..1 is split into one quad per tile.
    void drawQuad(const std::array<Point, 4>& positions, const std::array<Point, 4>& uv,
                  const std::array<std::uint32_t, 4>& colors, const std::array<double, 4>& alphas,
                  const Texture* texture);

    // Draw calls sent since the last begin/renderStage (for tests and statistics).
    int drawCallCount() const { return drawCalls_; }

    // With a list, quads are added to it (each with the object that drew it) instead of being
    // sent to the backend; null sends them again. The list is not owned.
    void setRecording(DisplayList* list);

private:
    struct State {
        Matrix matrix;
        double alpha;
        BlendMode blend;
    };

    // The object whose quads are being drawn, and how many it has drawn so far.
    struct Owner {
        const void* object;
        int parts;
    };

    void addQuad(const Point (&pos)[4], const Point (&uv)[4], const std::uint8_t (&rgba)[4][4],
                 GpuTextureId texture, std::uint64_t textureVersion, BlendMode mode);
    void drawTiled(const std::array<Point, 4>& positions, const std::array<Point, 4>& uv,
                   const std::uint8_t (&rgba)[4][4], const Texture& texture, GpuTextureId id);

    RenderBackend* backend_;
    std::vector<State> stack_;
    std::vector<Vertex> vertices_;
    std::vector<int> indices_;
    GpuTextureId batchTexture_ = 0;
    BlendMode batchBlend_ = BlendMode::Normal;
    int drawCalls_ = 0;
    DisplayList* recording_ = nullptr;
    std::vector<Owner> owners_;
};

}  // namespace platform
