/*
 * Synthesises two stereo clips sample by sample in double precision and packs each as an ADPCM
 * wave file. Seeded generators feed filters and envelopes, and the resulting channel pair is then
 * scaled to a peak, rounded to 16 bits and handed to the encoder together with a few seeded
 * trailing bytes. Filters and generators carry state from call to call, so the number and order of
 * calls per sample are part of the output: an added or dropped draw changes all later samples from
 * that source.
 */
#include "tools/assetgen/sounds.h"

#include "tools/assetgen/rng.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace kelmoth::assetgen {
namespace {

constexpr double kRate = kWaveSampleRate;
// As a sample value the peak is lround(0.6607 * 32767) = 21649.
constexpr double kStartPeak = 0.6607;  // -3.6 dB below full scale

// A second-order section (RBJ cookbook), direct form I.
class Biquad {
public:
    static Biquad low_pass(double hz, double q) { return make(hz, q, false); }
    static Biquad high_pass(double hz, double q) { return make(hz, q, true); }
    static Biquad band_pass(double hz, double q) {
        Biquad f(0, 0, 0, 0, 0);
        f.retune_band_pass(hz, q);
        return f;
    }
    // New centre frequency, same state: a sweep without clicks.
    void retune_band_pass(double hz, double q) {
        // Only the coefficients change here; the delayed samples x1_ to y2_ stay. The gain at the
        // centre frequency is 1 whatever q is, so q sets the width of the band and not its peak
        // level.
        const double w = 2.0 * std::numbers::pi * hz / kRate;
        const double alpha = std::sin(w) / (2.0 * q);
        const double a0 = 1.0 + alpha;
        b0_ = alpha / a0;
        b1_ = 0.0;
        b2_ = -alpha / a0;
        a1_ = -2.0 * std::cos(w) / a0;
        a2_ = (1.0 - alpha) / a0;
    }

    double operator()(double x) {
        const double y = b0_ * x + b1_ * x1_ + b2_ * x2_ - a1_ * y1_ - a2_ * y2_;
        // The older sample must move before the newer one overwrites it; swapped, both delays
        // would hold the same value.
        x2_ = x1_;
        x1_ = x;
        y2_ = y1_;
        y1_ = y;
        return y;
    }

private:
    Biquad(double b0, double b1, double b2, double a1, double a2) : b0_(b0), b1_(b1), b2_(b2), a1_(a1), a2_(a2) {}
    static Biquad make(double hz, double q, bool high) {
        const double w = 2.0 * std::numbers::pi * hz / kRate;
        const double alpha = std::sin(w) / (2.0 * q);
        const double c = std::cos(w);
        const double a0 = 1.0 + alpha;
        // With c = cos(w), the low-pass numerator sums to 2(1 - c), as does the denominator, so a
        // constant input passes at gain 1. The high-pass numerator sums to 0, so a constant input
        // is removed.
        const double edge = high ? (1.0 + c) / 2.0 : (1.0 - c) / 2.0;
        const double middle = high ? -(1.0 + c) : 1.0 - c;
        return Biquad(edge / a0, middle / a0, edge / a0, -2.0 * c / a0, (1.0 - alpha) / a0);
    }

    double b0_, b1_, b2_, a1_, a2_;
    double x1_ = 0, x2_ = 0, y1_ = 0, y2_ = 0;
};

// Smooth 0 -> 1 as t goes from 0 to 1.
double ease(double t) {
    // The clamp lets callers pass times before or after the ramp: negative t gives 0, t above 1
    // gives 1, and 0.5 gives 0.25 * 2 = 0.5.
    t = std::clamp(t, 0.0, 1.0);
    return t * t * (3.0 - 2.0 * t);
}

// Noise with its energy between about 100 Hz and 4 kHz.
class BandNoise {
public:
    explicit BandNoise(std::uint64_t seed) : rng_(seed) {}
    double operator()() {
        double v = rng_.triangular();
        v = lp2_(lp1_(hp2_(hp1_(v))));
        return v;
    }

private:
    Rng rng_;
    // Two equal sections in series double the slope to 24 dB per octave, and the level at each
    // corner frequency is about 6 dB down.
    Biquad hp1_ = Biquad::high_pass(100.0, 0.707);
    Biquad hp2_ = Biquad::high_pass(100.0, 0.707);
    Biquad lp1_ = Biquad::low_pass(4000.0, 0.707);
    Biquad lp2_ = Biquad::low_pass(4000.0, 0.707);
};

// Full scale is symmetric: 1.0 gives 32767 and -1.0 gives -32767. Values beyond it are held at the
// limit instead of wrapping, so 1.1 (36044) becomes 32767. The L suffixes match the long that
// lround returns, as std::clamp needs one type.
std::int16_t to_pcm(double v) { return static_cast<std::int16_t>(std::clamp(std::lround(v * 32767.0), -32768L, 32767L)); }

// One factor, taken from the louder channel, scales both, which keeps the balance between them:
// with a top of 2.0 and a peak of 0.5 everything is multiplied by 0.25. The channels must be
// equally long, because left's size bounds the index into right.
void normalise(std::vector<double>& left, std::vector<double>& right, double peak) {
    double top = 0.0;
    for (std::size_t i = 0; i < left.size(); ++i) top = std::max({top, std::abs(left[i]), std::abs(right[i])});
    for (std::size_t i = 0; i < left.size(); ++i) {
        left[i] *= peak / top;
        right[i] *= peak / top;
    }
}

StereoPcm to_stereo_pcm(const std::vector<double>& left, const std::vector<double>& right) {
    StereoPcm pcm;
    for (std::size_t i = 0; i < left.size(); ++i) {
        pcm.left.push_back(to_pcm(left[i]));
        pcm.right.push_back(to_pcm(right[i]));
    }
    return pcm;
}

std::vector<std::uint8_t> trailing_bytes(std::uint64_t seed) {
    Rng rng(seed);
    std::vector<std::uint8_t> bytes(kTrailingBytes);
    for (auto& b : bytes) b = static_cast<std::uint8_t>(rng.next() >> 24U);
    return bytes;
}

// Low noise with its loudness evened out over 20 ms windows, so that two
// channels of it differ in detail but not in loudness.
std::vector<double> even_low_noise(std::uint64_t seed, std::size_t frames) {
    Rng source(seed);
    Biquad first = Biquad::low_pass(260.0, 0.8), second = Biquad::low_pass(260.0, 0.8);
    std::vector<double> noise(frames);
    for (double& v : noise) v = second(first(source.triangular()));
    constexpr std::size_t kHalfWindow = 220;
    // power[n] holds the sum of the first n squares, so any window's sum is one subtraction,
    // whatever its length.
    std::vector<double> power(frames + 1, 0.0);  // running sum of squares
    for (std::size_t i = 0; i < frames; ++i) power[i + 1] = power[i] + noise[i] * noise[i];
    std::vector<double> even(frames);
    for (std::size_t i = 0; i < frames; ++i) {
        // The window is cut short at the ends and divided by its real length: i = 1000 covers 780
        // to 1220, 441 samples, while i = 0 covers only 221. The comparison comes first because
        // the unsigned subtraction would wrap below zero.
        const std::size_t lo = i > kHalfWindow ? i - kHalfWindow : 0;
        const std::size_t hi = std::min(frames, i + kHalfWindow + 1);
        // Dividing by the local RMS brings the level to about 1; the small constant keeps the
        // divisor above zero in silence.
        even[i] = noise[i] / std::sqrt((power[hi] - power[lo]) / static_cast<double>(hi - lo) + 1e-12);
    }
    return even;
}

}  // namespace

