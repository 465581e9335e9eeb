/*
 * Checks how a 0xAARRGGBB scene becomes window bytes: colour conversion, scaling, the window area
 * of a change, and a picture laid on top. Single pixels go through `converted`; whole pictures go
 * through `shown`, which scales with the ARGB converter so results compare as plain 32-bit values.
 * The last two tests compare one drawing with another: a part made alone against the same part of
 * the whole, and a picture laid on while scaling against scaling, blending and converting one
 * after another.
 */
#include "scene/pixel_scaling.h"

#include <gtest/gtest.h>

#include "scene/pixel_image.h"

#include <cstring>
#include <vector>

namespace kelmoth {
namespace {

std::uint32_t converted(const PixelConverter& converter, std::uint32_t argb) {
    std::uint8_t out[4] = {};
    converter.convert(&argb, 1, out);
    std::uint32_t value = 0;
    // Only the converter's own byte count is copied into the zeroed value, so a one- or two-byte
    // pixel ends up in the low bytes. That holds on a little-endian machine, which the expected
    // numbers rely on.
    std::memcpy(&value, out, static_cast<std::size_t>(converter.bytes_per_pixel()));
    return value;
}

// The expected numbers fix how widths change. A narrower channel keeps the high bits: 0x80 gives
// 0x10 in five bits and 0x20 in six. A ten-bit channel shifts up by two and repeats the top two
// bits below, so 0xC0 gives 0x300 | 0x3 = 0x303 and 0xFF reaches the full 0x3FF.
TEST(PixelScaling, TrueColourOfAnyChannelWidths) {
    struct Case {
        const char* layout;
        PixelConverter converter;
        std::uint32_t in, out;
    };
    const PixelConverter rgb565 = PixelConverter::true_colour(2, 0xF800, 0x07E0, 0x001F);
    const PixelConverter rgb30 = PixelConverter::true_colour(4, 0x3FF00000, 0x000FFC00, 0x000003FF);
    const PixelConverter bgr24 = PixelConverter::true_colour(4, 0x0000FF, 0x00FF00, 0xFF0000);
    // The fifth mask names bits that come out set whatever the input's alpha: 0x00112233 gives
    // 0xFF332211, where bgr24 leaves the top byte zero.
    const PixelConverter rgba = PixelConverter::true_colour(4, 0x0000FF, 0x00FF00, 0xFF0000, 0xFF000000);
    const Case cases[] = {
        {"5-6-5", rgb565, 0xFFFFFFFF, 0xFFFF},
        {"5-6-5", rgb565, 0xFFFF0000, 0xF800},
        {"5-6-5", rgb565, 0xFF00FF00, 0x07E0},
        {"5-6-5", rgb565, 0xFF808080, (0x10u << 11) | (0x20u << 5) | 0x10u},
        {"10-10-10", rgb30, 0xFFFFFFFF, 0x3FFFFFFF},
        {"10-10-10", rgb30, 0xFF010203, (0x004u << 20) | (0x008u << 10) | 0x00Cu},
        {"10-10-10", rgb30, 0xFFC0FFC0, (0x303u << 20) | (0x3FFu << 10) | 0x303u},
        {"blue first", bgr24, 0xFF112233, 0x332211},
        {"blue first, opaque", rgba, 0x00112233, 0xFF332211},
        {"blue first, opaque", rgba, 0x80000000, 0xFF000000},
        {"as it is", PixelConverter::argb(), 0x80112233, 0x80112233},
    };
    for (const Case& c : cases)
        EXPECT_EQ(converted(c.converter, c.in), c.out)
            << c.layout << ": 0x" << std::hex << c.in << " gave 0x" << converted(c.converter, c.in);
}

// A cube index is red * 36 + green * 6 + blue with levels 0 to 5, which lie 51 apart. 0x1A is 26,
// nearer to 51 than to 0, so grey 0x1A1A1A takes level 1 throughout and index 43; 0x19 is 25 and
// falls to level 0.
TEST(PixelScaling, PalettePixelsComeFromTheNearestCubeColour) {
    std::array<std::uint8_t, 216> cube{};
    // The entries are offset by 20 so that a converter writing the bare cube index instead of the
    // table's entry fails.
    for (int i = 0; i < 216; ++i) cube[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(i + 20);
    const PixelConverter palette = PixelConverter::colour_cube(cube);
    const std::pair<std::uint32_t, std::uint32_t> cases[] = {
        {0xFF000000, 20},           {0xFFFFFFFF, 215 + 20},       {0xFFFF0000, 5 * 36 + 20},
        {0xFF00FF00, 5 * 6 + 20},   {0xFF0000FF, 5 + 20},         {0xFF1A1A1A, 1 * 43 + 20},
        {0xFF191919, 20},           {0xFFC0FFC0, 4 * 36 + 5 * 6 + 4 + 20},
    };
    for (const auto& [in, out] : cases) EXPECT_EQ(converted(palette, in), out) << std::hex << in;
}

// Whole factors map edges exactly. At 0.8 a window pixel can draw on neighbouring design pixels,
// so the area grows by one on each side: 10 to 20 scales to 8 to 16 and becomes 7 to 17. Growth
// stops at the window's edge, hence 0 to 640 for the full width, and an empty area stays empty.
TEST(PixelScaling, TheWindowAreaOfAChangeCoversWhatTheChangeReaches) {
    struct Case {
        PixelRect area;
        double scale;
        PixelRect expected;
    };
    const Case cases[] = {
        {{10, 10, 20, 20}, 1, {10, 10, 20, 20}},
        {{10, 10, 20, 20}, 2, {20, 20, 40, 40}},
        {{790, 590, 800, 600}, 2, {1580, 1180, 1600, 1200}},
        {{10, 10, 20, 20}, 0.8, {7, 7, 17, 17}},
        {{0, 0, 800, 600}, 0.8, {0, 0, 640, 480}},
        {{}, 2, {}},
    };
    for (const Case& c : cases) {
        const PixelRect got = window_area(c.area, c.scale, 800 * c.scale, 600 * c.scale);
        EXPECT_TRUE(got.left == c.expected.left && got.top == c.expected.top &&
                    got.right == c.expected.right && got.bottom == c.expected.bottom)
            << "scale " << c.scale << ": " << got.left << ", " << got.top << " to " << got.right << ", "
            << got.bottom;
    }
}

struct Picture {
    int width, height;
    std::vector<std::uint32_t> pixels;
    // The view borrows `pixels`, so it is valid only while the vector lives and keeps its size.
    // Its last value, the pitch, counts pixels, whereas the pitch given to scale_pixels counts
    // bytes.
    PixelBuffer view() { return {pixels.data(), width, height, width}; }
};

Picture patterned(int width, int height) {
    Picture picture{width, height, std::vector<std::uint32_t>(static_cast<std::size_t>(width * height))};
    for (int i = 0; i < width * height; ++i)
        picture.pixels[static_cast<std::size_t>(i)] = 0xFF000000u | (static_cast<std::uint32_t>(i) * 2654435761u >> 8);
    return picture;
}

// The window pixels of `area`, as 0xAARRGGBB.
std::vector<std::uint32_t> shown(Picture& source, double scale, const PixelRect& area) {
    std::vector<std::uint32_t> out(static_cast<std::size_t>(area.width() * area.height()));
    // Output starts at the area's own corner: out[0] is window pixel (area.left, area.top), not
    // (0, 0).
    scale_pixels(source.view(), scale, area, PixelConverter::argb(), reinterpret_cast<std::uint8_t*>(out.data()),
                 area.width() * 4);
    return out;
}

TEST(PixelScaling, WholeFactorsMakeEachDesignPixelABlock) {
    Picture source = patterned(5, 4);
    for (int factor : {1, 2, 3}) {
        const PixelRect whole{0, 0, 5 * factor, 4 * factor};
        // Nothing may be mixed here. At factor 3, window pixel (7, 4) must equal design pixel (2,
        // 1), which is source index 1 * 5 + 2 = 7.
        const auto out = shown(source, factor, whole);
        for (int y = 0; y < whole.bottom; ++y)
            for (int x = 0; x < whole.right; ++x)
                ASSERT_EQ(out[static_cast<std::size_t>(y * whole.right + x)],
                          source.pixels[static_cast<std::size_t>(y / factor * 5 + x / factor)])
                    << "factor " << factor << " at " << x << ", " << y;
    }
}

TEST(PixelScaling, SmoothFactorsKeepFlatColoursAndMixNeighbours) {
    Picture flat{4, 4, std::vector<std::uint32_t>(16, 0xFF336699)};
    // Mixing equal colours must give back that very colour, so the weights may not lose even one
    // step to rounding.
    for (double scale : {0.8, 1.5, 2.5})
        for (std::uint32_t pixel : shown(flat, scale, {0, 0, 3, 3})) ASSERT_EQ(pixel, 0xFF336699u) << scale;

    // Black and white columns at half size: each screen pixel is their mean.
    Picture stripes{4, 2, {0xFF000000, 0xFFFFFFFF, 0xFF000000, 0xFFFFFFFF,
                           0xFF000000, 0xFFFFFFFF, 0xFF000000, 0xFFFFFFFF}};
    // A window pixel spans two columns, so its mean is (0 + 255) / 2 = 127.5; the expected 0x80
    // demands rounding, as cutting off would give 0x7F.
    for (std::uint32_t pixel : shown(stripes, 0.5, {0, 0, 2, 1})) EXPECT_EQ(pixel, 0xFF808080u);
}

TEST(PixelScaling, AnyPartShowsExactlyAsInTheWhole) {
    // The window is sent only what changed: a part made alone must match the
    // same part of the whole picture, at every scale.
    Picture source = patterned(40, 30);
    for (double scale : {1.0, 2.0, 3.0, 0.8, 1.5, 0.55}) {
        // Sizes round to the nearest pixel: at 0.55 the 40 x 30 picture becomes 22 x 17, from 22
        // and 16.5.
        const int width = static_cast<int>(40 * scale + 0.5), height = static_cast<int>(30 * scale + 0.5);
        const auto whole = shown(source, scale, {0, 0, width, height});
        const PixelRect part = window_area({7, 5, 19, 13}, scale, width, height);
        const auto alone = shown(source, scale, part);
        for (int y = part.top; y < part.bottom; ++y)
            for (int x = part.left; x < part.right; ++x)
                ASSERT_EQ(alone[static_cast<std::size_t>((y - part.top) * part.width() + x - part.left)],
                          whole[static_cast<std::size_t>(y * width + x)])
                    << "scale " << scale << " at " << x << ", " << y;
    }
}

// A picture at the window's resolution lies on the scaled scene wherever the
// shown area meets it, as blend_picture lays it, and changes nothing else,
// whatever the window's pixel layout and however the area cuts it.
TEST(PixelScaling, AWindowPictureLiesOnTheScaledSceneWhereTheAreaMeetsIt) {
    Picture source = patterned(40, 30);
    // Opaque, half and clear pixels of a 9 x 7 picture.
    PixelImage over(9, 7);
    // Alpha runs 0x00, 0x7F, 0xFE from pixel to pixel. The width of 9 is a multiple of 3, so equal
    // alphas stand in columns and a sideways slip shows.
    for (int i = 0; i < 63; ++i)
        over.pixels[static_cast<std::size_t>(i)] = static_cast<std::uint32_t>((i % 3) * 0x7F) << 24 | 0x20C040;
    const PixelConverter layouts[] = {PixelConverter::argb(), PixelConverter::true_colour(2, 0xF800, 0x07E0, 0x001F)};
    for (double scale : {1.5, 2.0, 0.8})
        for (const PixelConverter& converter : layouts)
            for (const PixelRect area : {PixelRect{0, 0, 24, 24}, PixelRect{13, 11, 30, 16}}) {
                // The picture is not scaled: it covers window columns 10 to 18 and rows 8 to 14.
                // The first area holds it whole; the second starts at (13, 11) and cuts off three
                // columns and three rows.
                const WindowPicture laid{over.view(), 10, 8};
                const int bytes = converter.bytes_per_pixel();
                std::vector<std::uint8_t> out(static_cast<std::size_t>(area.width() * area.height() * bytes));
                scale_pixels(source.view(), scale, area, converter, out.data(), area.width() * bytes, laid);
                // Expected: the scaled scene with the picture blended on, then converted.
                PixelImage expected(area.width(), area.height());
                scale_pixels(source.view(), scale, area, PixelConverter::argb(),
                             reinterpret_cast<std::uint8_t*>(expected.pixels.data()), area.width() * 4);
                // The offset is relative to the area and may be negative: for the area at (13, 11)
                // it is (-3, -3), and blend_picture clips the rest. Blending comes before
                // conversion because the 5-6-5 layout has already dropped bits that the mix needs.
                blend_picture(expected.view(), laid.left - area.left, laid.top - area.top, over.view(), 0, 0,
                              area.width(), area.height());
                std::vector<std::uint8_t> wanted(out.size());
                converter.convert(expected.pixels.data(), static_cast<int>(expected.pixels.size()), wanted.data());
                ASSERT_EQ(out, wanted) << "scale " << scale << ", " << bytes << " bytes a pixel, area at "
                                       << area.left << "," << area.top;
            }
}

}  // namespace
}  // namespace kelmoth
