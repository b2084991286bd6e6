/*
 * Turns quads given in local space into vertices in target pixels and either batches them for the
 * backend or records them in a DisplayList. begin() sets the base state, pushState() and
 * popState() nest transforms, alpha and blend modes over it, and drawQuad() resolves a quad
 * against the top of that stack. Quads then pass through addQuad(), directly or tile by tile
 * through drawTiled(). A batch goes out when its texture or blend mode changes or when flush() is
 * called, so drawing must end with a flush.
 */
#include "platform/display/Painter.h"

#include <algorithm>
#include <cmath>

#include "platform/display/DisplayList.h"
#include "platform/display/DisplayObject.h"
#include "platform/display/Stage.h"
#include "platform/display/Texture.h"

namespace platform {

namespace {

// More tiles than this in one quad is a content error; such a quad is clamped instead.
constexpr double kMaxTiles = 4096;

Point clampUv(Point p) {
    return {std::clamp(p.x, 0.0, 1.0), std::clamp(p.y, 0.0, 1.0)};
}

Point lerp(Point a, Point b, double t) {
    return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t};
}

// Corners run top-left, top-right, bottom-left, bottom-right; s goes left to right and t top to
// bottom.
Point bilinear(const Point (&p)[4], double s, double t) {
    return lerp(lerp(p[0], p[1], s), lerp(p[2], p[3], s), t);
}

// Blends colours that are already premultiplied. Corner values 0 and 100 above 100 and 200, at s
// and t 0.5, give 50 and 150 and then 100.
void bilinearColor(const std::uint8_t (&c)[4][4], double s, double t, std::uint8_t (&out)[4]) {
    for (int k = 0; k < 4; ++k) {
        double top = c[0][k] + (c[1][k] - c[0][k]) * s;
        double bottom = c[2][k] + (c[3][k] - c[2][k]) * s;
        out[k] = static_cast<std::uint8_t>(std::lround(top + (bottom - top) * t));
    }
}

}  // namespace

Painter::Painter(RenderBackend* backend) : backend_(backend) {
    stack_.reserve(32);
    // The stack is never empty, so stack_.back() is valid even before begin().
    stack_.push_back({Matrix{}, 1, BlendMode::Normal});
    vertices_.reserve(4 * 256);
    indices_.reserve(6 * 256);
    owners_.reserve(32);
    owners_.push_back({nullptr, 0});
}

void Painter::setRecording(DisplayList* list) {
    // Quads batched so far belong to the old mode and must reach the backend before the switch.
    flush();
    recording_ = list;
    owners_.resize(1);
    owners_[0] = {nullptr, 0};
}

void Painter::renderStage(Stage& stage, const Matrix& base) {
    // Without a backend the stage is not walked at all, not even to record it.
    if (!backend_) return;
    backend_->setTarget(0);
    std::uint32_t c = stage.color();
    backend_->clear(((c >> 16) & 0xFF) / 255.0f, ((c >> 8) & 0xFF) / 255.0f, (c & 0xFF) / 255.0f,
                    1.0f);
    begin(base);
    drawObject(stage);
    flush();
}

void Painter::begin(const Matrix& base, double alpha, BlendMode mode) {
    stack_.clear();
    stack_.push_back(
        {base, std::clamp(alpha, 0.0, 1.0), mode == BlendMode::Auto ? BlendMode::Normal : mode});
    // Leftover vertices are dropped, not sent, so anything batched earlier needs a flush() before
    // this call.
    vertices_.clear();
    indices_.clear();
    drawCalls_ = 0;
    // Quads drawn outside any object keep counting through one recording, so that each has
    // its own number.
    owners_.resize(1);
    if (!recording_) owners_[0] = {nullptr, 0};
}

void Painter::drawObject(DisplayObject& object) {
    // The same test as hasVisibleArea, with the matrix computed once.
    if (!object.visible() || object.alpha() == 0 || object.scaleX() == 0 || object.scaleY() == 0) {
        return;
    }
    Matrix m = object.transformationMatrix();
    // A non-finite matrix would spoil every descendant's position, so the whole subtree is
    // skipped.
    if (!m.isFinite()) return;
    pushState(m, object.alpha(), object.blendMode());
    // Quads recorded during render() are credited to this object, numbered from 0; nested objects
    // push their own entry, and the outer count resumes after them.
    owners_.push_back({&object, 0});
    object.render(*this);
    owners_.pop_back();
    popState();
}

void Painter::pushState(const Matrix& transform, double alpha, BlendMode mode) {
    const State& top = stack_.back();
    BlendMode blend = mode == BlendMode::Auto ? top.blend : mode;
    // The new transform applies first, then the current one: a child at x 10 in a parent at x 5
    // with scale 2 puts its origin at 10 * 2 + 5 = 25. The state is built as a local value because
    // push_back may move the stack and leave top dangling.
    State next{transform.then(top.matrix), top.alpha * alpha, blend};
    stack_.push_back(next);
}

