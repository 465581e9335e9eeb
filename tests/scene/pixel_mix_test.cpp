// The row-at-a-time mixing gives the same bytes as the one-pixel definition,
// for every weight, with rows of any length (the vector steps and the rest).
#include "scene/pixel_mix.h"

#include <gtest/gtest.h>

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

INSTANTIATE_TEST_SUITE_P(Kernels, PixelMix, ::testing::Values(MixKernels::Plain, MixKernels::Sse2, MixKernels::Avx2),
                         [](const auto& info) {
                             return std::string(info.param == MixKernels::Plain  ? "Plain"
                                                : info.param == MixKernels::Sse2 ? "Sse2"
                                                                                 : "Avx2");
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
        taps.resize(static_cast<std::size_t>(count));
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

}  // namespace
}  // namespace kelmoth
