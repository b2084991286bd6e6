/*
 * Adds pixel rectangles to a damage region one by one and compares the rectangles it keeps. The
 * first test fixes when two rectangles are joined and when they stay separate; the second floods
 * the region to check that its list stays within the limit while still covering everything added.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/display/DamageRegion.h"

namespace {

using platform::DamageRegion;
using platform::PixelRect;

TEST(DamageRegionTest, OverlappingRectanglesMergeAndDistantOnesStayApart) {
    struct Case {
        std::string name;
        std::vector<PixelRect> added;
        std::vector<PixelRect> expected;
    };
    // Rectangles are left, top, right, bottom. Joining the pair that overlaps much gives an area
    // of 120 against 200 for the two apart, while joining the corner pair would give 19 x 19 =
    // 361. In the last row 0..10 and 8..22 become 0..22, which now overlaps 20..30 and takes it in
    // too.
    const std::vector<Case> cases = {
        {"empty ones are dropped", {{5, 5, 5, 9}, {0, 0, 0, 0}}, {}},
        {"inside another", {{0, 0, 10, 10}, {2, 2, 4, 4}}, {{0, 0, 10, 10}}},
        {"much overlap merges", {{0, 0, 10, 10}, {2, 0, 12, 10}}, {{0, 0, 12, 10}}},
        {"a corner's overlap does not",
         {{0, 0, 10, 10}, {9, 9, 19, 19}},
         {{0, 0, 10, 10}, {9, 9, 19, 19}}},
        {"apart", {{0, 0, 4, 4}, {50, 50, 54, 54}}, {{0, 0, 4, 4}, {50, 50, 54, 54}}},
        {"a merge takes in what it then overlaps",
         {{0, 0, 10, 10}, {20, 0, 30, 10}, {8, 0, 22, 10}},
         {{0, 0, 30, 10}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DamageRegion region;
        for (const PixelRect& r : c.added) region.add(r);
        EXPECT_EQ(region.rects(), c.expected);
    }
}

TEST(DamageRegionTest, ManyRectanglesAreMergedDownToAFewThatCoverThemAll) {
    DamageRegion region;
    std::vector<PixelRect> added;
    // Squares of 8 pixels at a pitch of 40, spread over three rows, so no two touch and only the
    // limit can force a merge.
    for (int i = 0; i < 20; ++i)
        added.push_back({i * 40, (i % 3) * 40, i * 40 + 8, (i % 3) * 40 + 8});
    for (const PixelRect& r : added) region.add(r);
    ASSERT_LE(region.rects().size(), static_cast<std::size_t>(DamageRegion::kMaxRects));
    for (const PixelRect& r : added) {
        bool covered = false;
        // The union of e and r equals e exactly when r lies inside e.
        for (const PixelRect& e : region.rects()) covered = covered || e.united(r) == e;
        EXPECT_TRUE(covered) << r.x0 << "," << r.y0;
    }
}

}  // namespace
