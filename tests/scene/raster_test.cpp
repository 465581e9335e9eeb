/*
 * Checks the software drawing of discs, the tables of disc rows, the change from Colour to ARGB,
 * and block copies. Drawings go into a Canvas, whose guard border reveals writes outside the view,
 * and are compared pixel by pixel with a slow, plain formula. Discs are drawn both from a radius
 * and from the rows DiscShapes hands out, and the two ways must agree with the same formula. The
 * copy tests build on one another: the overlapping copy is judged by a copy between separate
 * buffers.
 */
#include "scene/raster.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

namespace kelmoth {
namespace {

// The four colours differ, so a pixel's value alone tells whether outline, fill, background or
// guard is there.
constexpr std::uint32_t kOutline = 0xFF0000FFu, kFill = 0xFF00FF00u, kBack = 0xFF101010u,
                        kGuard = 0xDEADBEEFu;
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

// A width x height picture inside a guard border of `kBorder` pixels, so a
// write outside the view shows up.
struct Canvas {
    // The border is part of `store`, so a stray write up to 40 pixels outside the view changes a
    // guard pixel instead of foreign memory.
    static constexpr int kBorder = 40;
    int width, height;
    std::vector<std::uint32_t> store;
    // The whole store starts as guard and the inside is then painted over. In the initialisers,
    // `width` and `height` are the parameters; `at` in the body already needs the members and the
    // filled store.
    Canvas(int width, int height, std::uint32_t back = kBack)
        : width(width), height(height),
          store(static_cast<std::size_t>((width + 2 * kBorder) * (height + 2 * kBorder)), kGuard) {
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) at(x, y) = back;
    }
    int pitch() const { return width + 2 * kBorder; }
    // Coordinates may be negative down to -kBorder: at(-40, -40) is index 0, and on a canvas 64
    // wide at(0, 0) is 40 * 144 + 40 = 5800.
    std::uint32_t& at(int x, int y) {
        return store[static_cast<std::size_t>((y + kBorder) * pitch() + x + kBorder)];
    }
    // The pitch is wider than the view, so drawing code that steps by width instead of pitch lands
    // on wrong pixels. The pointer goes into `store` and lasts only as long as this canvas does.
    PixelBuffer view() { return {&at(0, 0), width, height, pitch()}; }
    // Every guard pixel still as it was.
    bool border_untouched() {
        for (int y = -kBorder; y < height + kBorder; ++y)
            for (int x = -kBorder; x < width + kBorder; ++x) {
                const bool inside = x >= 0 && x < width && y >= 0 && y < height;
                if (!inside && at(x, y) != kGuard) return false;
            }
        return true;
    }
};

// The disc pixel by pixel: centre on the nearest pixel (ties to even), every
// pixel within the radius in it, and those with a 4-neighbour outside it on
// the outline.
std::uint32_t expected_pixel(float cx, float cy, float radius, int x, int y) {
    // nearbyint follows the current rounding mode, by default ties to even: 31.5 goes to 32 and
    // 30.5 to 30.
    const double centre_x = std::nearbyint(cx), centre_y = std::nearbyint(cy);
    const auto inside = [&](double px, double py) {
        // The radius is squared in double, where the product of two floats is exact, so fractional
        // radii such as 3.2f meet no rounding at the boundary.
        return (px - centre_x) * (px - centre_x) + (py - centre_y) * (py - centre_y) <=
               double{radius} * radius;
    };
    if (!inside(x, y)) return kBack;
    // Neighbours are judged by the disc alone, not by the canvas: a disc cut by the buffer's edge
    // has fill along the cut, not an outline. With centre (0, 0) and radius 20, pixel (0, 5) is
    // fill although column -1 does not exist.
    const bool edge = !inside(x - 1, y) || !inside(x + 1, y) || !inside(x, y - 1) || !inside(x, y + 1);
    return edge ? kOutline : kFill;
}

std::string describe(float cx, float cy, float radius) {
    std::ostringstream out;
    out << "disc at (" << cx << ", " << cy << ") radius " << radius;
    return out.str();
}

// Checks the disc drawn both ways: row by row, and from rows worked out
// once (where the radius is tabulated).
void expect_disc(float cx, float cy, float radius, int width = 64, int height = 48) {
    DiscShapes shapes;
    // A null result means this radius has no table, and the second pass is then skipped. The rows
    // belong to `shapes`, which therefore stays alive through both passes.
    const DiscRows* rows = shapes.rows_of(radius);
    for (const bool tabulated : {false, true}) {
        if (tabulated && !rows) continue;
        const std::string what = describe(cx, cy, radius) + (tabulated ? " from its rows" : "");
        Canvas canvas(width, height);
        if (tabulated)
            draw_disc(canvas.view(), cx, cy, *rows, kOutline, kFill);
        else
            draw_disc(canvas.view(), cx, cy, radius, kOutline, kFill);
        int wrong = 0;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                const std::uint32_t want = expected_pixel(cx, cy, radius, x, y);
                // Wrong pixels are counted only when they differ, and no more than the first three
                // are reported, so one misplaced disc does not flood the log.
                if (canvas.at(x, y) != want && ++wrong <= 3)
                    ADD_FAILURE() << what << ": pixel (" << x << ", " << y << ") is " << std::hex
                                  << canvas.at(x, y) << ", expected " << want;
            }
        EXPECT_TRUE(canvas.border_untouched()) << what << " wrote outside the buffer";
    }
}

