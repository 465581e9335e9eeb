#include "scene/pixel_mix.h"

#include <algorithm>

#if defined(__SSE2__)
#include <immintrin.h>
#endif

namespace kelmoth {

namespace {

void mix_rows_plain(const std::uint32_t* upper, const std::uint32_t* lower, std::uint32_t weight,
                    std::uint32_t* out, int count) {
    for (int i = 0; i < count; ++i) out[i] = mix(upper[i], lower[i], weight);
}

void mix_taps_plain(const std::uint32_t* row, const TapRow& taps, std::size_t from, std::uint32_t* out) {
    for (std::size_t i = from; i < taps.size(); ++i) out[i] = mix(row[taps[i].first], row[taps[i].second], taps[i].weight);
}

#if defined(__SSE2__)

// The arithmetic of mix() on 16-bit lanes, one channel a lane: a * keep +
// b * weight + 128 never passes 65,408, so the sums are exact and the shift
// by 8 is the definition's.
inline __m128i mix_lanes(__m128i a16, __m128i b16, __m128i weight) {
    const __m128i keep = _mm_sub_epi16(_mm_set1_epi16(256), weight);
    const __m128i sum = _mm_add_epi16(_mm_add_epi16(_mm_mullo_epi16(a16, keep), _mm_mullo_epi16(b16, weight)),
                                      _mm_set1_epi16(128));
    return _mm_srli_epi16(sum, 8);
}

// Four pixels of a and b mixed; the weights of pixels 0-1 and 2-3, each
// repeated over its pixel's four channels.
inline __m128i mix4(__m128i a, __m128i b, __m128i weights_low, __m128i weights_high) {
    const __m128i zero = _mm_setzero_si128();
    return _mm_packus_epi16(mix_lanes(_mm_unpacklo_epi8(a, zero), _mm_unpacklo_epi8(b, zero), weights_low),
                            mix_lanes(_mm_unpackhi_epi8(a, zero), _mm_unpackhi_epi8(b, zero), weights_high));
}

// The first and second pixels of four taps.
inline void gather4(const std::uint32_t* row, const Tap* t, __m128i& a, __m128i& b) {
    if (t[0].second == t[0].first + 1 && t[1].second == t[1].first + 1 && t[2].second == t[2].first + 1 &&
        t[3].second == t[3].first + 1) {
        // Each tap's two pixels side by side: one 8-byte load a tap.
        const auto pair = [&](int k) { return _mm_loadl_epi64(reinterpret_cast<const __m128i*>(row + t[k].first)); };
        const __m128 low = _mm_castsi128_ps(_mm_unpacklo_epi64(pair(0), pair(1)));
        const __m128 high = _mm_castsi128_ps(_mm_unpacklo_epi64(pair(2), pair(3)));
        a = _mm_castps_si128(_mm_shuffle_ps(low, high, _MM_SHUFFLE(2, 0, 2, 0)));
        b = _mm_castps_si128(_mm_shuffle_ps(low, high, _MM_SHUFFLE(3, 1, 3, 1)));
        return;
    }
    a = _mm_set_epi32(static_cast<int>(row[t[3].first]), static_cast<int>(row[t[2].first]),
                      static_cast<int>(row[t[1].first]), static_cast<int>(row[t[0].first]));
    b = _mm_set_epi32(static_cast<int>(row[t[3].second]), static_cast<int>(row[t[2].second]),
                      static_cast<int>(row[t[1].second]), static_cast<int>(row[t[0].second]));
}

void mix_rows_sse2(const std::uint32_t* upper, const std::uint32_t* lower, std::uint32_t weight, std::uint32_t* out,
                   int count) {
    const __m128i weights = _mm_set1_epi16(static_cast<short>(weight));
    int i = 0;
    for (; i + 4 <= count; i += 4) {
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(upper + i));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(lower + i));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), mix4(a, b, weights, weights));
    }
    mix_rows_plain(upper + i, lower + i, weight, out + i, count - i);
}

void mix_taps_sse2(const std::uint32_t* row, const TapRow& taps, std::uint32_t* out) {
    const auto* weights = reinterpret_cast<const __m128i*>(taps.channel_weights());
    std::size_t i = 0;
    for (; i + 4 <= taps.size(); i += 4) {
        __m128i a, b;
        gather4(row, &taps[i], a, b);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i),
                         mix4(a, b, _mm_loadu_si128(weights + i / 2), _mm_loadu_si128(weights + i / 2 + 1)));
    }
    mix_taps_plain(row, taps, i, out);
}

#if defined(__GNUC__) && defined(__x86_64__)
#define KELMOTH_AVX2 1

