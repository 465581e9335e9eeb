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

// Each channel less 128 (its top bit flipped): the form the AVX-512 steps
// keep a row in between mixing down and mixing across.
constexpr std::uint32_t kOffset = 0x80808080;

// From `row`'s pixels, or from their offset form (`flip` kOffset).
void mix_taps_plain(const std::uint32_t* row, const TapRow& taps, std::size_t from, std::uint32_t* out,
                    std::uint32_t flip = 0) {
    for (std::size_t i = from; i < taps.size(); ++i)
        out[i] = mix(row[taps[i].first] ^ flip, row[taps[i].second] ^ flip, taps[i].weight);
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

// The window of a pair, or its four pixels where it has none.
__attribute__((target("avx2"))) inline __m128i pair_window(const std::uint32_t* row, const TapRow& taps,
                                                          std::size_t pair) {
    const std::int32_t start = taps.pair_start(pair);
    if (start >= 0) return _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + start));
    const std::int32_t* at = taps.pair_pixels(pair);
    return _mm_setr_epi32(static_cast<int>(row[at[0]]), static_cast<int>(row[at[1]]), static_cast<int>(row[at[2]]),
                          static_cast<int>(row[at[3]]));
}

__attribute__((target("avx2"))) inline __m256i bytes(const std::uint8_t* at) {
    return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at));
}

__attribute__((target("avx2"))) inline __m256i halves(__m128i low, __m128i high) {
    return _mm256_inserti128_si256(_mm256_castsi128_si256(low), high, 1);
}

// Taps 8h to 8h + 7 mixed: pairs 4h and 4h + 2 in one vector, 4h + 1 and
// 4h + 3 in another, which pack back in order.
template <bool kFromOffset = false>
__attribute__((target("avx2"))) inline void mix_eight_taps(const std::uint32_t* row, const TapRow& taps,
                                                          std::size_t h, std::uint32_t* out) {
    const std::size_t pair = 4 * h;
    __m256i even, odd;
    if (taps.pairs_fit(h)) {
        const auto window = [&](std::size_t p) {
            return _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + taps.pair_start(p)));
        };
        even = halves(window(pair), window(pair + 2));
        odd = halves(window(pair + 1), window(pair + 3));
    } else {
        even = halves(pair_window(row, taps, pair), pair_window(row, taps, pair + 2));
        odd = halves(pair_window(row, taps, pair + 1), pair_window(row, taps, pair + 3));
    }
    even = _mm256_shuffle_epi8(even, bytes(taps.pair_shuffle(pair)));
    odd = _mm256_shuffle_epi8(odd, bytes(taps.pair_shuffle(pair + 1)));
    if constexpr (!kFromOffset) {
        even = flipped(even);
        odd = flipped(odd);
    }
    const __m256i mixed = _mm256_packs_epi16(offset_mix(even, bytes(taps.pair_weights(pair))),
                                             offset_mix(odd, bytes(taps.pair_weights(pair + 1))));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + 8 * h), flipped(mixed));
}

__attribute__((target("avx2"))) void mix_taps_avx2(const std::uint32_t* row, const TapRow& taps, std::uint32_t* out) {
    const std::size_t steps = taps.size() / 8;
    for (std::size_t h = 0; h < steps; ++h) mix_eight_taps(row, taps, h, out);
    mix_taps_plain(row, taps, steps * 8, out);
}

// Sixteen pixels a step, the AVX2 steps' arithmetic twice as wide; the taps'
// bytes picked across a whole 32-pixel window by one two-register permute.
// The Windows program does without them: they would take its file over the
// size it keeps to, and the AVX2 steps serve it.
#if !defined(_WIN32)
#define KELMOTH_AVX512 1
#define KELMOTH_TARGET_AVX512 __attribute__((target("avx2,avx512f,avx512bw,avx512vbmi")))