// The pixels around (cx, cy): 'O' outline, 'F' fill, '.' untouched.
std::string picture(float cx, float cy, float radius, int half) {
    Canvas canvas(16, 16);
    draw_disc(canvas.view(), cx, cy, radius, kOutline, kFill);
    std::string out;
    for (int y = 8 - half; y <= 8 + half; ++y) {
        for (int x = 8 - half; x <= 8 + half; ++x)
            out += canvas.at(x, y) == kOutline ? 'O' : canvas.at(x, y) == kFill ? 'F' : '.';
        out += '\n';
    }
    return out;
}

TEST(DrawDisc, SmallDiscsLookLikeThis) {
    // At radius 0 the one pixel has its four neighbours outside, so it is outline and not fill.
    EXPECT_EQ(picture(8, 8, 0, 1), "...\n"
                                   ".O.\n"
                                   "...\n");
    EXPECT_EQ(picture(8, 8, 1, 2), ".....\n"
                                   "..O..\n"
                                   ".OFO.\n"
                                   "..O..\n"
                                   ".....\n");
    // The pixel one across and one down is inside, as 1 + 1 <= 4, but its neighbour two across is
    // not, as 4 + 1 > 4; so it belongs to the outline.
    EXPECT_EQ(picture(8, 8, 2, 2), "..O..\n"
                                   ".OFO.\n"
                                   "OFFFO\n"
                                   ".OFO.\n"
                                   "..O..\n");
    EXPECT_EQ(picture(8.5f, 7.5f, 0, 1), "...\n"   // (8.5, 7.5) lands on (8, 8)
                                         ".O.\n"
                                         "...\n");
    EXPECT_EQ(picture(9.5f, 8.49f, 0, 2), ".....\n"  // (9.5, 8.49) lands on (10, 8)
                                          ".....\n"
                                          "....O\n"
                                          ".....\n"
                                          ".....\n");
}

TEST(DrawDisc, CoversThePixelsWithinTheRadiusOfItsCentrePixel) {
    // The canvas is 64 x 48. The disc at (43, 27) with radius 20 ends exactly on column 63 and row
    // 47, so an off-by-one in clipping would lose its last pixels or touch the guard.
    const struct { float cx, cy, radius; } discs[] = {
        {32, 24, 29}, {32, 24, 20}, {31.5f, 23.5f, 13}, {30.4f, 20.6f, 7.5f},
        {20, 20, 3.2f}, {10.5f, 10.5f, 0.9f}, {40, 30, 10.99f},
        // Touching the edges from inside: the top and left, the bottom and right.
        {20, 20, 20}, {43, 27, 20}, {40.5f, 3.5f, 4},
    };
    for (const auto& d : discs) expect_disc(d.cx, d.cy, d.radius);
}

TEST(DrawDisc, ClipsAtEveryEdge) {
    // Some discs only just miss: from (-30, 24) radius 29 reaches column -1, and from (93, 24) it
    // reaches column 64. Others show a sliver, such as rows from 26 down for the centre at 1050.
    // Centres like 3e9 and 1e30 do not fit an int, so clipping has to come before any conversion.
    const struct { float cx, cy, radius; } discs[] = {
        {0, 0, 20},    {63, 0, 29},   {0, 47, 12},   {63, 47, 5},    {-10, 24, 15}, {74, 24, 15},
        {32, -20, 21}, {32, 67, 21},  {32, 24, 200}, {-29, -29, 29}, {-30, 24, 29}, {93, 24, 29},
        {1e30f, 0, 29}, {-1e30f, 24, 29}, {32, 1e30f, 29}, {3e9f, -3e9f, 1e9f}, {32, 1050, 1024},
        {-990, 24, 1024},
    };
    for (const auto& d : discs) expect_disc(d.cx, d.cy, d.radius);
}