// The AVX2 steps work on channels less 128 (each byte's top bit flipped),
// which fit a signed byte: then keep * a + weight * b is one multiply-add of
// byte pairs, weights (1 to 255, as a TapRow makes them) times channels,
// into 16-bit lanes. The sum less 32,768 lies within -32,768..32,512, so it
// is exact; multiplying it by 128 with rounding gives (sum + 128) >> 8, the
// mix less 128, which packs back into a signed byte.
__attribute__((target("avx2"))) inline __m256i offset_mix(__m256i sides, __m256i weights) {
    return _mm256_mulhrs_epi16(_mm256_maddubs_epi16(weights, sides), _mm256_set1_epi16(128));
}

__attribute__((target("avx2"))) inline __m256i flipped(__m256i pixels) {
    return _mm256_xor_si256(pixels, _mm256_set1_epi8(static_cast<char>(0x80)));
}

__attribute__((target("avx2"))) void mix_rows_avx2(const std::uint32_t* upper, const std::uint32_t* lower,
                                                   std::uint32_t weight, std::uint32_t* out, int count) {
    // The ends are one row as it is; any other weight fits a byte.
    if (weight == 0 || weight == 256) {
        std::copy(weight ? lower : upper, (weight ? lower : upper) + std::max(count, 0), out);
        return;
    }
    const __m256i weights = _mm256_set1_epi16(static_cast<short>((256 - weight) | weight << 8));
    int i = 0;
    for (; i + 8 <= count; i += 8) {
        const __m256i a = flipped(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(upper + i)));
        const __m256i b = flipped(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(lower + i)));
        // Unpacking pairs each channel of a with b's; packing undoes its order.
        const __m256i mixed = _mm256_packs_epi16(offset_mix(_mm256_unpacklo_epi8(a, b), weights),
                                                 offset_mix(_mm256_unpackhi_epi8(a, b), weights));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + i), flipped(mixed));
    }
    mix_rows_plain(upper + i, lower + i, weight, out + i, count - i);
}

// The window of the k-th pair of a step, or its four pixels where it has none.
__attribute__((target("avx2"))) inline __m128i pair_window(const std::uint32_t* row, const TapRow& taps,
                                                          std::size_t step, std::size_t k) {
    const std::int32_t start = taps.step_starts(step)[k];
    if (start >= 0) return _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + start));
    const std::int32_t* at = taps.pair_pixels(step * TapRow::kStep / TapRow::kPair + k);
    return _mm_setr_epi32(static_cast<int>(row[at[0]]), static_cast<int>(row[at[1]]), static_cast<int>(row[at[2]]),
                          static_cast<int>(row[at[3]]));
}

__attribute__((target("avx2"))) inline __m256i halves(__m128i low, __m128i high) {
    return _mm256_inserti128_si256(_mm256_castsi128_si256(low), high, 1);
}

__attribute__((target("avx2"))) void mix_taps_avx2(const std::uint32_t* row, const TapRow& taps, std::uint32_t* out) {
    const std::size_t steps = taps.size() / TapRow::kStep;
    // Read once: the compiler cannot tell that `out` does not overlap them.
    const std::int32_t* starts = taps.step_starts(0);
    const auto* shuffles = reinterpret_cast<const __m256i*>(taps.step_shuffles(0));
    const auto* weights = reinterpret_cast<const __m256i*>(taps.step_weights(0));
    for (std::size_t step = 0; step < steps; ++step, starts += 4, shuffles += 2, weights += 2) {
        // Pairs 0 and 2 of the step, and 1 and 3.
        __m256i even, odd;
        if (taps.step_fits(step)) {
            const auto window = [&](int k) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + starts[k])); };
            even = halves(window(0), window(1));
            odd = halves(window(2), window(3));
        } else {
            even = halves(pair_window(row, taps, step, 0), pair_window(row, taps, step, 1));
            odd = halves(pair_window(row, taps, step, 2), pair_window(row, taps, step, 3));
        }
        even = flipped(_mm256_shuffle_epi8(even, _mm256_loadu_si256(shuffles)));
        odd = flipped(_mm256_shuffle_epi8(odd, _mm256_loadu_si256(shuffles + 1)));
        const __m256i mixed = _mm256_packs_epi16(offset_mix(even, _mm256_loadu_si256(weights)),
                                                 offset_mix(odd, _mm256_loadu_si256(weights + 1)));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + step * TapRow::kStep), flipped(mixed));
    }
    const std::size_t i = steps * TapRow::kStep;
    mix_taps_plain(row, taps, i, out);
}
#endif

#endif