void Painter::popState() {
    // The base state stays even if pops outnumber pushes.
    if (stack_.size() > 1) stack_.pop_back();
}

void Painter::flush() {
    // An empty batch sends nothing and is not counted as a draw call.
    if (vertices_.empty()) return;
    if (backend_) {
        backend_->drawTriangles(batchTexture_, vertices_.data(), static_cast<int>(vertices_.size()),
                                indices_.data(), static_cast<int>(indices_.size()), batchBlend_);
        ++drawCalls_;
    }
    vertices_.clear();
    indices_.clear();
}

// Transform, alpha and colour are worked into the vertices here, so quads from different states
// can share a batch; just the texture and blend mode have to match.
void Painter::drawQuad(const std::array<Point, 4>& positions, const std::array<Point, 4>& uv,
                       const std::array<std::uint32_t, 4>& colors,
                       const std::array<double, 4>& alphas, const Texture* texture) {
    const State& state = stack_.back();
    std::uint8_t rgba[4][4];
    bool anyVisible = false;
    for (int k = 0; k < 4; ++k) {
        double a = std::clamp(alphas[static_cast<std::size_t>(k)] * state.alpha, 0.0, 1.0);
        std::uint32_t c = colors[static_cast<std::size_t>(k)];
        // Premultiplied: each channel carries the alpha already.
        rgba[k][0] = static_cast<std::uint8_t>(std::lround(((c >> 16) & 0xFF) * a));
        // Colour 0xFF8000 at alpha 0.5 is stored as 128, 64, 0 with alpha 128.
        rgba[k][1] = static_cast<std::uint8_t>(std::lround(((c >> 8) & 0xFF) * a));
        rgba[k][2] = static_cast<std::uint8_t>(std::lround((c & 0xFF) * a));
        rgba[k][3] = static_cast<std::uint8_t>(std::lround(a * 255));
        anyVisible = anyVisible || rgba[k][3] != 0;
    }
    // A quad whose four alphas all round to 0 is dropped, except under BlendMode::None, where it
    // is still passed on.
    if (!anyVisible && state.blend != BlendMode::None) return;

    Point pos[4];
    for (int k = 0; k < 4; ++k) {
        pos[k] = state.matrix.apply(positions[static_cast<std::size_t>(k)]);
        // One non-finite corner discards the whole quad.
        if (!std::isfinite(pos[k].x) || !std::isfinite(pos[k].y)) return;
    }

    GpuTextureId id = 0;
    Point rootUv[4] = {uv[0], uv[1], uv[2], uv[3]};
    if (texture) {
        id = texture->root()->gpuId();
        if (id == 0) return;  // no GPU texture: drawing it as plain colour would be wrong
        bool outside = false;
        for (const Point& p : uv) outside = outside || p.x < 0 || p.x > 1 || p.y < 0 || p.y > 1;
        if (outside && texture->repeat()) {
            // Takes the untransformed positions, because drawTiled() applies the matrix itself.
            drawTiled(positions, uv, rgba, *texture, id);
            return;
        }
        for (int k = 0; k < 4; ++k) {
            // The first clamp keeps the coordinate within this texture before it is mapped to the
            // root; the second keeps the mapped result within the root.
            rootUv[k] = clampUv(texture->toRootUv(clampUv(uv[static_cast<std::size_t>(k)])));
        }
    }
    addQuad(pos, rootUv, rgba, id, texture ? texture->root()->contentVersion() : 0, state.blend);
}