TEST(DrawDisc, DrawsNothingForARadiusOrCentreThatIsNoNumber) {
    const struct { float cx, cy, radius; } discs[] = {
        {kNaN, 10, 5}, {10, kNaN, 5}, {10, 10, kNaN}, {kInf, 10, 5}, {10, -kInf, 5}, {10, 10, -1},
    };
    for (const auto& d : discs) {
        Canvas canvas(32, 32);
        // The copy includes the guard border, so this one comparison covers the inside and the
        // outside.
        const std::vector<std::uint32_t> before = canvas.store;
        draw_disc(canvas.view(), d.cx, d.cy, d.radius, kOutline, kFill);
        EXPECT_TRUE(canvas.store == before) << describe(d.cx, d.cy, d.radius) << " drew something";
    }
}

// Discs whose size is beyond exact arithmetic: only the border is checked.
TEST(DrawDisc, HugeDiscsStayInTheBuffer) {
    // 3e20 squared is 9e40, beyond the largest float, and even in double such squares lose their
    // low digits. The formula in expected_pixel is therefore no measure here.
    const struct { float cx, cy, radius; } discs[] = {
        {2e9f, 24, 2e9f + 10}, {-3e20f, 5e20f, 6e20f}, {0, 0, 3e38f}, {1e38f, -1e38f, 3.4e38f},
    };
    for (const auto& d : discs) {
        Canvas canvas(64, 48);
        draw_disc(canvas.view(), d.cx, d.cy, d.radius, kOutline, kFill);
        EXPECT_TRUE(canvas.border_untouched()) << describe(d.cx, d.cy, d.radius) << " wrote outside";
    }
}

// No pixel has a neighbour outside such a disc, so there is fill only and no outline. An infinite
// centre, by contrast, draws nothing.
TEST(DrawDisc, AnInfiniteRadiusFillsTheBufferAndNoMore) {
    Canvas canvas(20, 10);
    draw_disc(canvas.view(), 5, 5, kInf, kOutline, kFill);
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 20; ++x) ASSERT_EQ(canvas.at(x, y), kFill) << "pixel (" << x << ", " << y << ")";
    EXPECT_TRUE(canvas.border_untouched());
}

TEST(DiscShapes, KeepsTheRowsOfEachRadiusUpToTheLargest) {
    DiscShapes shapes;
    for (const float untabulated : {DiscRows::kLargestRadius + 0.5f, -1.0f, kNaN, kInf})
        EXPECT_EQ(shapes.rows_of(untabulated), nullptr) << "radius " << untabulated;
    const DiscRows* first = shapes.rows_of(29);
    ASSERT_NE(first, nullptr);
    // The same pointer shows that the second request was answered from what was kept.
    EXPECT_EQ(shapes.rows_of(29), first) << "worked out again";
    // More radii than are kept: each still answers with its own rows.
    for (int i = 0; i < 200; ++i) {
        // Quarters are exact in binary, so the radius can be compared with ==. The radii run from
        // 0 to 49.75.
        const float radius = static_cast<float>(i) / 4;
        const DiscRows* rows = shapes.rows_of(radius);
        ASSERT_NE(rows, nullptr);
        EXPECT_EQ(rows->radius(), radius);
        // half_width(dy) counts the pixels on either side of the centre column, with -1 for a row
        // the disc misses. For radius 7.75 row 0 has 7, and row 8 has -1.
        EXPECT_EQ(rows->half_width(0), std::floor(radius));
        EXPECT_EQ(rows->half_width(std::floor(radius) + 1), -1);
    }
    const DiscRows* largest = shapes.rows_of(DiscRows::kLargestRadius);
    ASSERT_NE(largest, nullptr);
    // The outermost row of a whole radius is the centre column alone, hence 0 and not -1.
    EXPECT_EQ(largest->half_width(DiscRows::kLargestRadius), 0);
}

TEST(ArgbOf, MovesRedToTheHighByteAndMakesItOpaque) {
    // A Colour holds red in its low byte: 0x00332211 is red 0x11, green 0x22 and blue 0x33, which
    // gives 0xFF112233. 65280 is pure green and 16711680 pure blue.
    const struct { Colour colour; std::uint32_t argb; } cases[] = {
        {255, 0xFFFF0000u}, {65280, 0xFF00FF00u}, {16711680, 0xFF0000FFu},
        {0, 0xFF000000u},   {0x00332211, 0xFF112233u},
    };
    for (const auto& c : cases)
        EXPECT_EQ(argb_of(c.colour), c.argb) << "colour " << c.colour << std::hex << " got " << argb_of(c.colour);
}

