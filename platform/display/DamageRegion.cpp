/*
 * Collects changed rectangles and keeps their number within kMaxRects. An added rectangle first
 * absorbs the stored ones it overlaps closely enough, then is stored; if that makes one too many,
 * the cheapest pair is joined. Pixels may be covered needlessly or twice, but none that was added
 * is lost.
 */
#include "platform/display/DamageRegion.h"

#include <algorithm>
#include <cstddef>

namespace platform {

namespace {

// Merging two rectangles is worth it when their bounding box wastes at most this share of it.
constexpr double kMergeWaste = 0.3;

long long overlap(const PixelRect& a, const PixelRect& b) {
    return a.intersected(b).area();
}

// Pixels of the bounding box that neither rectangle covers.
long long waste(const PixelRect& a, const PixelRect& b) {
    return a.united(b).area() - (a.area() + b.area() - overlap(a, b));
}

}  // namespace

PixelRect PixelRect::united(const PixelRect& o) const {
    // An empty rectangle must not count: its coordinates, often 0, would stretch the box towards
    // them.
    if (empty()) return o;
    if (o.empty()) return *this;
    return {std::min(x0, o.x0), std::min(y0, o.y0), std::max(x1, o.x1), std::max(y1, o.y1)};
}

PixelRect PixelRect::intersected(const PixelRect& o) const {
    PixelRect r{std::max(x0, o.x0), std::max(y0, o.y0), std::min(x1, o.x1), std::min(y1, o.y1)};
    // Rectangles that do not meet give reversed edges here; returning the zero rectangle makes
    // such results compare equal.
    return r.empty() ? PixelRect{} : r;
}

void DamageRegion::add(const PixelRect& added) {
    if (added.empty()) return;
    PixelRect r = added;
    // Each merge makes r bigger, so it may now take in rectangles it left before.
    for (bool merged = true; merged;) {
        merged = false;
        for (std::size_t i = 0; i < rects_.size(); ++i) {
            const PixelRect& e = rects_[i];
            bool contains = e.united(r) == e;
            // Leaving after earlier merges loses nothing: the rectangles erased for r lie inside
            // r, and so inside e.
            if (contains) return;
            // Two 10x10 squares offset by (5,5) have a box of 225 and waste 50, under the limit of
            // 67, and merge. Offset by (8,8) they waste 128 of 324, over the limit of 97, and stay
            // apart.
            if (r.intersects(e) &&
                waste(e, r) <= static_cast<long long>(kMergeWaste * e.united(r).area())) {
                r = e.united(r);
                rects_.erase(rects_.begin() + static_cast<std::ptrdiff_t>(i));
                merged = true;
                // The erase has invalidated e and shifted the indices, so the scan starts again.
                break;
            }
        }
    }
    rects_.push_back(r);
    while (rects_.size() > static_cast<std::size_t>(kMaxRects)) {
        std::size_t bestA = 0, bestB = 1;
        long long best = -1;
        for (std::size_t a = 0; a < rects_.size(); ++a) {
            for (std::size_t b = a + 1; b < rects_.size(); ++b) {
                long long w = waste(rects_[a], rects_[b]);
                if (best < 0 || w < best) best = w, bestA = a, bestB = b;
            }
        }
        PixelRect m = rects_[bestA].united(rects_[bestB]);
        // bestB is greater than bestA, so erasing it leaves bestA's index valid.
        rects_.erase(rects_.begin() + static_cast<std::ptrdiff_t>(bestB));
        rects_[bestA] = m;
    }
}

long long DamageRegion::area() const {
    long long total = 0;
    for (const PixelRect& r : rects_) total += r.area();
    return total;
}

}  // namespace platform