// Cuts the quad along whole-number uv lines and gives each piece its share of position and colour.
// With u from 0.5 to 2.5 the pieces cover u 0.5 to 1, 1 to 2 and 2 to 2.5, which are 0 to 0.25,
// 0.25 to 0.75 and 0.75 to 1 of the quad's width.
void Painter::drawTiled(const std::array<Point, 4>& positions, const std::array<Point, 4>& uv,
                        const std::uint8_t (&rgba)[4][4], const Texture& texture, GpuTextureId id) {
    const State& state = stack_.back();
    Point pos[4];
    for (int k = 0; k < 4; ++k) pos[k] = state.matrix.apply(positions[static_cast<std::size_t>(k)]);

    double u0 = uv[0].x, u1 = uv[1].x, v0 = uv[0].y, v1 = uv[2].y;
    // The cutting below treats u and v separately, so u must depend on the column alone and v on
    // the row alone.
    bool axisAligned = uv[2].x == u0 && uv[3].x == u1 && uv[1].y == v0 && uv[3].y == v1;
    double uMin = std::min(u0, u1), uMax = std::max(u0, u1);
    double vMin = std::min(v0, v1), vMax = std::max(v0, v1);
    double iFirst = std::floor(uMin), iEnd = std::ceil(uMax);
    double jFirst = std::floor(vMin), jEnd = std::ceil(vMax);
    // Equal u or v ends would divide by zero when the fractions are computed.
    bool usable = axisAligned && u0 != u1 && v0 != v1 && std::isfinite(iFirst) &&
                  std::isfinite(iEnd) && std::isfinite(jFirst) && std::isfinite(jEnd) &&
                  (iEnd - iFirst) * (jEnd - jFirst) <= kMaxTiles;
    if (!usable) {
        // Not a rectangle of the texture plane: the best that can be done is clamping.
        Point rootUv[4];
        for (int k = 0; k < 4; ++k) {
            rootUv[k] = clampUv(texture.toRootUv(clampUv(uv[static_cast<std::size_t>(k)])));
        }
        addQuad(pos, rootUv, rgba, id, texture.root()->contentVersion(), state.blend);
        return;
    }

    for (double j = jFirst; j < jEnd; ++j) {
        double va = std::max(vMin, j), vb = std::min(vMax, j + 1);
        if (vb <= va) continue;
        // Measured from v0, not vMin, so a quad whose v runs downwards in value keeps its mirrored
        // picture.
        double ta = (va - v0) / (v1 - v0), tb = (vb - v0) / (v1 - v0);
        for (double i = iFirst; i < iEnd; ++i) {
            double ua = std::max(uMin, i), ub = std::min(uMax, i + 1);
            if (ub <= ua) continue;
            double sa = (ua - u0) / (u1 - u0), sb = (ub - u0) / (u1 - u0);
            const double s[4] = {sa, sb, sa, sb};
            const double t[4] = {ta, ta, tb, tb};
            // Subtracting the tile's whole number brings each piece back into 0..1: u from 2 to
            // 2.5 becomes 0 to 0.5.
            const Point tileUv[4] = {
                {ua - i, va - j}, {ub - i, va - j}, {ua - i, vb - j}, {ub - i, vb - j}};
            Point tilePos[4];
            Point rootUv[4];
            std::uint8_t tileColor[4][4];
            for (int k = 0; k < 4; ++k) {
                // Interpolating the transformed corners gives the same points as transforming each
                // piece, because the matrix is affine.
                tilePos[k] = bilinear(pos, s[k], t[k]);
                rootUv[k] = clampUv(texture.toRootUv(clampUv(tileUv[k])));
                bilinearColor(rgba, s[k], t[k], tileColor[k]);
            }
            addQuad(tilePos, rootUv, tileColor, id, texture.root()->contentVersion(), state.blend);
        }
    }
}

void Painter::addQuad(const Point (&pos)[4], const Point (&uv)[4], const std::uint8_t (&rgba)[4][4],
                      GpuTextureId texture, std::uint64_t textureVersion, BlendMode mode) {
    if (recording_) {
        Vertex corners[4];
        for (int k = 0; k < 4; ++k) {
            corners[k] = {static_cast<float>(pos[k].x),
                          static_cast<float>(pos[k].y),
                          static_cast<float>(uv[k].x),
                          static_cast<float>(uv[k].y),
                          rgba[k][0],
                          rgba[k][1],
                          rgba[k][2],
                          rgba[k][3]};
        }
        Owner& owner = owners_.back();
        // Recorded quads skip the batch, so neither the vertex buffer nor the draw call count
        // changes.
        recording_->add(owner.object, owner.parts++, corners, texture, textureVersion, mode);
        return;
    }
    // Has to come before the batch fields are overwritten, since flush() sends the old vertices
    // with the old texture and blend mode.
    if (!vertices_.empty() && (texture != batchTexture_ || mode != batchBlend_)) flush();
    batchTexture_ = texture;
    batchBlend_ = mode;
    int base = static_cast<int>(vertices_.size());
    for (int k = 0; k < 4; ++k) {
        vertices_.push_back({static_cast<float>(pos[k].x), static_cast<float>(pos[k].y),
                             static_cast<float>(uv[k].x), static_cast<float>(uv[k].y), rgba[k][0],
                             rgba[k][1], rgba[k][2], rgba[k][3]});
    }
    // Two triangles share the edge between corners 1 and 2 and wind the same way. Indices are
    // offset by base, so a batch's second quad uses 4, 5, 6 and 5, 7, 6.
    const int quad[6] = {0, 1, 2, 1, 3, 2};
    for (int q : quad) indices_.push_back(base + q);
}

}  // namespace platform
