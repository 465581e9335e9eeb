// The two sound clips: every RIFF field the player reads, their length once
// decoded by SDL's WAVE loader, and how they sound (loudness over time,
// frequency range, stereo), and the web page's decoding of them.
#include "tests/assets/decoded_clip.h"
#include "tests/assets/dib_reader.h"

#include "program/riff_form.h"
#include "program/wave_samples.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <string>

namespace kelmoth::assets::testing {
namespace {

constexpr double kRate = 22050.0;

// What one clip must measure. The figures depend on one another: for the start sound 8 + 42438 +
// 18 = 42464 is the size and 41 * 1024 + 384 = 42368 the data, so a new recording changes several
// at once.
struct ClipFigures {
    const char* name;
    std::uint16_t id;
    std::size_t size;
    std::uint32_t riff_length;
    std::uint32_t data_size;
    std::size_t full_blocks;
    std::size_t last_block;
    std::size_t frames;
};

constexpr std::array kClips{ClipFigures{"start sound", 101, 42464, 42438, 42368, 41, 384, 41864},
                            ClipFigures{"end sound", 102, 17768, 17742, 17672, 17, 264, 17456}};

Bytes clip_bytes(std::uint16_t id) {
    const Resource* r = find_resource(ResourceType::Custom, id);
    return r == nullptr ? Bytes{} : r->bytes;
}

std::string tag_at(Bytes b, std::size_t at) { return {b.begin() + static_cast<std::ptrdiff_t>(at), b.begin() + static_cast<std::ptrdiff_t>(at + 4)}; }

TEST(SoundClips, RiffFormHasEveryFieldOfTheTable) {
    for (const ClipFigures& c : kClips) {
        SCOPED_TRACE(c.name);
        const Bytes b = clip_bytes(c.id);
        ASSERT_EQ(b.size(), c.size);
        EXPECT_EQ(tag_at(b, 0), "RIFF");
        EXPECT_EQ(le(b, 4, 4), c.riff_length);
        EXPECT_EQ(8 + c.riff_length + 18, c.size) << "the form ends 18 bytes before the resource";
        EXPECT_EQ(tag_at(b, 8), "WAVE");
        EXPECT_EQ(tag_at(b, 12), "fmt ");
        // 16 bytes of common format fields, 2 for the extra size and 32 extra bytes; 20 + 50 puts
        // the data tag at 70.
        EXPECT_EQ(le(b, 16, 4), 50U);
        // tag, channels, rate, bytes/s, block align, bits, extra size, samples/block, pairs
        const std::array<std::uint32_t, 9> format{le(b, 20, 2), le(b, 22, 2), le(b, 24, 4), le(b, 28, 4), le(b, 32, 2),
                                                 le(b, 34, 2), le(b, 36, 2), le(b, 38, 2), le(b, 40, 2)};
        // The figures agree with each other: 32 extra bytes are two 2-byte counts and 7 pairs of 4
        // bytes, and 22050 * 1024 / 1012 rounds down to 22311 bytes a second.
        EXPECT_EQ(format, (std::array<std::uint32_t, 9>{2, 2, 22050, 22311, 1024, 4, 32, 1012, 7}));
        const std::array<int, 14> standard{256, 0, 512, -256, 0, 0, 192, 64, 240, 0, 460, -208, 392, -232};
        for (std::size_t i = 0; i < standard.size(); ++i) {
            // The cast restores the sign: -256 is stored as 65280. The 14th value sits at bytes 68
            // and 69, just before the data tag.
            EXPECT_EQ(static_cast<std::int16_t>(le(b, 42 + 2 * i, 2)), standard[i]) << "coefficient " << i;
        }
        EXPECT_EQ(tag_at(b, 70), "data");
        EXPECT_EQ(le(b, 74, 4), c.data_size);
        EXPECT_EQ(78 + c.data_size, 8 + c.riff_length) << "no chunk after data";
        EXPECT_EQ(c.data_size / 1024, c.full_blocks);
        EXPECT_EQ(c.data_size % 1024, c.last_block);
    }
}

TEST(SoundClips, DecodeToTheirFullLengthInStereo) {
    for (const ClipFigures& c : kClips) {
        SCOPED_TRACE(c.name);
        const auto clip = decode_clip(clip_bytes(c.id));
        ASSERT_TRUE(clip.has_value()) << SDL_GetError();
        EXPECT_EQ(clip->spec.freq, 22050);
        EXPECT_EQ(clip->spec.channels, 2);
        EXPECT_EQ(clip->spec.format, AUDIO_S16);
        // A stereo block spends 14 bytes on its header, which already carries 2 frames, and each
        // later byte holds one frame. So 1024 bytes give 1012 frames, the start sound's short last
        // block of 384 bytes gives 372, and 41 * 1012 + 372 = 41864.
        EXPECT_EQ(clip->frames(), c.frames);
    }
}

TEST(SoundClips, TrailingBytesChangeNothingThePlayerHears) {
    for (const ClipFigures& c : kClips) {
        SCOPED_TRACE(c.name);
        const Bytes whole = clip_bytes(c.id);
        const auto full = decode_clip(whole);
        // Cuts off the 18 bytes after the form: 42446 of the start sound's 42464 remain.
        const auto form_only = decode_clip(whole.first(8 + c.riff_length));
        ASSERT_TRUE(full && form_only);
        EXPECT_TRUE(full->left == form_only->left && full->right == form_only->right);
    }
}

// RMS level in dB below full scale of one channel between two times.
double level_db(const std::vector<std::int16_t>& s, double from, double to) {
    // Fractions of a frame are dropped: 0.35 s starts at 7717. from must lie before both to and
    // the clip's end, because last - first is the divisor.
    const auto first = static_cast<std::size_t>(from * kRate);
    const auto last = std::min(s.size(), static_cast<std::size_t>(to * kRate));
    double sum = 0;
    for (std::size_t i = first; i < last; ++i) sum += (s[i] / 32768.0) * (s[i] / 32768.0);
    // The small constant gives total silence -120 dB instead of the logarithm of 0.
    return 10 * std::log10(sum / static_cast<double>(last - first) + 1e-12);
}

double peak_db(const Clip& c) {
    int peak = 0;
    // The samples widen to int before abs, so -32768 counts as 32768, which is 0 dB.
    for (std::size_t i = 0; i < c.frames(); ++i) peak = std::max({peak, std::abs(c.left[i]), std::abs(c.right[i])});
    return 20 * std::log10(peak / 32768.0);
}

// Power per frequency bin (k * 22050 / 1024 Hz), summed over 1024-sample
// Hann windows.
std::vector<double> power_spectrum(const std::vector<std::int16_t>& s) {
    constexpr std::size_t kWindow = 1024;
    std::vector<double> cosine(kWindow), sine(kWindow);
    for (std::size_t i = 0; i < kWindow; ++i) {
        cosine[i] = std::cos(2 * std::numbers::pi * static_cast<double>(i) / kWindow);
        sine[i] = std::sin(2 * std::numbers::pi * static_cast<double>(i) / kWindow);
    }
    std::vector<double> power(kWindow / 2, 0.0);
    // Windows do not overlap, and a rest shorter than 1024 is dropped: the start sound's 41864
    // frames give 40 windows and leave 904.
    for (std::size_t start = 0; start + kWindow <= s.size(); start += kWindow) {
        // Bin 0, the windows' mean, is left at 0 and so stays out of band_share's total.
        for (std::size_t k = 1; k < kWindow / 2; ++k) {
            double re = 0, im = 0;
            for (std::size_t n = 0; n < kWindow; ++n) {
                const double v = s[start + n] * (0.5 - 0.5 * cosine[n]);
                // Cosine and sine repeat after 1024 steps, so the index wraps into the table: k =
                // 3, n = 400 reads entry 1200 - 1024 = 176.
                re += v * cosine[(k * n) % kWindow];
                im += v * sine[(k * n) % kWindow];
            }
            power[k] += re * re + im * im;
        }
    }
    return power;
}

// 1024 has to equal power_spectrum's window. Bins are about 21.5 Hz apart, up to 11003 Hz for bin
// 511.
double bin_hz(std::size_t k) { return static_cast<double>(k) * kRate / 1024.0; }

// Share of the energy between lo and hi Hz.
double band_share(const std::vector<double>& power, double lo, double hi) {
    double in_band = 0, total = 0;
    for (std::size_t k = 0; k < power.size(); ++k) {
        total += power[k];
        in_band += bin_hz(k) >= lo && bin_hz(k) <= hi ? power[k] : 0.0;
    }
    return in_band / total;
}

// How far, in dB, the strongest bin between lo and hi Hz stands above the
// median bin there: large for a steady tone, small for noise.
double tone_prominence_db(const std::vector<double>& power, double lo, double hi) {
    std::vector<double> band;
    for (std::size_t k = 0; k < power.size(); ++k) {
        if (bin_hz(k) >= lo && bin_hz(k) <= hi) band.push_back(power[k]);
    }
    const double strongest = *std::max_element(band.begin(), band.end());
    // Just the middle place is settled, which is enough for the median. band is a copy, so the
    // caller's spectrum keeps its order, and it must not be empty. 100 to 4000 Hz takes bins 5 to
    // 185, and place 90 of those 181 is the median.
    std::nth_element(band.begin(), band.begin() + static_cast<std::ptrdiff_t>(band.size() / 2), band.end());
    return 10 * std::log10(strongest / band[band.size() / 2]);
}

// Means are not subtracted. 1 means the same shape at whatever loudness, -1 the inverse. b must be
// at least as long as a.
double correlation(const std::vector<std::int16_t>& a, const std::vector<std::int16_t>& b) {
    double ab = 0, aa = 0, bb = 0;
    for (std::size_t i = 0; i < a.size(); ++i) {
        const double x = a[i], y = b[i];
        ab += x * y;
        aa += x * x;
        bb += y * y;
    }
    return ab / std::sqrt(aa * bb);
}

TEST(StartSound, SwellsHoldsAndFadesInBothChannelsAlike) {
    const auto clip = decode_clip(clip_bytes(101));
    ASSERT_TRUE(clip.has_value());
    EXPECT_NEAR(peak_db(*clip), -3.6, 0.4);
    // Later limits are relative to this level, so they test the shape of the sound rather than its
    // absolute loudness.
    const double hold = level_db(clip->left, 0.35, 1.05);
    EXPECT_LT(level_db(clip->left, 0.0, 0.05), hold - 12) << "rises from quiet";
    EXPECT_LT(level_db(clip->left, 0.10, 0.15), level_db(clip->left, 0.20, 0.25)) << "still rising at 0.2 s";
    for (double t = 0.35; t < 1.05; t += 0.1) {
        EXPECT_NEAR(level_db(clip->left, t, t + 0.1), hold, 2.0) << "holds at " << t << " s";
    }
    EXPECT_LT(level_db(clip->left, 1.45, 1.55), hold - 4) << "fading by 1.5 s";
    // The clip ends at 41864 / 22050 = 1.8986 s, so level_db shortens this span to the last frame.
    EXPECT_LT(level_db(clip->left, 1.84, 1.9), hold - 30) << "near silence at the end";
    EXPECT_GT(correlation(clip->left, clip->right), 0.99);
    // Correlation ignores loudness, so a quieter copy on the right would pass the line above and
    // fail here.
    EXPECT_NEAR(level_db(clip->right, 0.35, 1.05), hold, 0.5);
    const std::vector<double> spectrum = power_spectrum(clip->left);
    EXPECT_GT(band_share(spectrum, 100, 4000), 0.9);
    EXPECT_GT(band_share(spectrum, 1000, 4000), 0.2) << "not only low rumble";
    EXPECT_LT(tone_prominence_db(spectrum, 100, 4000), 12.0) << "no steady pitch";
}

TEST(EndSound, IsALoudLowBurstInTrueStereo) {
    const auto clip = decode_clip(clip_bytes(102));
    ASSERT_TRUE(clip.has_value());
    // -0.1 dB corresponds to a sample of about 32393.
    EXPECT_GT(peak_db(*clip), -0.1) << "reaches full scale";
    const double strong = level_db(clip->left, 0.1, 0.4);
    EXPECT_GT(strong, -12.0);
    EXPECT_LT(level_db(clip->left, 0.74, 0.79), strong - 30) << "near silence by 0.8 s";
    EXPECT_LT(level_db(clip->left, 0.55, 0.6), strong - 6) << "decaying after 0.4 s";
    for (double t = 0.05; t < 0.7; t += 0.05) {
        EXPECT_NEAR(level_db(clip->left, t, t + 0.05), level_db(clip->right, t, t + 0.05), 3.0)
            << "same loudness at " << t << " s";
    }
    // Rules out one channel copied to both, which the loudness loop above would accept.
    EXPECT_LT(correlation(clip->left, clip->right), 0.9) << "channels differ in detail";
    EXPECT_GT(band_share(power_spectrum(clip->left), 0, 500), 0.95);
    EXPECT_GT(band_share(power_spectrum(clip->right), 0, 500), 0.95);
}

// The web page, whose browser decodes no ADPCM, plays the samples the Linux
// program plays, frame for frame.
TEST(SoundClips, TheWebPagesDecoderGivesTheSamplesSdlGives) {
    for (const int id : {101, 102}) {
        const Resource* found = find_resource(ResourceType::Custom, static_cast<std::uint16_t>(id));
        const Bytes form = found->bytes.first(riff_form_size(found->bytes.data(), found->bytes.size()));
        const WaveSamples wave = wave_samples(form.data(), form.size());
        const auto played = decode_clip(form);
        ASSERT_TRUE(played) << "clip " << id;
        EXPECT_EQ(wave.channels, 2) << "clip " << id;
        EXPECT_EQ(wave.rate, played->spec.freq) << "clip " << id;
        // Frames are interleaved left, right, so frame f is found at 2f and 2f + 1. Asserted
        // because the loop below indexes by it.
        ASSERT_EQ(wave.samples.size(), played->frames() * 2) << "clip " << id;
        std::size_t differ = 0;
        for (std::size_t f = 0; f < played->frames(); ++f)
            differ += (wave.samples[2 * f] != played->left[f]) + (wave.samples[2 * f + 1] != played->right[f]);
        EXPECT_EQ(differ, 0u) << "clip " << id << ": samples unlike SDL's";
    }
}

}  // namespace
}  // namespace kelmoth::assets::testing
