/*
 * Draws textured triangles, clears and reads back pixels through an SDL_Renderer, with textures
 * handed out as numeric ids instead of pointers. The textures_ map ties each id to its SDL
 * texture, and target_ remembers which id is being drawn into, 0 standing for the window. An event
 * watch notices a lost context, empties the map and raises the generation; ids from before then
 * find nothing, so updates and draws with them do nothing. Colours are premultiplied on the way in
 * and divided by alpha again in readPixels(). A frame is a series of target, clip and draw calls
 * closed by present().
 */
#include "platform/sdl/SdlRenderBackend.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_opengl.h>

#include <algorithm>
#include <cmath>
#include <string_view>

#include "platform/runtime/Log.h"

namespace platform {

namespace {

// Each mode is composed once, on first use, then reused. Because source colours already carry
// their alpha, the source factor is ONE and not SRC_ALPHA, which would apply alpha twice. Auto
// draws as Normal.
SDL_BlendMode sdlBlend(BlendMode mode) {
    static const SDL_BlendMode normal = SDL_ComposeCustomBlendMode(
        SDL_BLENDFACTOR_ONE, SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA, SDL_BLENDOPERATION_ADD,
        SDL_BLENDFACTOR_ONE, SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA, SDL_BLENDOPERATION_ADD);
    static const SDL_BlendMode add = SDL_ComposeCustomBlendMode(
        SDL_BLENDFACTOR_ONE, SDL_BLENDFACTOR_ONE, SDL_BLENDOPERATION_ADD, SDL_BLENDFACTOR_ONE,
        SDL_BLENDFACTOR_ONE, SDL_BLENDOPERATION_ADD);
    // Result is src * dst + dst * (1 - srcAlpha). An opaque source of 0.5 over 0.8 gives 0.4, and
    // a fully transparent source (0, alpha 0) leaves the destination as it was.
    static const SDL_BlendMode multiply = SDL_ComposeCustomBlendMode(
        SDL_BLENDFACTOR_DST_COLOR, SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA, SDL_BLENDOPERATION_ADD,
        SDL_BLENDFACTOR_DST_ALPHA, SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA, SDL_BLENDOPERATION_ADD);
    static const SDL_BlendMode none = SDL_ComposeCustomBlendMode(
        SDL_BLENDFACTOR_ONE, SDL_BLENDFACTOR_ZERO, SDL_BLENDOPERATION_ADD, SDL_BLENDFACTOR_ONE,
        SDL_BLENDFACTOR_ZERO, SDL_BLENDOPERATION_ADD);
    switch (mode) {
        case BlendMode::None:
            return none;
        case BlendMode::Add:
            return add;
        case BlendMode::Multiply:
            return multiply;
        case BlendMode::Auto:
        case BlendMode::Normal:
            break;
    }
    return normal;
}

bool uvInRange(float u) {
    return u >= 0.0f && u <= 1.0f;
}  // false for NaN too

// Values above 1 become 1; negative values and NaN both end up as 0.
float clampUv(float u) {
    return uvInRange(u) ? u : (u > 1.0f ? 1.0f : 0.0f);
}

}  // namespace

namespace {

// Ids and generations are unique across backends, so a texture made for an earlier window is
// never mistaken for one of a later window.
GpuTextureId nextTextureId = 1;
int nextGeneration = 0;

}  // namespace

// The event watch is given this object's address, so the backend must stay where it is until the
// destructor removes the watch.
SdlRenderBackend::SdlRenderBackend(SDL_Renderer* renderer)
    : renderer_(renderer), generation_(nextGeneration++) {
    SDL_AddEventWatch(&SdlRenderBackend::eventWatch, this);
    keepsPicture_ = probeKeepsPicture();
}

bool SdlRenderBackend::probeKeepsPicture() {
    // A window whose presents swap between buffers shows the older colour (or anything) after
    // the second present; one whose picture stays shows the newer one. The colours are one step
    // above black, so nobody sees them.
    SDL_SetRenderTarget(renderer_, nullptr);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer_, 1, 0, 0, 255);
    SDL_RenderClear(renderer_);
    SDL_RenderPresent(renderer_);
    SDL_SetRenderDrawColor(renderer_, 0, 1, 0, 255);
    SDL_RenderClear(renderer_);
    SDL_RenderPresent(renderer_);
    std::uint8_t px[4] = {9, 9, 9, 9};
    SDL_Rect rect{0, 0, 1, 1};
    // A window that cannot be read back counts as one that does not keep its picture, the answer
    // that promises less.
    if (SDL_RenderReadPixels(renderer_, &rect, SDL_PIXELFORMAT_RGBA32, px, 4) != 0) return false;
    return px[0] == 0 && px[1] == 1 && px[2] == 0;
}

