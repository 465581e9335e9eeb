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

// Eight pixels a step: the same lanes, twice as wide. Unpacking and packing
// work within each 128-bit half, so each half holds four pixels as mix4's do.
__attribute__((target("avx2"))) inline __m256i mix_lanes8(__m256i a16, __m256i b16, __m256i weight) {
    const __m256i keep = _mm256_sub_epi16(_mm256_set1_epi16(256), weight);
    const __m256i sum = _mm256_add_epi16(
        _mm256_add_epi16(_mm256_mullo_epi16(a16, keep), _mm256_mullo_epi16(b16, weight)), _mm256_set1_epi16(128));
    return _mm256_srli_epi16(sum, 8);
}

__attribute__((target("avx2"))) inline __m256i mix8(__m256i a, __m256i b, __m256i weights_low, __m256i weights_high) {
    const __m256i zero = _mm256_setzero_si256();
    return _mm256_packus_epi16(
        mix_lanes8(_mm256_unpacklo_epi8(a, zero), _mm256_unpacklo_epi8(b, zero), weights_low),
        mix_lanes8(_mm256_unpackhi_epi8(a, zero), _mm256_unpackhi_epi8(b, zero), weights_high));
}

__attribute__((target("avx2"))) void mix_rows_avx2(const std::uint32_t* upper, const std::uint32_t* lower,
                                                   std::uint32_t weight, std::uint32_t* out, int count) {
    const __m256i weights = _mm256_set1_epi16(static_cast<short>(weight));
    int i = 0;
    for (; i + 8 <= count; i += 8) {
        const __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(upper + i));
        const __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(lower + i));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + i), mix8(a, b, weights, weights));
    }
    mix_rows_plain(upper + i, lower + i, weight, out + i, count - i);
}

// The first and second pixels of the eight taps from `i`: two groups of
// four, each from one read of its window where it has one.
__attribute__((target("avx2"))) inline void gather8(const std::uint32_t* row, const TapRow& taps, std::size_t i,
                                                    __m256i& a, __m256i& b) {
    const std::size_t group = i / TapRow::kGroup;
    const int low_start = taps.window_start(group), high_start = taps.window_start(group + 1);
    if (low_start >= 0 && high_start >= 0) {
        const __m256i low = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(row + low_start));
        const __m256i high = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(row + high_start));
        const auto* low_places = reinterpret_cast<const __m256i*>(taps.window_places(group));
        const auto* high_places = reinterpret_cast<const __m256i*>(taps.window_places(group + 1));
        // The low group's pixels in lanes 0-3, the high group's in lanes 4-7.
        a = _mm256_blend_epi32(_mm256_permutevar8x32_epi32(low, _mm256_loadu_si256(low_places)),
                               _mm256_permutevar8x32_epi32(high, _mm256_loadu_si256(high_places)), 0xF0);
        b = _mm256_blend_epi32(_mm256_permutevar8x32_epi32(low, _mm256_loadu_si256(low_places + 1)),
                               _mm256_permutevar8x32_epi32(high, _mm256_loadu_si256(high_places + 1)), 0xF0);
        return;
    }
    __m128i a0, b0, a1, b1;
    gather4(row, &taps[i], a0, b0);
    gather4(row, &taps[i + 4], a1, b1);
    a = _mm256_set_m128i(a1, a0);
    b = _mm256_set_m128i(b1, b0);
}

__attribute__((target("avx2"))) void mix_taps_avx2(const std::uint32_t* row, const TapRow& taps, std::uint32_t* out) {
    const auto* weights = reinterpret_cast<const __m256i*>(taps.channel_weights());
    std::size_t i = 0;
    for (; i + 8 <= taps.size(); i += 8) {
        __m256i a, b;
        gather8(row, taps, i, a, b);
        // Weights of pixels 0-3 and 4-7; each half of a step takes its own.
        const __m256i first = _mm256_loadu_si256(weights + i / 4), second = _mm256_loadu_si256(weights + i / 4 + 1);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + i),
                            mix8(a, b, _mm256_permute2x128_si256(first, second, 0x20),
                                 _mm256_permute2x128_si256(first, second, 0x31)));
    }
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

void TapRow::place_group(std::size_t group) {
    const std::size_t from = group * kGroup, to = std::min(from + kGroup, taps_.size());
    int start = taps_[from].first, end = start;
    for (std::size_t i = from; i < to; ++i) {
        start = std::min({start, taps_[i].first, taps_[i].second});
        end = std::max({end, taps_[i].first, taps_[i].second});
    }
    const bool fits = to - from == kGroup && start >= 0 && end - start < static_cast<int>(kWindow) &&
                      start + static_cast<int>(kWindow) <= row_length_;
    window_starts_[group] = fits ? start : -1;
    std::int32_t* places = &window_places_[group * 2 * kWindow];
    for (std::size_t i = from; i < to; ++i)
        for (std::size_t half = 0; half < 2; ++half) {
            places[i - from + half * kGroup] = taps_[i].first - start;
            places[kWindow + i - from + half * kGroup] = taps_[i].second - start;
        }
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
