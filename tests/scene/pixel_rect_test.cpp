/*
 * Checks the rectangle arithmetic that limits redrawing, then holds disc_bounds against what
 * draw_disc really paints. Rectangles are half-open: right and bottom lie one past the last pixel.
 * The disc test scans a whole buffer, so a pixel painted outside the bounds shows up wherever it
 * is.
 */
#include "scene/pixel_rect.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

#include "scene/raster.h"

namespace kelmoth {
namespace {

TEST(PixelRect, UnitesAndClips) {
    const PixelRect a{10, 10, 20, 20}, b{15, 5, 30, 12};
    const PixelRect both = a.united(b);
    EXPECT_EQ(both.left, 10);
    EXPECT_EQ(both.top, 5);
    EXPECT_EQ(both.right, 30);
    EXPECT_EQ(both.bottom, 20);
    EXPECT_EQ(PixelRect{}.united(a).right, 20) << "an empty rectangle adds nothing";
    EXPECT_TRUE((PixelRect{-50, -50, -1, -1}.clipped(800, 600).empty()));
    // Only the sides beyond the window move; top 590 is already inside and stays.
    const PixelRect inside = PixelRect{-5, 590, 900, 700}.clipped(800, 600);
    EXPECT_EQ(inside.left, 0);
    EXPECT_EQ(inside.top, 590);
    EXPECT_EQ(inside.right, 800);
    EXPECT_EQ(inside.bottom, 600);
}

// Every pixel a drawn disc changes lies inside its bounds, whatever the
// centre's fraction and the radius: the window shows only those bounds.
TEST(PixelRect, DiscBoundsHoldEveryPixelTheDiscTouches) {
    constexpr int kWidth = 120, kHeight = 90;
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // The centre (-10, -10) lies about 14.1 from the corner (0, 0), so radius 15 barely reaches
    // it. The last two try a radius far beyond the buffer and a centre that is not a number.
    const struct {
        float x, y, radius;
    } discs[] = {{60, 45, 0}, {60.5f, 45.5f, 1}, {59.49f, 44.51f, 29}, {3.7f, 88.2f, 20},
                 {-10, -10, 15}, {119.5f, 0.5f, 7.5f}, {60, 45, 1e9f}, {nan, 10, 3}};
    for (const auto& disc : discs) {
        // Starts at zero, and both colours passed to draw_disc are non-zero, so a non-zero pixel
        // is a touched one.
        std::vector<std::uint32_t> pixels(kWidth * kHeight, 0);
        draw_disc(PixelBuffer{pixels.data(), kWidth, kHeight, kWidth}, disc.x, disc.y, disc.radius,
                  0xFFFFFFFF, 0xFF00FF00);
        const PixelRect bounds = disc_bounds(disc.x, disc.y, disc.radius, kWidth, kHeight);
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x)
                if (pixels[y * kWidth + x] != 0) {
                    ASSERT_TRUE(x >= bounds.left && x < bounds.right && y >= bounds.top && y < bounds.bottom)
                        << "disc (" << disc.x << ", " << disc.y << ") r " << disc.radius << " touches (" << x
                        << ", " << y << ") outside its bounds";
                }
    }
}

}  // namespace
}  // namespace kelmoth