MixKernels widest() {
#if defined(KELMOTH_AVX2)
    if (__builtin_cpu_supports("avx2")) return MixKernels::Avx2;
#endif
#if defined(__SSE2__)
    return MixKernels::Sse2;
#else
    return MixKernels::Plain;
#endif
}

MixKernels kernels = widest();

}  // namespace

void TapRow::resize(std::size_t count, int row_length) {
    row_length_ = row_length;
    taps_.resize(count);
    channel_weights_.resize(count * 4);
    const std::size_t steps = (count + kStep - 1) / kStep, pairs = steps * kPairsAStep;
    starts_.assign(pairs, -1);
    pixels_.assign(pairs * kWindow, 0);
    shuffles_.assign(pairs * kBytes, 0);
    byte_weights_.assign(pairs * kBytes, 0);
    step_fits_.assign(steps, 0);
}

void TapRow::set(std::size_t i, const Tap& tap) {
    taps_[i] = tap;
    for (std::size_t c = 0; c < 4; ++c) channel_weights_[4 * i + c] = static_cast<std::uint16_t>(tap.weight);
    place_pair(i / kPair);
}

namespace {

// The same mix with a weight that fits a byte: weight 0 is the first pixel,
// 256 the second, and a pixel mixed with itself is that pixel at any weight.
Tap within_a_byte(const Tap& tap) {
    if (tap.weight == 0) return {tap.first, tap.first, 128};
    if (tap.weight >= 256) return {tap.second, tap.second, 128};
    return tap;
}

}  // namespace

void TapRow::place_pair(std::size_t pair) {
    const std::size_t at = slot(pair), from = pair * kPair;
    const bool whole = from + kPair <= taps_.size();  // a lone last tap is left to the plain step
    Tap two[kPair] = {{0, 0, 128}, {0, 0, 128}};
    if (whole)
        for (std::size_t j = 0; j < kPair; ++j) two[j] = within_a_byte(taps_[from + j]);
    std::int32_t* pixels = &pixels_[at * kWindow];
    for (std::size_t j = 0; j < kPair; ++j) {
        pixels[2 * j] = two[j].first;
        pixels[2 * j + 1] = two[j].second;
    }
    const int start = *std::min_element(pixels, pixels + kWindow), end = *std::max_element(pixels, pixels + kWindow);
    const bool fits = whole && start >= 0 && end - start < static_cast<int>(kWindow) &&
                      start + static_cast<int>(kWindow) <= row_length_;
    starts_[at] = fits ? start : -1;
    std::uint8_t* shuffle = &shuffles_[at * kBytes];
    std::uint8_t* weights = &byte_weights_[at * kBytes];
    for (std::size_t j = 0; j < kPair; ++j)
        for (std::size_t side = 0; side < 2; ++side) {
            // Without a window the pair's own four pixels are its window.
            const int place = fits ? pixels[2 * j + side] - start : static_cast<int>(2 * j + side);
            const std::uint32_t weight = side ? two[j].weight : 256 - two[j].weight;
            for (std::size_t c = 0; c < 4; ++c) {
                shuffle[8 * j + 2 * c + side] = static_cast<std::uint8_t>(4 * place + static_cast<int>(c));
                weights[8 * j + 2 * c + side] = static_cast<std::uint8_t>(weight);
            }
        }
    const std::int32_t* step = &starts_[at / kPairsAStep * kPairsAStep];
    step_fits_[at / kPairsAStep] = std::all_of(step, step + kPairsAStep, [](std::int32_t s) { return s >= 0; });
}

MixKernels mix_kernels() { return kernels; }

bool use_mix_kernels(MixKernels wanted) {
    if (wanted > widest()) return false;
    kernels = wanted;
    return true;
}

void mix_rows(const std::uint32_t* upper, const std::uint32_t* lower, std::uint32_t weight, std::uint32_t* out,
              int count) {
    switch (kernels) {
#if defined(KELMOTH_AVX2)
        case MixKernels::Avx2: return mix_rows_avx2(upper, lower, weight, out, count);
#endif
#if defined(__SSE2__)
        case MixKernels::Sse2: return mix_rows_sse2(upper, lower, weight, out, count);
#endif
        default: return mix_rows_plain(upper, lower, weight, out, count);
    }
}

void mix_taps(const std::uint32_t* row, const TapRow& taps, std::uint32_t* out) {
    switch (kernels) {
#if defined(KELMOTH_AVX2)
        case MixKernels::Avx2: return mix_taps_avx2(row, taps, out);
#endif
#if defined(__SSE2__)
        case MixKernels::Sse2: return mix_taps_sse2(row, taps, out);
#endif
        default: return mix_taps_plain(row, taps, 0, out);
    }
}

}  // namespace kelmoth
