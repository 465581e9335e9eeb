// A region holds every pixel added, in few rectangles: near ones joined when
// that wastes little, far ones kept apart, never more than its limit.
#include "scene/pixel_region.h"

#include <gtest/gtest.h>

#include <random>

#include "tests/support/region_covers.h"

namespace kelmoth {
namespace {

using testing::covers;

TEST(PixelRegion, NearRectanglesJoinFarOnesStayApartAndHeldOnesAddNothing) {
    // The third rectangle of the joining case bridges the first two: with the first it spans 0 to
    // 102, which overlaps the one from 100, so all become 130 x 30 = 3,900. Overlapping by most,
    // the box of 60 x 60 = 3,600 wastes only 200 over the 3,400 pixels held.
    const struct {
        const char* what;
        std::vector<PixelRect> added;
        std::size_t rects;
        long area;
    } cases[] = {
        {"far apart", {{0, 0, 50, 50}, {200, 200, 250, 250}}, 2, 5000},
        {"overlapping by most", {{0, 0, 50, 50}, {10, 10, 60, 60}}, 1, 3600},
        {"side by side", {{0, 0, 50, 50}, {50, 0, 100, 50}}, 1, 5000},
        {"diagonal neighbours: the box would waste 2 x 1,600", {{0, 0, 40, 40}, {40, 40, 80, 80}}, 2, 3200},
        {"inside another", {{0, 0, 100, 100}, {10, 10, 20, 20}}, 1, 10000},
        {"a join that reaches a third joins it too", {{0, 0, 30, 30}, {100, 0, 130, 30}, {28, 0, 102, 30}}, 1, 3900},
        {"empty", {{5, 5, 5, 9}}, 0, 0},
    };
    for (const auto& c : cases) {
        PixelRegion region;
        for (const PixelRect& rect : c.added) region.add(rect);
        EXPECT_EQ(region.rects().size(), c.rects) << c.what;
        EXPECT_EQ(region.area(), c.area) << c.what;
    }
}

TEST(PixelRegion, ManyScatteredSquaresAreFewRectanglesThatCoverThemAll) {
    // The fixed seed gives the same squares on every run.
    std::mt19937 random(3);
    PixelRegion region;
    std::vector<PixelRect> added;
    for (int i = 0; i < 62; ++i) {  // a frame's old and new discs
        // At most 739 + 59 = 798 across and 539 + 59 = 598 down, so each square lies inside 800 x
        // 600.
        const int x = static_cast<int>(random() % 740), y = static_cast<int>(random() % 540), side = 10 + static_cast<int>(random() % 50);
        added.push_back({x, y, x + side, y + side});
        region.add(added.back());
    }
    EXPECT_LE(region.rects().size(), PixelRegion::kMostRects);
    // Checked only after the last add, because a later join may replace rectangles that held
    // earlier squares.
    for (const PixelRect& rect : added)
        for (int y = rect.top; y < rect.bottom; ++y)
            for (int x = rect.left; x < rect.right; ++x) ASSERT_TRUE(covers(region, x, y)) << x << "," << y;
    // One box over the whole window would pass both checks above; this rules it out.
    EXPECT_LT(region.area(), 800L * 600) << "less than the whole";
}

}  // namespace
}  // namespace kelmoth
