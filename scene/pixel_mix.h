// Mixing two 0xAARRGGBB pixels by a weight, the arithmetic of the smooth
// scaling: one pixel at a time (the definition), and whole rows at a time,
// four pixels a step with SSE2 or eight with AVX2 where the machine has
// them, giving the same bytes as the definition.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace kelmoth {

// a and b mixed, rounded: `weight` 0 gives a, 256 gives b; each channel
// (a * (256 - weight) + b * weight + 128) / 256, rounded down. Two channels
// at a time in one 32-bit product.
inline std::uint32_t mix(std::uint32_t a, std::uint32_t b, std::uint32_t weight) {
    constexpr std::uint32_t kHalf = 0x00800080;
    const std::uint32_t keep = 256 - weight;
    const std::uint32_t rb = (((a & 0xFF00FF) * keep + (b & 0xFF00FF) * weight + kHalf) >> 8) & 0xFF00FF;
    const std::uint32_t ag = (((a >> 8) & 0xFF00FF) * keep + ((b >> 8) & 0xFF00FF) * weight + kHalf) & 0xFF00FF00;
    return rb | ag;
}

// For smooth scaling: the two source pixels either side of where a window
// pixel's centre falls, and the weight of the second.
struct Tap {
    int first, second;
    std::uint32_t weight;
};

// The row functions' kernels: the widest the machine has unless a test asks
// for a narrower one (false if the machine has not the one asked for).
enum class MixKernels { Plain, Sse2, Avx2 };
MixKernels mix_kernels();
bool use_mix_kernels(MixKernels wanted);

// out[i] = mix(upper[i], lower[i], weight) for `count` pixels.
void mix_rows(const std::uint32_t* upper, const std::uint32_t* lower, std::uint32_t weight, std::uint32_t* out,
              int count);

// The taps of a row of window pixels, each weight also kept once a channel
// for the vector steps; and for each group of four taps whose pixels lie
// within eight neighbouring source pixels (as at any scale above one half),
// where that window starts and where in it each tap's pixels are, so a step
// reads the window once instead of each pixel.
class TapRow {
public:
    static constexpr std::size_t kGroup = 4, kWindow = 8;

    // `count` taps into source rows of `row_length` pixels: no step reads past one.
    void resize(std::size_t count, int row_length) {
        row_length_ = row_length;
        taps_.resize(count);
        channel_weights_.resize(count * 4);
        window_starts_.resize((count + kGroup - 1) / kGroup);
        window_places_.resize(window_starts_.size() * 2 * kWindow);
    }
    void set(std::size_t i, const Tap& tap) {
        taps_[i] = tap;
        for (std::size_t c = 0; c < 4; ++c) channel_weights_[4 * i + c] = static_cast<std::uint16_t>(tap.weight);
        place_group(i / kGroup);
    }
    std::size_t size() const { return taps_.size(); }
    const Tap& operator[](std::size_t i) const { return taps_[i]; }
    const std::uint16_t* channel_weights() const { return channel_weights_.data(); }
    // Where group g's window starts in the source row, or -1 if its taps
    // do not fit one.
    int window_start(std::size_t group) const { return window_starts_[group]; }
    // Group g's places in its window: the first pixels of its four taps,
    // then the second pixels, each list twice over (for either half of a
    // vector).
    const std::int32_t* window_places(std::size_t group) const { return &window_places_[group * 2 * kWindow]; }

private:
    void place_group(std::size_t group);

    int row_length_ = 0;
    std::vector<Tap> taps_;
    std::vector<std::uint16_t> channel_weights_;
    std::vector<int> window_starts_;
    std::vector<std::int32_t> window_places_;
};

// out[i] = mix(row[taps[i].first], row[taps[i].second], taps[i].weight) for
// each of the taps.
void mix_taps(const std::uint32_t* row, const TapRow& taps, std::uint32_t* out);

}  // namespace kelmoth
