#pragma once

#include <functional>

#include "platform/display/DamageRegion.h"
#include "platform/display/DisplayList.h"
#include "platform/display/Matrix.h"
#include "platform/display/Painter.h"

namespace platform {

class RenderBackend;
class Stage;

// Draws the window's picture of the stage, and what is drawn over it, drawing only what
// changed. Every frame the display tree is turned into a display list (no drawing); compared
// with the last frame's list it gives the pixels that changed. When none did, nothing is drawn
// and the window is not presented: it keeps its last picture. Otherwise the kept picture is
// cleared and drawn again inside each changed rectangle (clipped, with only the quads that meet
// it), or whole when most of it changed. The picture is kept in the window itself when the
// backend's window keeps its pixels through a present; otherwise in a target texture the size
// of the window, which is then shown in the window. A new kept picture (first frame, a new
// window size, a lost context), a new stage colour or invalidate() draws the whole picture.
//
// With full redraws on, every frame is drawn whole straight into the window and presented.
// Does not own the backend.
class StageRenderer {
public:
    // Past this share of the window's pixels a frame is drawn whole.
    static constexpr double kWholeShare = 0.6;

    struct FrameStats {
        bool drawn = false;    // the picture changed: the window must be presented
        bool whole = false;    // drawn whole (no clip)
        long long pixels = 0;  // pixels cleared and drawn again
        int rects = 0;         // clipped passes
        int quads = 0;         // quads sent to the backend
    };

    explicit StageRenderer(RenderBackend* backend);
    ~StageRenderer();
    StageRenderer(const StageRenderer&) = delete;
    StageRenderer& operator=(const StageRenderer&) = delete;

    void setFullRedraw(bool on);
    bool fullRedraw() const { return fullRedraw_; }
    // The next frame is drawn whole and presented (the window was exposed or restored).
    void invalidate() { invalidated_ = true; }

    // One frame: the stage with base (stage units to window pixels), then drawOnTop (which
    // starts its own painter.begin) over it. Returns stats().drawn.
    bool render(Stage& stage, const Matrix& base, const std::function<void(Painter&)>& drawOnTop);
    // Puts the kept picture into the window again, without drawing anything (for reading the
    // window's pixels after a frame that drew nothing). Nothing with full redraws on, or when
    // the window keeps the picture itself.
    void showAgain();

    const FrameStats& stats() const { return stats_; }
    Painter& painter() { return painter_; }

private:
    bool ensureTarget(int width, int height);
    void dropTarget();
    void drawQuads(const PixelRect* clip);
    void fillRect(const PixelRect& r, std::uint32_t rgb);
    void showTarget();

    RenderBackend* backend_;
    Painter painter_;
    bool fullRedraw_ = false;
    bool invalidated_ = true;
    DisplayList previous_;
    DisplayList current_;
    DamageRegion region_;
    GpuTextureId target_ = 0;
    int targetWidth_ = 0;
    int targetHeight_ = 0;
    int targetGeneration_ = -1;
    int windowWidth_ = 0;  // of the picture kept in the window
    int windowHeight_ = 0;
    int windowGeneration_ = -1;
    std::uint32_t lastColor_ = 0;
    FrameStats stats_;
    std::vector<Vertex> vertices_;
    std::vector<int> indices_;
};

}  // namespace platform
