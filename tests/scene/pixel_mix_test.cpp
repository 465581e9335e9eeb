// The row-at-a-time mixing gives the same bytes as the one-pixel definition,
// for every weight, with rows of any length (the vector steps and the rest).
#include "scene/pixel_mix.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

namespace kelmoth {
namespace {

std::vector<std::uint32_t> random_pixels(std::mt19937& random, std::size_t count) {
    std::vector<std::uint32_t> pixels(count);
    for (std::uint32_t& pixel : pixels) pixel = static_cast<std::uint32_t>(random());
    pixels[0] = 0xFFFFFFFF;  // the extremes, where a sum could overflow
    pixels[1] = 0x00000000;
    return pixels;
}

// Each kernel the machine has, in turn; the widest again after.
class PixelMix : public ::testing::TestWithParam<MixKernels> {
protected:
    void SetUp() override {
        widest_ = mix_kernels();
        if (!use_mix_kernels(GetParam())) GTEST_SKIP() << "this machine has not that kernel";
    }
    void TearDown() override { use_mix_kernels(widest_); }

private:
    MixKernels widest_ = MixKernels::Plain;
};

INSTANTIATE_TEST_SUITE_P(Kernels, PixelMix,
                         ::testing::Values(MixKernels::Plain, MixKernels::Sse2, MixKernels::Avx2, MixKernels::Avx512),
                         [](const auto& info) {
                             return std::string(info.param == MixKernels::Plain  ? "Plain"
                                                : info.param == MixKernels::Sse2 ? "Sse2"
                                                : info.param == MixKernels::Avx2 ? "Avx2"
                                                                                 : "Avx512");
                         });

TEST_P(PixelMix, RowsMixedTogetherAreThePixelsMixedOneByOne) {
    std::mt19937 random(7);
    for (const int count : {0, 1, 3, 4, 5, 37, 803}) {
        const auto upper = random_pixels(random, static_cast<std::size_t>(count) + 2);
        const auto lower = random_pixels(random, static_cast<std::size_t>(count) + 2);
        std::vector<std::uint32_t> out(static_cast<std::size_t>(count) + 2);
        for (std::uint32_t weight = 0; weight <= 256; ++weight) {
            mix_rows(upper.data(), lower.data(), weight, out.data(), count);
            for (int i = 0; i < count; ++i)
                ASSERT_EQ(out[i], mix(upper[i], lower[i], weight)) << "count " << count << " weight " << weight << " at " << i;
        }
    }
}

TEST_P(PixelMix, TapsMixedTogetherAreThePixelsMixedOneByOne) {
    std::mt19937 random(11);
    const auto row = random_pixels(random, 1000);
    for (const int count : {1, 4, 7, 9, 17, 640}) {
        TapRow taps;
        taps.resize(static_cast<std::size_t>(count), static_cast<int>(row.size()));
        for (std::size_t i = 0; i < taps.size(); ++i) {
            const int first = static_cast<int>(random() % 999);
            taps.set(i, {first, first + 1, static_cast<std::uint32_t>(random() % 257)});
        }
        taps.set(0, {0, 1, 256});  // full weight on the extremes
        std::vector<std::uint32_t> out(static_cast<std::size_t>(count));
        mix_taps(row.data(), taps, out.data());
        for (int i = 0; i < count; ++i)
            ASSERT_EQ(out[i], mix(row[taps[i].first], row[taps[i].second], taps[i].weight)) << "at " << i;
    }
}

// Taps as a scale makes them for window columns skip..skip + count - 1 of a
// row of `length` (random weights), set last to first: each group is
// complete only at its first tap.
TapRow taps_of_a_scale(double scale, int length, int skip, int count, std::mt19937& random) {
    TapRow taps;
    taps.resize(static_cast<std::size_t>(count), length);
    for (int i = count - 1; i >= 0; --i) {
        const double at = std::max(0.0, (skip + i + 0.5) / scale - 0.5);
        const int first = std::min(static_cast<int>(at), length - 1);
        taps.set(static_cast<std::size_t>(i),
                 {first, std::min(first + 1, length - 1), static_cast<std::uint32_t>(random() % 257)});
    }
    return taps;
}

const double kScales[] = {0.4, 0.5, 0.51, 0.8, 0.9, 1.5, 2.5};

// Taps as a scale makes them, each group within a few neighbouring pixels,
// to the very end of a row that has nothing after it.
TEST_P(PixelMix, TapsOfAScaleMixedTogetherAreThePixelsMixedOneByOne) {
    std::mt19937 random(13);
    for (const double scale : kScales) {
        const int length = 803;
        const auto row = random_pixels(random, static_cast<std::size_t>(length));
        const int count = static_cast<int>(length * scale);
        const TapRow taps = taps_of_a_scale(scale, length, 0, count, random);
        std::vector<std::uint32_t> out(static_cast<std::size_t>(count));
        mix_taps(row.data(), taps, out.data());
        for (int i = 0; i < count; ++i)
            ASSERT_EQ(out[i], mix(row[taps[i].first], row[taps[i].second], taps[i].weight))
                << "scale " << scale << " at " << i;
    }
}

// Both passes in one, over the whole row and over a part that starts and
// ends inside it, at the ends of the weights between the rows and within.
TEST_P(PixelMix, RowsMixedDownAndAcrossAreTheRowsMixedThenTheTaps) {
    std::mt19937 random(17);
    const int length = 803;
    const auto upper = random_pixels(random, static_cast<std::size_t>(length));
    const auto lower = random_pixels(random, static_cast<std::size_t>(length));
    for (const double scale : kScales)
        for (const int skip : {0, 37}) {
            const int count = static_cast<int>(length * scale) - 2 * skip;
            const TapRow taps = taps_of_a_scale(scale, length, skip, count, random);
            const int from = taps[0].first, columns = taps[taps.size() - 1].second - from + 1;
            std::vector<std::uint32_t> between(static_cast<std::size_t>(columns) + TapRow::kWideWindow);
            std::vector<std::uint32_t> out(static_cast<std::size_t>(count));
            for (const std::uint32_t weight : {0u, 1u, 77u, 255u, 256u}) {
                mix_rows_across(upper.data(), lower.data(), weight, from, columns, taps, between.data(), out.data());
                const auto down = [&](int x) { return mix(upper[x], lower[x], weight); };
                for (int i = 0; i < count; ++i)
                    ASSERT_EQ(out[i], mix(down(taps[i].first), down(taps[i].second), taps[i].weight))
                        << "scale " << scale << " from " << skip << " weight " << weight << " at " << i;
            }
        }
}

// A pair's window holds its taps' pixels; weight 0 takes the first pixel
// alone and 256 the second, so such a tap needs only that one.
TEST(TapRow, APairHasAWindowOnlyWhereItsPixelsFitOneInsideTheRow) {
    TapRow taps;
    taps.resize(8, 20);
    const Tap set[] = {{0, 1, 9},    {1, 2, 9},     // pixels 0 to 2
                       {5, 6, 9},    {9, 10, 9},    // 5 to 10: more than a window
                       {17, 18, 9},  {18, 19, 9},   // a window from 17 would reach past the row's 20 pixels
                       {10, 11, 256}, {14, 15, 0}};  // 11 and 14 alone
    for (std::size_t i = 0; i < 8; ++i) taps.set(i, set[i]);
    EXPECT_EQ(taps.pair_start(0), 0);
    EXPECT_EQ(taps.pair_start(1), -1);
    EXPECT_EQ(taps.pair_start(2), -1);
    EXPECT_EQ(taps.pair_start(3), 11);
    // Each channel's byte from the first pixel, then from the second.
    EXPECT_EQ(std::vector<std::uint8_t>(taps.pair_shuffle(0), taps.pair_shuffle(0) + 16),
              (std::vector<std::uint8_t>{0, 4, 1, 5, 2, 6, 3, 7, 4, 8, 5, 9, 6, 10, 7, 11}));
    EXPECT_EQ(std::vector<std::uint8_t>(taps.pair_shuffle(3), taps.pair_shuffle(3) + 16),
              (std::vector<std::uint8_t>{0, 0, 1, 1, 2, 2, 3, 3, 12, 12, 13, 13, 14, 14, 15, 15}));
}

// A group's window holds its sixteen taps' pixels, all 32 of it inside the row.
TEST(TapRow, AGroupHasAWindowOnlyWhereItsPixelsFitOneInsideTheRow) {
    TapRow taps;
    taps.resize(48, 70);
    for (int i = 0; i < 16; ++i) taps.set(i, {2 * i, 2 * i + 1, 9});              // pixels 0 to 31
    for (int i = 16; i < 32; ++i) taps.set(i, {3 * i - 28, 3 * i - 27, 9});       // 20 to 66: more than a window
    for (int i = 32; i < 48; ++i) taps.set(i, {i + 8, i + 9, 9});                 // a window from 40 passes 70
    EXPECT_EQ(taps.group_start(0), 0);
    EXPECT_EQ(taps.group_start(1), -1);
    EXPECT_EQ(taps.group_start(2), -1);
    // Tap 0 (pixels 0 and 1) packs into the low half of lane 0; tap 2
    // (pixels 4 and 5) into its high half.
    EXPECT_EQ(std::vector<std::uint8_t>(taps.group_picks(0), taps.group_picks(0) + 8),
              (std::vector<std::uint8_t>{0, 4, 1, 5, 2, 6, 3, 7}));
    EXPECT_EQ(std::vector<std::uint8_t>(taps.group_picks(0) + 64, taps.group_picks(0) + 72),
              (std::vector<std::uint8_t>{16, 20, 17, 21, 18, 22, 19, 23}));
}

}  // namespace
}  // namespace kelmoth