// The high bytes of the sums of offset_sums() in pixel order: those of the
// low halves of each lane (pixels 4L and 4L + 1 of lane L) and of the high
// halves (4L + 2 and 4L + 3), from two registers.
KELMOTH_TARGET_AVX512 inline __m512i high_bytes(__m512i low_halves, __m512i high_halves) {
    alignas(64) static const std::uint8_t order[64] = {
        1,  3,  5,  7,  9,  11, 13, 15, 65,  67,  69,  71,  73,  75,  77,  79,
        17, 19, 21, 23, 25, 27, 29, 31, 81,  83,  85,  87,  89,  91,  93,  95,
        33, 35, 37, 39, 41, 43, 45, 47, 97,  99,  101, 103, 105, 107, 109, 111,
        49, 51, 53, 55, 57, 59, 61, 63, 113, 115, 117, 119, 121, 123, 125, 127};
    return _mm512_permutex2var_epi8(low_halves, _mm512_load_si512(order), high_halves);
}

// keep * a + weight * b for channels less 128 (exact, as the AVX2 steps'),
// plus `half`: 128 makes the high bytes the mixes less 128 (their offset
// form), 32,896 makes them the mixes (the sum less 32,768 being plain again).
KELMOTH_TARGET_AVX512 inline __m512i rounded_sums(__m512i sides, __m512i weights, __m512i half) {
    return _mm512_add_epi16(_mm512_maddubs_epi16(weights, sides), half);
}

KELMOTH_TARGET_AVX512 inline __m512i half_for(bool offset) {
    return _mm512_set1_epi16(static_cast<short>(offset ? 128 : 0x8080));
}

KELMOTH_TARGET_AVX512 inline __m512i flipped(__m512i pixels) {
    return _mm512_xor_si512(pixels, _mm512_set1_epi8(static_cast<char>(0x80)));
}

// Into `out` as pixels, or in their offset form.
template <bool kToOffset>
KELMOTH_TARGET_AVX512 void mix_rows_avx512(const std::uint32_t* upper, const std::uint32_t* lower,
                                           std::uint32_t weight, std::uint32_t* out, int count) {
    int i = 0;
    if (weight != 0 && weight != 256) {
        const __m512i weights = _mm512_set1_epi16(static_cast<short>((256 - weight) | weight << 8));
        const __m512i half = half_for(kToOffset);
        for (; i + 16 <= count; i += 16) {
            const __m512i a = flipped(_mm512_loadu_si512(upper + i)), b = flipped(_mm512_loadu_si512(lower + i));
            // Unpacking pairs each channel of a with b's, as the taps' picks do.
            _mm512_storeu_si512(out + i, high_bytes(rounded_sums(_mm512_unpacklo_epi8(a, b), weights, half),
                                                    rounded_sums(_mm512_unpackhi_epi8(a, b), weights, half)));
        }
    }
    if constexpr (kToOffset) {
        for (; i < count; ++i) out[i] = mix(upper[i], lower[i], weight) ^ kOffset;
    } else {
        mix_rows_avx2(upper + i, lower + i, weight, out + i, count - i);
    }
}

