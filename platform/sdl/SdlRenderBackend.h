#pragma once

#include <unordered_map>
#include <vector>

#include "platform/display/RenderBackend.h"

struct SDL_Renderer;
struct SDL_Texture;
union SDL_Event;

namespace platform {

// The render backend over an SDL_Renderer (OpenGL or GLES2). Textures are RGBA premultiplied;
// blend modes are the premultiplied forms. Does not own the renderer. Counts a lost context
// (render targets or device reset) as a new generation and then drops every texture it made.
class SdlRenderBackend final : public RenderBackend {
public:
    explicit SdlRenderBackend(SDL_Renderer* renderer);
    ~SdlRenderBackend() override;
    SdlRenderBackend(const SdlRenderBackend&) = delete;
    SdlRenderBackend& operator=(const SdlRenderBackend&) = delete;

    GpuTextureId createTexture(int w, int h, const std::uint8_t* pixels,
                               bool renderTarget) override;
    void updateTexture(GpuTextureId id, const std::uint8_t* pixels) override;
    void destroyTexture(GpuTextureId id) override;
    void setTarget(GpuTextureId id) override;
    void clear(float r, float g, float b, float a) override;
    void setClip(int x, int y, int w, int h) override;
    void clearClip() override;
    void drawTriangles(GpuTextureId texture, const Vertex* vertices, int vertexCount,
                       const int* indices, int indexCount, BlendMode mode) override;
    std::vector<std::uint8_t> readPixels(int x, int y, int w, int h) override;
    void present() override;
    // Found once when the backend is made: two presents of two nearly black colours, then the
    // window read back.
    bool windowKeepsPicture() const override { return keepsPicture_; }
    int maxTextureSide() const override;
    int outputWidth() const override;
    int outputHeight() const override;
    int contextGeneration() const override { return generation_; }

    // The SDL texture behind an id, or null (for direct drawing in benchmarks).
    SDL_Texture* sdlTexture(GpuTextureId id) const;
    SDL_Renderer* renderer() const { return renderer_; }
    // Waits for the GPU to finish every `presents` presents (0: never). A run that no display
    // paces (headless) would otherwise queue drawing far ahead of the GPU, and the memory the
    // queued frames hold grows with it.
    void setWaitEvery(int presents) { waitEvery_ = presents; }
    // Number of geometry calls since the last present (draw-call counting for batching checks).
    int drawCallsThisFrame() const { return drawCalls_; }

private:
    struct Entry {
        SDL_Texture* texture;
        int width;
        int height;
        bool renderTarget;
    };
    static int eventWatch(void* self, SDL_Event* event);
    void detachFromFramebuffer(SDL_Texture* texture);
    void loseContext();
    bool probeKeepsPicture();

    SDL_Renderer* renderer_;
    std::unordered_map<GpuTextureId, Entry> textures_;
    GpuTextureId target_ = 0;
    int generation_;
    int drawCalls_ = 0;
    bool keepsPicture_ = false;
    int waitEvery_ = 0;
    long long presents_ = 0;
    std::vector<float> clampedUv_;
};

}  // namespace platform
