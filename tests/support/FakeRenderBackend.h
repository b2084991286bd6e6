/*
 * Keeps textures as byte arrays in a map and draws triangles into them, or into a window surface,
 * on the CPU. The current target and clip are state shared by the clearing, drawing and reading
 * calls, so a target has to be set before the calls meant for it. Id 0 means the window as a
 * target and no texture as a source. In counting mode the surfaces hold no bytes, and each path
 * that would touch pixels leaves early.
 */
#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <map>
#include <vector>

#include "platform/display/RenderBackend.h"

namespace testing_support {

// A RenderBackend for tests: records every call and also rasterises the triangles into
// in-memory targets (nearest texel, premultiplied blending as a GPU would do it), so tests can
// check both the batching and the pixels. Header-only so any test executable can use it.
// A counting one (counting()) keeps neither calls nor pixels: it only counts, for hosts that
// run many frames.
class FakeRenderBackend final : public platform::RenderBackend {
public:
    struct DrawCall {
        // Vertices and indices are copied, since the pointers passed to a draw belong to the
        // caller and may be reused after it. The clip in force is not part of the record.
        platform::GpuTextureId texture;
        std::vector<platform::Vertex> vertices;
        std::vector<int> indices;
        platform::BlendMode mode;
        platform::GpuTextureId target;
    };
    struct Surface {
        int w = 0, h = 0;
        std::vector<std::uint8_t> pixels;  // premultiplied RGBA
        bool renderTarget = false;
    };

    FakeRenderBackend(int outputWidth = 1024, int outputHeight = 768)
        : outputW_(outputWidth), outputH_(outputHeight) {
        window_.w = outputWidth;
        window_.h = outputHeight;
        window_.pixels.assign(static_cast<std::size_t>(outputWidth) * outputHeight * 4, 0);
    }
    struct Counting {};
    // The window surface stays at 0 x 0 with no bytes, while outputWidth() and outputHeight()
    // still report the given size.
    FakeRenderBackend(Counting, int outputWidth, int outputHeight)
        : outputW_(outputWidth), outputH_(outputHeight), drawing_(false) {}

    platform::GpuTextureId createTexture(int w, int h, const std::uint8_t* pixels,
                                         bool renderTarget) override {
        // A forced failure returns 0 before anything is stored or counted, so createCount holds
        // successes only.
        if (failCreates) return 0;
        Surface s;
        s.w = w;
        s.h = h;
        s.renderTarget = renderTarget;
        if (drawing_) {
            // Without source pixels the texture starts as transparent black.
            s.pixels.assign(static_cast<std::size_t>(w) * h * 4, 0);
            if (pixels) std::copy(pixels, pixels + s.pixels.size(), s.pixels.begin());
        }
        // Ids count up from 1 and are not reused, not even after loseContext(), so a stale id
        // finds nothing instead of a newer texture.
        platform::GpuTextureId id = nextId_++;
        textures_[id] = std::move(s);
        ++createCount;
        return id;
    }
    // The source must hold the whole texture, width * height * 4 bytes. An unknown id or null
    // pixels changes nothing.
    void updateTexture(platform::GpuTextureId id, const std::uint8_t* pixels) override {
        auto it = textures_.find(id);
        if (it != textures_.end() && pixels && drawing_) {
            std::copy(pixels, pixels + it->second.pixels.size(), it->second.pixels.begin());
        }
    }
    void destroyTexture(platform::GpuTextureId id) override {
        textures_.erase(id);
        ++destroyCount;
    }
    void setTarget(platform::GpuTextureId id) override {
        // Changing the target also drops the clip, so a clip has to be set after its target. The
        // limit of 1 << 30 stands for no clip, as rasterise() cuts it down to the surface size.
        target_ = id;
        clip_ = {0, 0, 1 << 30, 1 << 30};
    }
    void setClip(int x, int y, int w, int h) override { clip_ = {x, y, x + w, y + h}; }
    void clearClip() override { clip_ = {0, 0, 1 << 30, 1 << 30}; }
    void clear(float r, float g, float b, float a) override {
        Surface* s = targetSurface();
        if (!s || !drawing_) return;
        // Colour is multiplied by alpha because surfaces hold premultiplied bytes: red 1 at alpha
        // 0.5 is stored as 128, 0, 0, 128. The clip does not limit a clear.
        const std::uint8_t px[4] = {to8(r * a), to8(g * a), to8(b * a), to8(a)};
        for (std::size_t i = 0; i < s->pixels.size(); i += 4) std::copy(px, px + 4, &s->pixels[i]);
    }
    void drawTriangles(platform::GpuTextureId texture, const platform::Vertex* vertices,
                       int vertexCount, const int* indices, int indexCount,
                       platform::BlendMode mode) override {
        ++drawCount;
        if (!drawing_) return;
        // Recorded before the target is looked up, so a draw to a target that no longer exists
        // still appears in calls, though it changes no pixels.
        calls.push_back({texture, std::vector<platform::Vertex>(vertices, vertices + vertexCount),
                         std::vector<int>(indices, indices + indexCount), mode, target_});
        Surface* dst = targetSurface();
        const Surface* tex = texture ? surface(texture) : nullptr;
        if (!dst) return;
        // Takes whole triples only: with 7 indices it draws two triangles and leaves the last
        // index out.
        for (int i = 0; i + 2 < indexCount; i += 3) {
            rasterise(*dst, tex, vertices[indices[i]], vertices[indices[i + 1]],
                      vertices[indices[i + 2]], mode, clip_);
        }
    }
    // Reads from the current target, and the rectangle must lie inside it because the coordinates
    // are not checked. The result is empty when the target is missing or in counting mode.
    std::vector<std::uint8_t> readPixels(int x, int y, int w, int h) override {
        std::vector<std::uint8_t> out;
        Surface* s = targetSurface();
        if (!s || !drawing_) return out;
        for (int row = y; row < y + h; ++row) {
            for (int col = x; col < x + w; ++col) {
                const std::uint8_t* p =
                    &s->pixels[(static_cast<std::size_t>(row) * s->w + col) * 4];
                int a = p[3];
                for (int k = 0; k < 3; ++k) {
                    // Undoes the premultiplication, rounding to nearest: a stored 64 at alpha 128
                    // gives (64 * 255 + 64) / 128 = 128. Alpha 0 gives 0, which avoids a division
                    // by zero.
                    out.push_back(
                        a ? static_cast<std::uint8_t>(std::min(255, (p[k] * 255 + a / 2) / a)) : 0);
                }
                out.push_back(p[3]);
            }
        }
        return out;
    }
    void present() override { ++presentCount; }
    bool windowKeepsPicture() const override { return keepsPicture; }
    int outputWidth() const override { return outputW_; }
    int outputHeight() const override { return outputH_; }
    int contextGeneration() const override { return generation_; }
    int maxTextureSide() const override { return maxSide; }