// From `row`'s pixels, or from their offset form.
template <bool kFromOffset>
KELMOTH_TARGET_AVX512 void mix_taps_avx512(const std::uint32_t* row, const TapRow& taps, std::uint32_t* out) {
    const std::size_t groups = taps.size() / TapRow::kGroup;
    for (std::size_t g = 0; g < groups; ++g) {
        const int start = taps.group_start(g);
        if (start < 0) {  // too far apart for one window: as the AVX2 steps do
            mix_eight_taps<kFromOffset>(row, taps, 2 * g, out);
            mix_eight_taps<kFromOffset>(row, taps, 2 * g + 1, out);
            continue;
        }
        const __m512i low = _mm512_loadu_si512(row + start), high = _mm512_loadu_si512(row + start + 16);
        const std::uint8_t* picks = taps.group_picks(g);
        const std::uint8_t* weights = taps.group_weights(g);
        // The pixels that pack into the low half of each lane, then the high.
        __m512i even = _mm512_permutex2var_epi8(low, _mm512_load_si512(picks), high);
        __m512i odd = _mm512_permutex2var_epi8(low, _mm512_load_si512(picks + 64), high);
        if constexpr (!kFromOffset) {
            even = flipped(even);
            odd = flipped(odd);
        }
        _mm512_storeu_si512(out + g * TapRow::kGroup,
                            high_bytes(rounded_sums(even, _mm512_load_si512(weights), half_for(false)),
                                       rounded_sums(odd, _mm512_load_si512(weights + 64), half_for(false))));
    }
    for (std::size_t h = 2 * groups; h < taps.size() / 8; ++h) mix_eight_taps<kFromOffset>(row, taps, h, out);
    mix_taps_plain(row, taps, taps.size() / 8 * 8, out, kFromOffset ? kOffset : 0);
}
#endif  // !_WIN32
#endif

#endif

MixKernels widest() {
#if defined(KELMOTH_AVX512)
    if (__builtin_cpu_supports("avx512bw") && __builtin_cpu_supports("avx512vbmi")) return MixKernels::Avx512;
#endif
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
    set_.assign(count, 0);
    channel_weights_.resize(count * 4);
    const std::size_t groups = (count + kGroup - 1) / kGroup, pairs = groups * kGroup / kPair;
    unset_.resize(groups);
    for (std::size_t g = 0; g < groups; ++g) unset_[g] = static_cast<std::uint16_t>(std::min(kGroup, count - g * kGroup));
    group_starts_.assign(groups, -1);
    pair_starts_.assign(pairs, -1);
    pair_pixels_.assign(pairs * kWindow, 0);
    picks_.assign(groups * kGroupBytes);
    pair_shuffles_.assign(groups * kGroupBytes);
    byte_weights_.assign(groups * kGroupBytes);
    pairs_fit_.assign(groups * 2, 0);
}

void TapRow::set(std::size_t i, const Tap& tap) {
    taps_[i] = tap;
    for (std::size_t c = 0; c < 4; ++c) channel_weights_[4 * i + c] = static_cast<std::uint16_t>(tap.weight);
    const std::size_t group = i / kGroup;
    if (!set_[i]) {
        set_[i] = 1;
        --unset_[group];
    }
    if (unset_[group] == 0) lay_out(group);
}

namespace {

// The same mix with a weight that fits a byte: weight 0 is the first pixel,
// 256 the second, and a pixel mixed with itself is that pixel at any weight.
Tap within_a_byte(const Tap& tap) {
    if (tap.weight == 0) return {tap.first, tap.first, 128};
    if (tap.weight >= 256) return {tap.second, tap.second, 128};
    return tap;
}

// Whether pixels first..last (`length` from `start`) lie inside a row.
bool window_fits(int start, int end, int length, int row_length) {
    return start >= 0 && end - start < length && start + length <= row_length;
}

}  // namespace

void TapRow::lay_out(std::size_t group) {
    const std::size_t from = group * kGroup, to = std::min(from + kGroup, taps_.size());
    // Each tap's byte weights, where its pair's layout puts them.
    for (std::size_t i = from; i < to; ++i) {
        const Tap tap = within_a_byte(taps_[i]);
        std::uint8_t* weights = &byte_weights_[place(i / kPair) + 8 * (i % kPair)];
        for (std::size_t c = 0; c < 4; ++c) {
            weights[2 * c] = static_cast<std::uint8_t>(256 - tap.weight);
            weights[2 * c + 1] = static_cast<std::uint8_t>(tap.weight);
        }
    }
    for (std::size_t pair = from / kPair; pair < (to + 1) / kPair; ++pair) place_pair(pair);
    place_group(group);
}