SdlRenderBackend::~SdlRenderBackend() {
    // The watch goes first, so that no reset event can reach loseContext() while the textures are
    // being destroyed.
    SDL_DelEventWatch(&SdlRenderBackend::eventWatch, this);
    for (auto& [id, entry] : textures_) SDL_DestroyTexture(entry.texture);
}

int SdlRenderBackend::eventWatch(void* self, SDL_Event* event) {
    if (event->type == SDL_RENDER_TARGETS_RESET || event->type == SDL_RENDER_DEVICE_RESET) {
        static_cast<SdlRenderBackend*>(self)->loseContext();
    }
    // SDL ignores the result of an event watch; the event still reaches the queue.
    return 0;
}

void SdlRenderBackend::loseContext() {
    // Every texture of the old generation is treated as gone; owners make theirs again.
    if (target_ != 0) SDL_SetRenderTarget(renderer_, nullptr);
    target_ = 0;
    for (auto& [id, entry] : textures_) SDL_DestroyTexture(entry.texture);
    textures_.clear();
    generation_ = nextGeneration++;
    logLine("render context lost: generation " + std::to_string(generation_));
}

// Returns 0 on failure, which is never a valid id because ids start at 1. When given, pixels must
// hold w * h * 4 bytes in tightly packed rows.
GpuTextureId SdlRenderBackend::createTexture(int w, int h, const std::uint8_t* pixels,
                                             bool renderTarget) {
    if (w <= 0 || h <= 0) return 0;
    SDL_Texture* texture =
        SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32,
                          renderTarget ? SDL_TEXTUREACCESS_TARGET : SDL_TEXTUREACCESS_STATIC, w, h);
    if (!texture) {
        logLine(std::string("texture of ") + std::to_string(w) + "x" + std::to_string(h) +
                " not made: " + SDL_GetError());
        return 0;
    }
    SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);
    SDL_SetTextureBlendMode(texture, sdlBlend(BlendMode::Normal));
    GpuTextureId id = nextTextureId++;
    textures_[id] = Entry{texture, w, h, renderTarget};
    if (pixels) {
        // Every new texture gets defined contents: the caller's pixels, a transparent clear for a
        // render target, or zeros. SDL promises nothing about the contents of a fresh texture.
        SDL_UpdateTexture(texture, nullptr, pixels, w * 4);
    } else if (renderTarget) {
        // Clearing needs the new texture as target, so the one in use is put back afterwards;
        // target_ stays unchanged throughout.
        SDL_Texture* previous = SDL_GetRenderTarget(renderer_);
        SDL_SetRenderTarget(renderer_, texture);
        SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 0);
        SDL_RenderClear(renderer_);
        SDL_SetRenderTarget(renderer_, previous);
    } else {
        std::vector<std::uint8_t> zeros(static_cast<std::size_t>(w) * h * 4, 0);
        SDL_UpdateTexture(texture, nullptr, zeros.data(), w * 4);
    }
    return id;
}

void SdlRenderBackend::updateTexture(GpuTextureId id, const std::uint8_t* pixels) {
    auto it = textures_.find(id);
    if (it == textures_.end() || !pixels) return;
    SDL_UpdateTexture(it->second.texture, nullptr, pixels, it->second.width * 4);
}

void SdlRenderBackend::destroyTexture(GpuTextureId id) {
    auto it = textures_.find(id);
    if (it == textures_.end()) return;
    // The order matters: leave the texture as target first, then detach it while its handle is
    // still valid, then destroy it and drop the entry. Leaving it returns drawing to the window
    // and clears the clip.
    if (target_ == id) setTarget(0);
    if (it->second.renderTarget) detachFromFramebuffer(it->second.texture);
    SDL_DestroyTexture(it->second.texture);
    textures_.erase(it);
}

