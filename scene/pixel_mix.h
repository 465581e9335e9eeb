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
// for the SSE2 steps; and, for the AVX2 steps, each pair of neighbouring taps
// as a byte shuffle: where the four pixels the pair mixes lie within a window
// of four neighbouring source pixels (as at any scale from one half up),
// where that window starts, and for each channel of the pair's two window
// pixels the bytes of its two source pixels side by side, with their weights
// side by side to match. A step reads four windows (eight taps) instead of
// each pixel, and mixes each channel with one multiply-add.
class TapRow {
public:
    static constexpr std::size_t kPair = 2, kWindow = 4, kStep = 8;

    // `count` taps into source rows of `row_length` pixels: no step reads past one.
    void resize(std::size_t count, int row_length);
    // Places the tap's pair again: taps may be set in any order, and again.
    void set(std::size_t i, const Tap& tap);
    std::size_t size() const { return taps_.size(); }
    const Tap& operator[](std::size_t i) const { return taps_[i]; }
    const std::uint16_t* channel_weights() const { return channel_weights_.data(); }
    // Where pair p's window starts in the source row, or -1 if its taps do
    // not fit one.
    int window_start(std::size_t pair) const { return starts_[slot(pair)]; }
    // Pair p's byte shuffle: for each channel of its two window pixels, the
    // byte of the first source pixel in its window, then the second's. (In
    // a pair without a window, the window is its four pixels in tap order.)
    const std::uint8_t* shuffle(std::size_t pair) const { return &shuffles_[slot(pair) * kBytes]; }

    // Eight taps' pairs as the AVX2 step reads them: pairs 0 and 2 of the
    // step, then 1 and 3 (the two halves of two vectors, which then pack
    // back in order). Their window starts, their shuffles and their byte
    // weights (each channel's: the first pixel's, then the second's; a tap
    // of weight 0 or 256 counted as its one pixel mixed with itself, so each
    // weight fits a byte), and their four pixels.
    bool step_fits(std::size_t step) const { return step_fits_[step] != 0; }
    const std::int32_t* step_starts(std::size_t step) const { return starts_.data() + step * kPairsAStep; }
    const std::uint8_t* step_shuffles(std::size_t step) const { return shuffles_.data() + step * kPairsAStep * kBytes; }
    const std::uint8_t* step_weights(std::size_t step) const { return byte_weights_.data() + step * kPairsAStep * kBytes; }
    const std::int32_t* pair_pixels(std::size_t slot) const { return &pixels_[slot * kWindow]; }

private:
    static constexpr std::size_t kPairsAStep = kStep / kPair, kBytes = 16;

    // Where pair p lies in the steps' order: the middle two of each four swapped.
    static std::size_t slot(std::size_t pair) {
        return (pair & ~std::size_t{3}) | ((pair & 1) << 1) | ((pair >> 1) & 1);
    }
    void place_pair(std::size_t pair);

    int row_length_ = 0;
    std::vector<Tap> taps_;
    std::vector<std::uint16_t> channel_weights_;
    std::vector<std::int32_t> starts_, pixels_;
    std::vector<std::uint8_t> shuffles_, byte_weights_, step_fits_;
};

// out[i] = mix(row[taps[i].first], row[taps[i].second], taps[i].weight) for
// each of the taps.
void mix_taps(const std::uint32_t* row, const TapRow& taps, std::uint32_t* out);

}  // namespace kelmoth