// A rising whoosh: broad noise plus a band that sweeps upward, the same in
// both channels but for a faint independent hiss.
StereoPcm start_sound_pcm() {
    BandNoise broad(0x5741524dULL);
    BandNoise hiss(0x48495353ULL);
    Rng sweep_source(0x53574545ULL);
    Biquad sweep = Biquad::band_pass(300.0, 2.5);
    std::vector<double> left(kStartFrames), right(kStartFrames);
    for (std::size_t i = 0; i < left.size(); ++i) {
        const double t = static_cast<double>(i) / kRate;
        // Retuning every 64 samples saves trigonometry while the steps stay small. The centre
        // climbs 2.6 octaves in 1.9 s, from 300 Hz to about 1819 Hz.
        if (i % 64 == 0) sweep.retune_band_pass(300.0 * std::pow(2.0, 2.6 * t / 1.9), 2.5);
        // Rises over 0.3 s, holds until 1.1 s and reaches zero at 1.9 s; at 1.5 s it is 1 -
        // ease(0.5) = 0.5.
        const double swell = ease(t / 0.3) * (1.0 - ease((t - 1.1) / 0.8));
        const double v = swell * (broad() + 1.6 * sweep(sweep_source.triangular()));
        left[i] = v;
        right[i] = v + 0.03 * swell * hiss();
    }
    normalise(left, right, kStartPeak);
    return to_stereo_pcm(left, right);
}

// A low rumble: independent noise in each channel under 500 Hz over a shared
// falling thump, driven into soft saturation so it reaches full scale.
StereoPcm end_sound_pcm() {
    const std::vector<double> left_noise = even_low_noise(0x4c454654ULL, kEndFrames);
    const std::vector<double> right_noise = even_low_noise(0x52494748ULL, kEndFrames);
    std::vector<double> left(kEndFrames), right(kEndFrames);
    double phase = 0.0;
    for (std::size_t i = 0; i < left.size(); ++i) {
        const double t = static_cast<double>(i) / kRate;
        // The decay starts from exp(0) = 1 at 0.4 s, so it joins the held level without a step; by
        // 0.79 s it is down to about 0.014.
        const double loudness = ease(t / 0.08) * (t < 0.4 ? 1.0 : std::exp(-(t - 0.4) * 11.0));
        // The phase is summed step by step because the pitch falls, from 95 Hz towards 45 Hz. This
        // keeps the sine continuous while its frequency changes.
        phase += 2.0 * std::numbers::pi * (45.0 + 50.0 * std::exp(-t * 6.0)) / kRate;
        const double thump = 0.6 * std::sin(phase);
        left[i] = loudness * (left_noise[i] + thump);
        right[i] = loudness * (right_noise[i] + thump);
    }
    normalise(left, right, 1.0);
    for (std::size_t i = 0; i < left.size(); ++i) {
        // Scaling to 1.0 beforehand fixes how hard the curve is driven. An input of 0.5 becomes
        // about 0.82, and the division keeps 1.0 at 1.0.
        left[i] = std::tanh(2.2 * left[i]) / std::tanh(2.2);
        right[i] = std::tanh(2.2 * right[i]) / std::tanh(2.2);
    }
    normalise(left, right, 1.0);
    return to_stereo_pcm(left, right);
}

std::vector<std::uint8_t> start_sound_wave() {
    return ms_adpcm_wave_file(start_sound_pcm(), trailing_bytes(0x7374617274ULL));
}

std::vector<std::uint8_t> end_sound_wave() {
    return ms_adpcm_wave_file(end_sound_pcm(), trailing_bytes(0x656e64ULL));
}

}  // namespace kelmoth::assetgen