void SdlRenderBackend::detachFromFramebuffer(SDL_Texture* texture) {
    // SDL's GL renderers draw into a texture through one framebuffer per target size, which
    // keeps the last texture drawn into attached; a texture still attached lives on in the
    // driver after it is deleted, until another one of its size is drawn into. So a render
    // target is detached from that framebuffer before it goes.
    using AttachFn = void(APIENTRY*)(GLenum, GLenum, GLenum, GLuint, GLint);
    static const auto attach =
        reinterpret_cast<AttachFn>(SDL_GL_GetProcAddress("glFramebufferTexture2D"));
    // Only SDL renderers whose name begins with "opengl" (so "opengles2" too) have such a
    // framebuffer; for the rest, or without the GL function, there is nothing to detach.
    SDL_RendererInfo info;
    if (!attach || SDL_GetRendererInfo(renderer_, &info) != 0 ||
        std::string_view(info.name).rfind("opengl", 0) != 0) {
        return;
    }
    // Switching targets disturbs the clip, so it is saved here and set again once the former
    // target is back.
    const bool clipped = SDL_RenderIsClipEnabled(renderer_);
    SDL_Rect clip{};
    SDL_RenderGetClipRect(renderer_, &clip);
    // Making the texture the target binds the framebuffer it is attached to, which is the one the
    // attach call below acts on. Attaching texture 0 empties that slot.
    if (SDL_SetRenderTarget(renderer_, texture) != 0) return;
    constexpr GLenum kFramebuffer = 0x8D40;       // GL_FRAMEBUFFER
    constexpr GLenum kColorAttachment0 = 0x8CE0;  // GL_COLOR_ATTACHMENT0
    attach(kFramebuffer, kColorAttachment0, GL_TEXTURE_2D, 0, 0);
    SDL_SetRenderTarget(renderer_, target_ != 0 ? sdlTexture(target_) : nullptr);
    SDL_RenderSetClipRect(renderer_, clipped ? &clip : nullptr);
}

SDL_Texture* SdlRenderBackend::sdlTexture(GpuTextureId id) const {
    auto it = textures_.find(id);
    return it == textures_.end() ? nullptr : it->second.texture;
}

// An id that is unknown, for instance from before a lost context, falls back to the window. Each
// switch also drops the clip, so callers set theirs after choosing the target.
void SdlRenderBackend::setTarget(GpuTextureId id) {
    SDL_Texture* texture = nullptr;
    if (id != 0) {
        texture = sdlTexture(id);
        if (!texture) id = 0;
    }
    target_ = id;
    SDL_SetRenderTarget(renderer_, texture);
    SDL_RenderSetClipRect(renderer_, nullptr);
}

void SdlRenderBackend::setClip(int x, int y, int w, int h) {
    // A negative size, as an empty intersection may give, is raised to 0.
    SDL_Rect rect{x, y, std::max(w, 0), std::max(h, 0)};
    SDL_RenderSetClipRect(renderer_, &rect);
}

void SdlRenderBackend::clearClip() {
    SDL_RenderSetClipRect(renderer_, nullptr);
}

// Takes straight colour and premultiplies it: red 1 at alpha 0.5 is stored as red 128, alpha 128.
// NaN and infinite components count as 0.
void SdlRenderBackend::clear(float r, float g, float b, float a) {
    auto byte = [](float c) {
        return static_cast<Uint8>(
            std::lround(std::clamp(std::isfinite(c) ? c : 0.0f, 0.0f, 1.0f) * 255));
    };
    float alpha = std::clamp(std::isfinite(a) ? a : 0.0f, 0.0f, 1.0f);
    SDL_SetRenderDrawColor(renderer_, byte(r * alpha), byte(g * alpha), byte(b * alpha),
                           byte(alpha));
    SDL_RenderClear(renderer_);
}

