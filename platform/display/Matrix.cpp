/*
 * Checks a transform for usable numbers and finds the upright box around a transformed rectangle.
 */
#include "platform/display/Matrix.h"

#include <algorithm>
#include <cmath>

namespace platform {

bool Matrix::isFinite() const {
    return std::isfinite(a) && std::isfinite(b) && std::isfinite(c) && std::isfinite(d) &&
           std::isfinite(tx) && std::isfinite(ty);
}

// Rotation or skew can make any corner the extreme one, so all four are compared. A 10 by 20
// rectangle turned by 90 degrees gives a box 20 by 10.
Rect transformedBounds(const Matrix& m, const Rect& r) {
    const Point corners[4] = {m.apply({r.x, r.y}), m.apply({r.x + r.width, r.y}),
                              m.apply({r.x, r.y + r.height}),
                              m.apply({r.x + r.width, r.y + r.height})};
    double minX = corners[0].x, maxX = corners[0].x, minY = corners[0].y, maxY = corners[0].y;
    for (const Point& p : corners) {
        minX = std::min(minX, p.x);
        maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y);
        maxY = std::max(maxY, p.y);
    }
    return {minX, minY, maxX - minX, maxY - minY};
}

}  // namespace platform