    // Loses every texture, as a lost GPU context does.
    void loseContext() {
        textures_.clear();
        ++generation_;
    }
    const Surface* surface(platform::GpuTextureId id) const {
        auto it = textures_.find(id);
        return it == textures_.end() ? nullptr : &it->second;
    }
    std::size_t textureCount() const { return textures_.size(); }
    // Straight RGBA of one pixel of the window (target 0).
    std::array<int, 4> windowPixel(int x, int y) {
        platform::GpuTextureId keep = target_;
        // Switches the field directly, since setTarget() would also reset the clip that the next
        // draws may rely on.
        target_ = 0;
        auto p = readPixels(x, y, 1, 1);
        target_ = keep;
        if (p.size() < 4) return {0, 0, 0, 0};
        return {p[0], p[1], p[2], p[3]};
    }

    std::vector<DrawCall> calls;
    int drawCount = 0;  // drawTriangles calls
    int maxSide = 0;    // the longest texture side it tells; 0: it does not say
    int createCount = 0;
    int destroyCount = 0;
    int presentCount = 0;
    bool failCreates = false;
    bool keepsPicture = false;  // whether the window serves as the kept picture

private:
    static std::uint8_t to8(double v) {
        return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0, 1.0) * 255));
    }
    Surface* targetSurface() {
        if (target_ == 0) return &window_;
        auto it = textures_.find(target_);
        return it == textures_.end() ? nullptr : &it->second;
    }
    static void rasterise(Surface& dst, const Surface* tex, const platform::Vertex& a,
                          const platform::Vertex& b, const platform::Vertex& c,
                          platform::BlendMode mode, const std::array<int, 4>& clip) {
        // Twice the signed area, its sign telling the winding. A triangle of no area covers
        // nothing and would make the weights below divide by zero.
        double area = (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
        if (area == 0) return;
        // The loop covers the triangle's bounding box cut to the clip and the surface. x1 and y1
        // are inclusive, hence the - 1 on the exclusive clip and size limits.
        int x0 = std::max(clip[0], static_cast<int>(std::floor(std::min({a.x, b.x, c.x}))));
        int x1 = std::min(std::min(dst.w, clip[2]) - 1,
                          static_cast<int>(std::ceil(std::max({a.x, b.x, c.x}))));
        int y0 = std::max(clip[1], static_cast<int>(std::floor(std::min({a.y, b.y, c.y}))));
        int y1 = std::min(std::min(dst.h, clip[3]) - 1,
                          static_cast<int>(std::ceil(std::max({a.y, b.y, c.y}))));
        x0 = std::max(0, x0);
        y0 = std::max(0, y0);
        for (int py = y0; py <= y1; ++py) {
            for (int px = x0; px <= x1; ++px) {
                double sx = px + 0.5, sy = py + 0.5;
                // Weights of a, b and c at the pixel's centre, positive inside for either winding
                // because the area's sign cancels. For a (0,0), b (4,0), c (0,4) and pixel 0,0 the
                // area is 16 and the weights are 0.75, 0.125 and 0.125.
                double w0 = ((b.x - sx) * (c.y - sy) - (b.y - sy) * (c.x - sx)) / area;
                double w1 = ((c.x - sx) * (a.y - sy) - (c.y - sy) * (a.x - sx)) / area;
                double w2 = 1 - w0 - w1;
                // Half-open edges so that two triangles sharing an edge cover each pixel once.
                if (w0 < 0 || w1 < 0 || w2 < 0) continue;
                // A weight of 0 puts the centre exactly on the edge opposite that vertex. In the
                // triangle above, pixel 1,2 has its centre on b-c, and only one of the two
                // triangles sharing that edge may draw it, or blending would apply twice.
                if ((w0 == 0 && !ownsEdge(b, c, area)) || (w1 == 0 && !ownsEdge(c, a, area)) ||
                    (w2 == 0 && !ownsEdge(a, b, area))) {
                    continue;
                }
                double src[4];
                double col[4] = {a.r * w0 + b.r * w1 + c.r * w2, a.g * w0 + b.g * w1 + c.g * w2,
                                 a.b * w0 + b.b * w1 + c.b * w2, a.a * w0 + b.a * w1 + c.a * w2};
                double texel[4] = {255, 255, 255, 255};
                if (tex) {
                    double u = std::clamp(a.u * w0 + b.u * w1 + c.u * w2, 0.0, 1.0);
                    double v = std::clamp(a.v * w0 + b.v * w1 + c.v * w2, 0.0, 1.0);
                    // Nearest texel, with the far edge held inside: in a texture 4 wide, u 0.6
                    // reads column 2, while u 1 would give 4 and is cut to 3.
                    int tx = std::min(tex->w - 1, static_cast<int>(u * tex->w));
                    int ty = std::min(tex->h - 1, static_cast<int>(v * tex->h));
                    const std::uint8_t* t =
                        &tex->pixels[(static_cast<std::size_t>(ty) * tex->w + tx) * 4];
                    for (int k = 0; k < 4; ++k) texel[k] = t[k];
                }
                // Texel and vertex colour both count from 0 to 255, so 255 * 128 / 255 leaves 128.
                // The product is taken as premultiplied already, so the blends below do not
                // multiply it by alpha again.
                for (int k = 0; k < 4; ++k) src[k] = texel[k] * col[k] / 255.0;
                std::uint8_t* d = &dst.pixels[(static_cast<std::size_t>(py) * dst.w + px) * 4];
                double sa = src[3] / 255.0;
                for (int k = 0; k < 4; ++k) {
                    double dv = d[k], out = 0;
                    // The same formula serves colour and alpha. Source 64 at alpha 128 over 200
                    // gives 64 + 200 * (1 - 128 / 255), about 164, in the default mode and 264,
                    // cut to 255, in Add. In Multiply a fully transparent source leaves the
                    // destination unchanged.
                    switch (mode) {
                        case platform::BlendMode::None:
                            out = src[k];
                            break;
                        case platform::BlendMode::Add:
                            out = src[k] + dv;
                            break;
                        case platform::BlendMode::Multiply:
                            out = src[k] * dv / 255.0 + dv * (1 - sa);
                            break;
                        default:
                            out = src[k] + dv * (1 - sa);
                            break;
                    }
                    d[k] = static_cast<std::uint8_t>(std::lround(std::clamp(out, 0.0, 255.0)));
                }
            }
        }
    }
    // Top-left rule: an edge owns its pixels when it is a top or a left edge.
    static bool ownsEdge(const platform::Vertex& p, const platform::Vertex& q, double area) {
        double dx = q.x - p.x, dy = q.y - p.y;
        // Flipping the direction for a negative area makes both windings count alike. Neighbours
        // then run along their shared edge in opposite directions, and the test below holds for
        // exactly one of the two.
        if (area < 0) {
            dx = -dx;
            dy = -dy;
        }
        return (dy == 0 && dx < 0) || dy > 0;
    }

    int outputW_, outputH_;
    bool drawing_ = true;
    Surface window_;
    std::map<platform::GpuTextureId, Surface> textures_;
    platform::GpuTextureId nextId_ = 1;
    platform::GpuTextureId target_ = 0;
    std::array<int, 4> clip_{0, 0, 1 << 30, 1 << 30};  // x0, y0, x1, y1
    int generation_ = 0;
};

}  // namespace testing_support