void SdlRenderBackend::drawTriangles(GpuTextureId texture, const Vertex* vertices, int vertexCount,
                                     const int* indices, int indexCount, BlendMode mode) {
    if (!vertices || vertexCount <= 0 || indexCount < 3) return;
    SDL_Texture* sdl = nullptr;
    if (texture != 0) {
        sdl = sdlTexture(texture);
        if (!sdl) return;  // a texture of a lost context: draw nothing rather than a flat block
        SDL_SetTextureBlendMode(sdl, sdlBlend(mode));
    } else {
        SDL_SetRenderDrawBlendMode(renderer_, sdlBlend(mode));
    }

    // SDL refuses the whole call if one texture coordinate lies outside 0 to 1. The vertices are
    // therefore checked first and used in place when they fit; otherwise clamped copies go into
    // clampedUv_, a member so that its memory is reused between draws.
    const float* uv = nullptr;
    int uvStride = 0;
    if (sdl) {
        uv = &vertices[0].u;
        uvStride = static_cast<int>(sizeof(Vertex));
        bool inRange = true;
        for (int i = 0; i < vertexCount && inRange; ++i) {
            inRange = uvInRange(vertices[i].u) && uvInRange(vertices[i].v);
        }
        if (!inRange) {
            clampedUv_.resize(static_cast<std::size_t>(vertexCount) * 2);
            for (int i = 0; i < vertexCount; ++i) {
                clampedUv_[2 * i] = clampUv(vertices[i].u);
                clampedUv_[2 * i + 1] = clampUv(vertices[i].v);
            }
            uv = clampedUv_.data();
            uvStride = 2 * sizeof(float);
        }
    }
    ++drawCalls_;
    int stride = static_cast<int>(sizeof(Vertex));
    // Positions, colours and coordinates are read straight from the Vertex array by stride, so r
    // must begin four consecutive bytes laid out as SDL_Color. The 4 is the size of an index in
    // bytes; without indices the vertices are taken in order, three to a triangle.
    if (SDL_RenderGeometryRaw(renderer_, sdl, &vertices[0].x, stride,
                              reinterpret_cast<const SDL_Color*>(&vertices[0].r), stride, uv,
                              uvStride, vertexCount, indices, indices ? indexCount : 0,
                              indices ? 4 : 0) != 0) {
        logLine(std::string("geometry not drawn: ") + SDL_GetError());
    }
}

// Reads from the current target and returns straight RGBA, or an empty vector for an empty size or
// a failed read.
std::vector<std::uint8_t> SdlRenderBackend::readPixels(int x, int y, int w, int h) {
    if (w <= 0 || h <= 0) return {};
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(w) * h * 4);
    SDL_Rect rect{x, y, w, h};
    if (SDL_RenderReadPixels(renderer_, &rect, SDL_PIXELFORMAT_RGBA32, pixels.data(), w * 4) != 0) {
        logLine(std::string("pixels not read: ") + SDL_GetError());
        return {};
    }
    for (std::size_t i = 0; i < pixels.size(); i += 4) {
        unsigned a = pixels[i + 3];
        if (a == 0 || a == 255) continue;
        for (std::size_t c = 0; c < 3; ++c) {
            // Adding a / 2 rounds to nearest: a channel of 64 at alpha 128 gives (16320 + 64) /
            // 128 = 128. The cap at 255 covers channels larger than their alpha, which additive
            // blending can leave.
            pixels[i + c] =
                static_cast<std::uint8_t>(std::min(255u, (pixels[i + c] * 255u + a / 2) / a));
        }
    }
    return pixels;
}

void SdlRenderBackend::present() {
    SDL_RenderPresent(renderer_);
    // With waitEvery_ at 8, presents 8, 16, 24 and so on wait; at 0 the counter does not even
    // advance.
    if (waitEvery_ > 0 && ++presents_ % waitEvery_ == 0) {
        // Reading a pixel back waits until everything drawn so far is done.
        std::uint8_t px[4];
        SDL_Rect rect{0, 0, 1, 1};
        SDL_RenderReadPixels(renderer_, &rect, SDL_PIXELFORMAT_RGBA32, px, 4);
    }
    drawCalls_ = 0;
}

int SdlRenderBackend::outputWidth() const {
    int w = 0, h = 0;
    if (SDL_Window* window = SDL_RenderGetWindow(renderer_))
        SDL_GetWindowSizeInPixels(window, &w, &h);
    return w;
}

int SdlRenderBackend::outputHeight() const {
    int w = 0, h = 0;
    if (SDL_Window* window = SDL_RenderGetWindow(renderer_))
        SDL_GetWindowSizeInPixels(window, &w, &h);
    return h;
}

// The smaller of the two limits, so that a square of this side fits both ways; 0 means the
// renderer states no limit.
int SdlRenderBackend::maxTextureSide() const {
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(renderer_, &info) != 0) return 0;
    if (info.max_texture_width <= 0 || info.max_texture_height <= 0) return 0;
    return std::min(info.max_texture_width, info.max_texture_height);
}

}  // namespace platform
