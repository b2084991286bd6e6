#include "platform/display/DisplayList.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>

namespace platform {

namespace {

// The pixels a quad's corners can touch, one pixel wider on each side for the rasteriser's
// rounding, within the window; empty when they are not finite.
PixelRect pixelBounds(const Vertex (&v)[4], int width, int height) {
    float minX = v[0].x, maxX = v[0].x, minY = v[0].y, maxY = v[0].y;
    for (int k = 1; k < 4; ++k) {
        minX = std::min(minX, v[k].x);
        maxX = std::max(maxX, v[k].x);
        minY = std::min(minY, v[k].y);
        maxY = std::max(maxY, v[k].y);
    }
    if (!std::isfinite(minX) || !std::isfinite(maxX) || !std::isfinite(minY) ||
        !std::isfinite(maxY)) {
        return {};
    }
    auto clampTo = [](double value, int limit) {
        return static_cast<int>(std::clamp(value, 0.0, static_cast<double>(limit)));
    };
    PixelRect r{clampTo(std::floor(minX) - 1, width), clampTo(std::floor(minY) - 1, height),
                clampTo(std::ceil(maxX) + 1, width), clampTo(std::ceil(maxY) + 1, height)};
    return r.empty() ? PixelRect{} : r;
}

// FNV-1a over the bytes that decide a quad's pixels.
std::uint64_t signatureOf(const Vertex (&v)[4], GpuTextureId texture, std::uint64_t version,
                          BlendMode blend) {
    std::uint64_t h = 1469598103934665603ull;
    auto mix = [&h](const void* data, std::size_t size) {
        const auto* bytes = static_cast<const unsigned char*>(data);
        for (std::size_t i = 0; i < size; ++i) {
            h ^= bytes[i];
            h *= 1099511628211ull;
        }
    };
    for (const Vertex& vertex : v) {
        mix(&vertex.x, sizeof(float) * 4);
        mix(&vertex.r, 4);
    }
    mix(&texture, sizeof texture);
    mix(&version, sizeof version);
    const int mode = static_cast<int>(blend);
    mix(&mode, sizeof mode);
    return h;
}

}  // namespace

std::size_t DisplayList::KeyHash::operator()(const Key& k) const {
    return std::hash<const void*>()(k.owner) * 31u + static_cast<std::size_t>(k.part);
}

void DisplayList::reset(int width, int height) {
    width_ = std::max(width, 0);
    height_ = std::max(height, 0);
    quads_.clear();
}

void DisplayList::add(const void* owner, int part, const Vertex (&corners)[4], GpuTextureId texture,
                      std::uint64_t textureVersion, BlendMode blend) {
    PixelRect bounds = pixelBounds(corners, width_, height_);
    if (bounds.empty()) return;  // nothing of it can be seen
    Quad q{owner,
           part,
           texture,
           blend,
           {corners[0], corners[1], corners[2], corners[3]},
           signatureOf(corners, texture, textureVersion, blend),
           bounds};
    quads_.push_back(q);
}

void DisplayList::changesSince(const DisplayList& before, DamageRegion& region) {
    index_.clear();
    const std::vector<Quad>& old = before.quads_;
    for (std::size_t i = 0; i < old.size(); ++i) index_.emplace(Key{old[i].owner, old[i].part}, i);
    matched_.assign(old.size(), false);
    // A quad that now comes after one it used to be drawn before has changed places with it;
    // the pixels they share are inside its own bounds.
    std::size_t latestOld = 0;
    bool anyOld = false;
    for (const Quad& q : quads_) {
        auto it = index_.find(Key{q.owner, q.part});
        if (it == index_.end() || matched_[it->second]) {
            region.add(q.bounds);
            continue;
        }
        const Quad& was = old[it->second];
        matched_[it->second] = true;
        bool reordered = anyOld && it->second < latestOld;
        if (was.signature != q.signature || !(was.bounds == q.bounds) || reordered) {
            region.add(was.bounds);
            region.add(q.bounds);
        }
        if (!anyOld || it->second > latestOld) latestOld = it->second;
        anyOld = true;
    }
    for (std::size_t i = 0; i < old.size(); ++i) {
        if (!matched_[i]) region.add(old[i].bounds);
    }
}

}  // namespace platform
