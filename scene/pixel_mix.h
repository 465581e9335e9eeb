// Mixing two 0xAARRGGBB pixels by a weight, the arithmetic of the smooth
// scaling: one pixel at a time (the definition), and whole rows at a time,
// four pixels a step with SSE2 or eight with AVX2 where the machine has
// them, or sixteen with AVX-512, giving the same bytes as the definition.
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
enum class MixKernels { Plain, Sse2, Avx2, Avx512 };
MixKernels mix_kernels();
bool use_mix_kernels(MixKernels wanted);

// out[i] = mix(upper[i], lower[i], weight) for `count` pixels.
void mix_rows(const std::uint32_t* upper, const std::uint32_t* lower, std::uint32_t weight, std::uint32_t* out,
              int count);

// The taps of a row of window pixels, each weight also kept once a channel
// for the SSE2 steps, and laid out for the wider steps, which mix each
// channel with one multiply-add of byte pairs: for each pixel they make, the
// bytes of its two source pixels side by side, channel by channel, and their
// weights side by side to match. The taps go in groups of sixteen; where a
// group's pixels lie within 32 neighbouring source pixels (as at any scale
// from one half up) an AVX-512 step reads that window and picks the bytes
// from it. An AVX2 step picks them two taps at a time from a window of four
// pixels.
class TapRow {
public:
    static constexpr std::size_t kGroup = 16, kWideWindow = 32, kPair = 2, kWindow = 4;

    // `count` taps into source rows of `row_length` pixels: no step reads past one.
    void resize(std::size_t count, int row_length);
    // A group is laid out once all its taps are set, and again whenever one
    // of them is set after that: taps may be set in any order, and again.
    void set(std::size_t i, const Tap& tap);
    std::size_t size() const { return taps_.size(); }
    const Tap& operator[](std::size_t i) const { return taps_[i]; }
    const std::uint16_t* channel_weights() const { return channel_weights_.data(); }

    // Where group g's window starts, or -1 if its pixels do not fit one.
    int group_start(std::size_t group) const { return group_starts_[group]; }
    // Group g's byte picks from its window, then its byte weights (a tap of
    // weight 0 or 256 counted as its one pixel mixed with itself, so each
    // weight fits a byte): 64 bytes for the pixels that pack into the low
    // half of each 128-bit lane (the group's pixels 0-1, 4-5, 8-9, 12-13),
    // then 64 for the high halves (2-3, 6-7, 10-11, 14-15).
    const std::uint8_t* group_picks(std::size_t group) const { return &picks_[group * kGroupBytes]; }
    const std::uint8_t* group_weights(std::size_t group) const { return &byte_weights_[group * kGroupBytes]; }

    // Where the window of pair p (taps 2p and 2p + 1) starts, or -1 if its
    // pixels do not fit one; its byte shuffle, laid out as its weights are
    // (in a pair without a window, its four pixels in tap order are its
    // window); its four pixels.
    int pair_start(std::size_t pair) const { return pair_starts_[pair]; }
    const std::uint8_t* pair_shuffle(std::size_t pair) const { return &pair_shuffles_[place(pair)]; }
    const std::uint8_t* pair_weights(std::size_t pair) const { return &byte_weights_[place(pair)]; }
    const std::int32_t* pair_pixels(std::size_t pair) const { return &pair_pixels_[pair * kWindow]; }
    // Whether all eight pairs of half a group have windows.
    bool pairs_fit(std::size_t half_group) const { return pairs_fit_[half_group] != 0; }

private:
    static constexpr std::size_t kGroupBytes = 2 * 64, kPairBytes = 16;

    // Where pair p's 16 bytes lie in its group's layout.
    static std::size_t place(std::size_t pair) {
        const std::size_t in_group = pair % (kGroup / kPair);
        return pair / (kGroup / kPair) * kGroupBytes + (in_group & 1) * 64 + (in_group >> 1) * kPairBytes;
    }
    void lay_out(std::size_t group);
    void place_pair(std::size_t pair);
    void place_group(std::size_t group);

    int row_length_ = 0;
    std::vector<Tap> taps_;
    std::vector<std::uint8_t> set_;
    std::vector<std::uint16_t> channel_weights_, unset_;
    std::vector<std::int32_t> group_starts_, pair_starts_, pair_pixels_;
    // Bytes on 64-byte boundaries, so a step's loads each read one cache line.
    struct alignas(64) Line {
        std::uint8_t bytes[64];
    };
    class Lines {
    public:
        void assign(std::size_t count) { lines_.assign(count / sizeof(Line), Line{}); }
        std::uint8_t& operator[](std::size_t i) { return lines_[i / sizeof(Line)].bytes[i % sizeof(Line)]; }
        const std::uint8_t& operator[](std::size_t i) const { return lines_[i / sizeof(Line)].bytes[i % sizeof(Line)]; }

    private:
        std::vector<Line> lines_;
    };
    Lines picks_, pair_shuffles_, byte_weights_;
    std::vector<std::uint8_t> pairs_fit_;
};

// out[i] = mix(row[taps[i].first], row[taps[i].second], taps[i].weight) for
// each of the taps.
void mix_taps(const std::uint32_t* row, const TapRow& taps, std::uint32_t* out);

// Both passes of a smaller picture: columns from..from + count - 1 of the
// rows mixed down by `weight` into `between` (room for count +
// TapRow::kWideWindow pixels, its contents the kernels' own), then mixed
// across by the taps (which count columns from the rows' first) into `out`:
// mix_rows, then mix_taps, in one.
void mix_rows_across(const std::uint32_t* upper, const std::uint32_t* lower, std::uint32_t weight, int from,
                     int count, const TapRow& taps, std::uint32_t* between, std::uint32_t* out);

}  // namespace kelmoth