void TapRow::place_pair(std::size_t pair) {
    const std::size_t from = pair * kPair;
    const bool whole = from + kPair <= taps_.size();  // a lone last tap is left to the plain step
    std::int32_t* pixels = &pair_pixels_[pair * kWindow];
    for (std::size_t j = 0; j < kPair; ++j) {
        const Tap tap = whole ? within_a_byte(taps_[from + j]) : Tap{0, 0, 128};
        pixels[2 * j] = tap.first;
        pixels[2 * j + 1] = tap.second;
    }
    const int start = *std::min_element(pixels, pixels + kWindow), end = *std::max_element(pixels, pixels + kWindow);
    const bool fits = whole && window_fits(start, end, static_cast<int>(kWindow), row_length_);
    pair_starts_[pair] = fits ? start : -1;
    std::uint8_t* shuffle = &pair_shuffles_[place(pair)];
    for (std::size_t k = 0; k < kWindow; ++k) {
        // Without a window the pair's own four pixels are its window.
        const int at = fits ? pixels[k] - start : static_cast<int>(k);
        for (std::size_t c = 0; c < 4; ++c)
            shuffle[8 * (k / 2) + 2 * c + k % 2] = static_cast<std::uint8_t>(4 * at + static_cast<int>(c));
    }
    const std::size_t half = pair / (kGroup / kPair / 2);
    const std::int32_t* starts = &pair_starts_[half * kGroup / kPair / 2];
    pairs_fit_[half] = std::all_of(starts, starts + kGroup / kPair / 2, [](std::int32_t s) { return s >= 0; });
}

void TapRow::place_group(std::size_t group) {
    const std::size_t from = group * kGroup;
    const bool whole = from + kGroup <= taps_.size();
    const std::int32_t* pixels = &pair_pixels_[from / kPair * kWindow];
    const std::size_t count = kGroup / kPair * kWindow;
    const int start = *std::min_element(pixels, pixels + count), end = *std::max_element(pixels, pixels + count);
    const bool fits = whole && window_fits(start, end, static_cast<int>(kWideWindow), row_length_);
    group_starts_[group] = fits ? start : -1;
    if (!fits) return;
    for (std::size_t pair = from / kPair; pair < from / kPair + kGroup / kPair; ++pair)
        for (std::size_t k = 0; k < kWindow; ++k)
            for (std::size_t c = 0; c < 4; ++c)
                picks_[place(pair) + 8 * (k / 2) + 2 * c + k % 2] =
                    static_cast<std::uint8_t>(4 * (pair_pixels_[pair * kWindow + k] - start) + static_cast<int>(c));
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
#if defined(KELMOTH_AVX512)
        case MixKernels::Avx512: return mix_rows_avx512<false>(upper, lower, weight, out, count);
#endif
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
#if defined(KELMOTH_AVX512)
        case MixKernels::Avx512: return mix_taps_avx512<false>(row, taps, out);
#endif
#if defined(KELMOTH_AVX2)
        case MixKernels::Avx2: return mix_taps_avx2(row, taps, out);
#endif
#if defined(__SSE2__)
        case MixKernels::Sse2: return mix_taps_sse2(row, taps, out);
#endif
        default: return mix_taps_plain(row, taps, 0, out);
    }
}

void mix_rows_across(const std::uint32_t* upper, const std::uint32_t* lower, std::uint32_t weight, int from,
                     int count, const TapRow& taps, std::uint32_t* between, std::uint32_t* out) {
#if defined(KELMOTH_AVX512)
    if (kernels == MixKernels::Avx512) {  // the row between kept in the offset form, flipped neither way
        mix_rows_avx512<true>(upper + from, lower + from, weight, between, count);
        return mix_taps_avx512<true>(between - from, taps, out);
    }
#endif
    mix_rows(upper + from, lower + from, weight, between, count);
    mix_taps(between - from, taps, out);
}

}  // namespace kelmoth
