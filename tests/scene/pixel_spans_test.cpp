// Spans hold exactly the pixels added, each row's apart and in order; their
// cover holds every one of them in few rectangles, far fewer pixels than
// the squares around a chain of discs.
#include "scene/pixel_spans.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "tests/support/region_covers.h"

namespace kelmoth {
namespace {

using Row = std::vector<std::pair<int, int>>;

// Spans are kept in the order for_each visits them, so comparing the result also checks that a row
// runs from left to right.
Row row_of(const PixelSpans& spans, int y) {
    Row row;
    spans.for_each([&](int at, int left, int right) {
        if (at == y) row.emplace_back(left, right);
    });
    return row;
}

using testing::covers;

// The right end is exclusive: 10 to 20 and 20 to 30 share no pixel yet join, and 10 to 10 is
// empty. In the bridging case, 4 to 21 reaches into three spans and leaves one from 0 to 25, while
// 30 to 40 stays apart.
TEST(PixelSpans, SpansOfARowJoinWhereTheyOverlapOrTouchAndStayApartElse) {
    const struct {
        const char* what;
        Row added, held;
    } cases[] = {
        {"apart, in order", {{50, 60}, {10, 20}}, {{10, 20}, {50, 60}}},
        {"touching", {{10, 20}, {20, 30}}, {{10, 30}}},
        {"overlapping", {{10, 20}, {15, 40}}, {{10, 40}}},
        {"one bridging three", {{0, 5}, {10, 15}, {20, 25}, {30, 40}, {4, 21}}, {{0, 25}, {30, 40}}},
        {"inside another", {{10, 50}, {20, 30}}, {{10, 50}}},
        {"reaching left over one", {{10, 20}, {30, 40}, {5, 12}}, {{5, 20}, {30, 40}}},
        {"empty", {{10, 10}}, {}},
    };
    for (const auto& c : cases) {
        PixelSpans spans;
        for (const auto& [left, right] : c.added) spans.add(7, left, right);
        EXPECT_EQ(row_of(spans, 7), c.held) << c.what;
        // The area must count shared pixels once: 10 to 20 with 15 to 40 makes 30, not 35.
        long area = 0;
        for (const auto& [left, right] : c.held) area += right - left;
        EXPECT_EQ(spans.area(), area) << c.what;
    }
}

TEST(PixelSpans, ClearedSpansHoldNothingAndTakeNewOnes) {
    PixelSpans spans;
    spans.add({10, 100, 30, 140});
    EXPECT_EQ(spans.bounds().top, 100);
    spans.clear();
    EXPECT_TRUE(spans.empty());
    EXPECT_EQ(spans.area(), 0);
    // After clearing, the bounds must come from this span alone; rows 100 to 139 from before would
    // push the bottom past 4.
    spans.add(3, 4, 9);
    EXPECT_EQ(spans.area(), 5);
    EXPECT_EQ(spans.bounds().top, 3);
    EXPECT_EQ(spans.bounds().bottom, 4);
}

// A frame's old and new chain: 31 discs a few pixels apart along a curve,
// twice.
PixelSpans chain_discs() {
    PixelSpans spans;
    for (const double start : {0.0, 0.1}) {
        for (int link = 0; link < 31; ++link) {
            const double angle = start + link * 0.02;
            const int cx = 400 + static_cast<int>(300 * std::cos(angle)), cy = 300 + static_cast<int>(200 * std::sin(angle));
            // Radii shrink from 30 to 0 along the chain, so the last link is a single pixel.
            const int radius = 30 - link;
            for (int dy = -radius; dy <= radius; ++dy) {
                const int half = static_cast<int>(std::sqrt(radius * radius - dy * dy));
                // One is added because the right end is exclusive: at radius 5 and dy 3, half is 4
                // and the row holds 9 pixels.
                spans.add(cy + dy, cx - half, cx + half + 1);
            }
        }
    }
    return spans;
}

TEST(PixelSpans, TheCoverHoldsEverySpanInFewRectanglesWastingLittle) {
    // The fixed seed gives the same spans on each run, as the standard defines this generator's
    // output.
    std::mt19937 random(5);
    PixelSpans scattered;  // spans here and there
    for (int i = 0; i < 300; ++i) {
        const int y = static_cast<int>(random() % 600), left = static_cast<int>(random() % 780);
        scattered.add(y, left, left + 1 + static_cast<int>(random() % 20));
    }
    const PixelSpans chain = chain_discs();
    // The cast gives both pointers one type, which the braced list needs: `chain` is const and
    // `scattered` is not.
    for (const PixelSpans* spans : {static_cast<const PixelSpans*>(&scattered), &chain}) {
        PixelRegion region;
        spans->cover(region);
        EXPECT_LE(region.rects().size(), PixelRegion::kMostRects);
        spans->for_each([&](int y, int left, int right) {
            for (int x = left; x < right; ++x) ASSERT_TRUE(covers(region, x, y)) << x << "," << y;
        });
    }
    PixelRegion cover, squares;
    chain.cover(cover);
    // These centres and radii repeat those of chain_discs; change both together, or the comparison
    // below loses its meaning.
    for (const double start : {0.0, 0.1})
        for (int link = 0; link < 31; ++link) {
            const double angle = start + link * 0.02;
            const int cx = 400 + static_cast<int>(300 * std::cos(angle)), cy = 300 + static_cast<int>(200 * std::sin(angle));
            const int radius = 30 - link;
            squares.add({cx - radius, cy - radius, cx + radius + 1, cy + radius + 1});
        }
    EXPECT_LT(cover.area(), squares.area() * 3 / 4) << "fewer pixels than the discs' squares";
    EXPECT_LT(cover.area(), chain.area() * 2) << "not many more than the discs'";
}

}  // namespace
}  // namespace kelmoth