// A pattern that tells every pixel of a source apart.
Canvas numbered(int width, int height) {
    Canvas canvas(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) canvas.at(x, y) = static_cast<std::uint32_t>(y * 1000 + x);
    return canvas;
}

TEST(CopyPixels, CopiesExactlyTheBlockThatLiesInBothBuffers) {
    // A negative start cuts both sides alike: with the block at (-4, -3), destination (0, 0) takes
    // source (4, 3). The INT_MAX and INT_MIN entries make sums such as x + width overflow an int,
    // so clipping must not form them in that type.
    const struct { int x, y, width, height, sx, sy; } blocks[] = {
        {0, 0, 30, 20, 0, 0},        {5, 3, 10, 7, 2, 4},       {-4, -3, 30, 20, 0, 0},
        {0, 0, 30, 20, -5, -6},      {25, 15, 30, 20, 0, 0},    {0, 0, 30, 20, 20, 12},
        {-100, 0, 10, 10, 0, 0},     {0, 0, 0, 5, 0, 0},        {0, 0, -5, -5, 3, 3},
        {INT_MAX, 0, INT_MAX, 5, 0, 0}, {INT_MIN, INT_MIN, INT_MAX, INT_MAX, 0, 0},
        {2, 2, INT_MAX, INT_MAX, INT_MIN, 0},  {0, 0, 30, 20, INT_MAX, INT_MAX},
    };
    Canvas source = numbered(24, 16);
    for (const auto& b : blocks) {
        // The destination is larger than the source, so there are pixels with nothing to copy, and
        // these must keep the background.
        Canvas dest(30, 20);
        copy_pixels(dest.view(), b.x, b.y, b.width, b.height, source.view(), b.sx, b.sy);
        const std::string block = "block " + std::to_string(b.width) + "x" + std::to_string(b.height) +
                                  " from (" + std::to_string(b.sx) + ", " + std::to_string(b.sy) +
                                  ") to (" + std::to_string(b.x) + ", " + std::to_string(b.y) + ")";
        for (int y = 0; y < dest.height; ++y)
            for (int x = 0; x < dest.width; ++x) {
                // Computed in long long because x - INT_MIN does not fit an int.
                const long long u = static_cast<long long>(x) - b.x, v = static_cast<long long>(y) - b.y;
                const long long from_x = u + b.sx, from_y = v + b.sy;
                const bool copied = u >= 0 && u < b.width && v >= 0 && v < b.height && from_x >= 0 &&
                                    from_x < source.width && from_y >= 0 && from_y < source.height;
                const std::uint32_t want =
                    copied ? source.at(static_cast<int>(from_x), static_cast<int>(from_y)) : kBack;
                ASSERT_EQ(dest.at(x, y), want) << block << ": pixel (" << x << ", " << y << ")";
            }
        EXPECT_TRUE(dest.border_untouched()) << block << " wrote outside the destination";
    }
}

TEST(CopyPixels, OverlappingCopyWithinOneBufferActsAsIfThroughACopy) {
    // The shifts go both ways, since a safe copying order depends on direction: moving down or
    // right must not overwrite source pixels still to be read, nor may moving up or left. {4, 0,
    // 0, 0} overlaps within a row, and {0, 0, 0, 5} shares just one of its six rows.
    const struct { int x, y, sx, sy; } shifts[] = {{3, 2, 0, 0}, {0, 0, 3, 2}, {4, 0, 0, 0}, {0, 0, 0, 5}, {1, 5, 4, 0}};
    for (const auto& s : shifts) {
        Canvas canvas = numbered(20, 12);
        const Canvas original = canvas;
        copy_pixels(canvas.view(), s.x, s.y, 12, 6, canvas.view(), s.sx, s.sy);
        Canvas expected = original;
        Canvas source = original;
        // Here source and destination are separate canvases with the same content, so no pixel is
        // overwritten before it is read.
        copy_pixels(expected.view(), s.x, s.y, 12, 6, source.view(), s.sx, s.sy);
        EXPECT_TRUE(canvas.store == expected.store)
            << "shift from (" << s.sx << ", " << s.sy << ") to (" << s.x << ", " << s.y << ")";
    }
}

}  // namespace
}  // namespace kelmoth
