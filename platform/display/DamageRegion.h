#pragma once

#include <vector>

namespace platform {

// A rectangle of whole pixels, x0..x1 and y0..y1 with the far edges outside.
struct PixelRect {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;

    bool empty() const { return x1 <= x0 || y1 <= y0; }
    long long area() const { return empty() ? 0 : static_cast<long long>(x1 - x0) * (y1 - y0); }
    bool intersects(const PixelRect& o) const {
        return x0 < o.x1 && o.x0 < x1 && y0 < o.y1 && o.y0 < y1;
    }
    PixelRect united(const PixelRect& o) const;
    PixelRect intersected(const PixelRect& o) const;
    bool operator==(const PixelRect&) const = default;
};

// The part of a picture to draw again: a few rectangles. A rectangle that overlaps another
// much is merged with it into their bounding box, and past a handful of rectangles the two
// whose box wastes least are merged, so that drawing stays a few clipped passes.
class DamageRegion {
public:
    static constexpr int kMaxRects = 6;

    void add(const PixelRect& r);
    void clear() { rects_.clear(); }
    bool empty() const { return rects_.empty(); }
    const std::vector<PixelRect>& rects() const { return rects_; }
    // Pixels covered, counting twice what two rectangles share.
    long long area() const;

private:
    std::vector<PixelRect> rects_;
};

}  // namespace platform
