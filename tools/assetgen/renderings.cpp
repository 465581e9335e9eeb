// Pictures of the assets for a person to judge; not part of the program.
#include "tools/assetgen/assetgen.h"

#include "tools/assetgen/background.h"
#include "tools/assetgen/icon_writer.h"
#include "tools/assetgen/jpeg_codec.h"
#include "tools/assetgen/pictures.h"
#include "tools/assetgen/png_writer.h"
#include "tools/assetgen/sounds.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>

namespace kelmoth::assetgen {
namespace {

// Enlarged, over a grey checkerboard that shows where the picture is clear.
Image enlarged(const Image& small, int scale) {
    Image big(small.width * scale, small.height * scale);
    for (int y = 0; y < big.height; ++y) {
        for (int x = 0; x < big.width; ++x) {
            // Integer division repeats each source pixel as a scale by scale square, with no
            // smoothing between them.
            const Rgba& p = small.at(x / scale, y / scale);
            const std::uint8_t check = ((x / 8 + y / 8) % 2 == 0) ? 170 : 110;
            // A pixel with any alpha above zero is copied as it is, without blending into the
            // check.
            big.at(x, y) = p.a != 0 ? p : Rgba{check, check, check, 255};
        }
    }
    return big;
}

// x1 and y1 are exclusive. The rectangle is clipped to the image, so callers may pass lines that
// fall on or past its border.
void fill_rect(Image& img, int x0, int y0, int x1, int y1, Rgba c) {
    for (int y = std::max(0, y0); y < std::min(img.height, y1); ++y) {
        for (int x = std::max(0, x0); x < std::min(img.width, x1); ++x) img.at(x, y) = c;
    }
}

// Loudness over time in 20 ms windows (RMS bright, peak dim; left red,
// right cyan; -60..0 dB; lines every 10 dB and 0.1 s) above a spectrogram of the left channel
// (0 to 5.5 kHz, lines every kHz).
Image clip_plot(const StereoPcm& pcm) {
    constexpr int kWidth = 800, kEnvelope = 300, kSpectrum = 256;
    // The time the full width stands for; what a longer clip holds beyond the last column is not
    // drawn.
    constexpr double kSeconds = 2.0;
    Image img(kWidth, kEnvelope + kSpectrum, {16, 16, 24, 255});
    const auto x_of = [&](double t) { return static_cast<int>(t / kSeconds * kWidth); };
    // 0 dB is row 0 and -60 dB row 299; anything quieter lies on the bottom row.
    const auto y_of = [&](double db) { return static_cast<int>(-std::clamp(db, -60.0, 0.0) / 60.0 * (kEnvelope - 1)); };
    for (int db = 0; db >= -60; db -= 10) fill_rect(img, 0, y_of(db), kWidth, y_of(db) + 1, {60, 60, 70, 255});
    for (int tenth = 0; tenth <= 20; ++tenth) fill_rect(img, x_of(tenth / 10.0), 0, x_of(tenth / 10.0) + 1, kEnvelope + kSpectrum, {60, 60, 70, 255});

    // 44100 / 800 cut to a whole number: 55 samples per column.
    const std::size_t per_column = static_cast<std::size_t>(kSeconds * kWaveSampleRate / kWidth);
    const std::vector<std::int16_t>* channels[2] = {&pcm.left, &pcm.right};
    const Rgba colours[2][2] = {{{255, 90, 90, 255}, {120, 50, 50, 255}}, {{90, 230, 255, 255}, {40, 100, 120, 255}}};
    constexpr std::size_t kHalfWindow = kWaveSampleRate / 100;  // 20 ms windows
    for (int c = 0; c < 2; ++c) {
        const auto& s = *channels[c];
        int last_rms_y = -1;
        for (int x = 0; x < kWidth && static_cast<std::size_t>(x) * per_column < s.size(); ++x) {
            const std::size_t centre = static_cast<std::size_t>(x) * per_column;
            // The indices are unsigned, so the subtraction is guarded near the start. Windows
            // shrink at both ends of the clip but hold at least the centre sample, so the division
            // for the RMS is never by zero.
            const std::size_t first = centre > kHalfWindow ? centre - kHalfWindow : 0;
            const std::size_t last = std::min(s.size(), centre + kHalfWindow);
            double peak = 0, sum = 0;
            for (std::size_t i = first; i < last; ++i) {
                const double v = s[i] / 32768.0;
                peak = std::max(peak, std::abs(v));
                sum += v * v;
            }
            const double rms = std::sqrt(sum / static_cast<double>(last - first));
            // The small addend keeps the logarithm finite in silence: -180 dB, which y_of brings
            // to the bottom row.
            const int peak_y = y_of(20 * std::log10(peak + 1e-9));
            const int rms_y = y_of(20 * std::log10(rms + 1e-9));
            // The right channel is drawn one row lower, so that equal levels leave both curves
            // visible.
            fill_rect(img, x, peak_y + c, x + 1, peak_y + c + 1, colours[c][1]);
            // Spans the rows between the last column's level and this one, so a steep rise or fall
            // stays a joined line; the first column has no predecessor.
            const int from = last_rms_y < 0 ? rms_y : std::min(rms_y, last_rms_y);
            const int to = last_rms_y < 0 ? rms_y : std::max(rms_y, last_rms_y);
            fill_rect(img, x, from + c, x + 1, to + c + 2, colours[c][0]);
            last_rms_y = rms_y;
        }
    }

    // Spectrogram: 1024-point windows of the left channel.
    constexpr int kWindow = 1024;
    // Must stay below 5512.5 Hz, half the rate that remains once the loop below skips every other
    // sample.
    constexpr double kTopHz = 5500.0;
    for (int x = 0; x < kWidth; ++x) {
        const auto centre = static_cast<std::ptrdiff_t>(x * per_column);
        // Stops where a window would reach past the end of the clip; the columns left keep the
        // background and its grid lines.
        if (centre + kWindow / 2 >= static_cast<std::ptrdiff_t>(pcm.left.size())) break;
        for (int row = 0; row < kSpectrum; ++row) {
            // The top row is about 5479 Hz and the bottom row 0, some 21.5 Hz apart, close to the
            // 21.5 Hz that 1024 samples can tell apart.
            const double hz = (kSpectrum - 1 - row) * kTopHz / kSpectrum;
            double re = 0, im = 0;
            // Taking every second sample halves the work of a transform summed directly for each
            // row and column.
            for (int n = 0; n < kWindow; n += 2) {
                const std::ptrdiff_t i = centre - kWindow / 2 + n;
                // Time before the clip counts as silence.
                if (i < 0) continue;
                const double hann = 0.5 - 0.5 * std::cos(2 * std::numbers::pi * n / kWindow);
                const double v = hann * pcm.left[static_cast<std::size_t>(i)] / 32768.0;
                // The phase runs from the start of the clip instead of the window; this leaves the
                // magnitude, the one thing used, unchanged.
                const double w = 2 * std::numbers::pi * hz * static_cast<double>(i) / kWaveSampleRate;
                re += v * std::cos(w);
                im -= v * std::sin(w);
            }
            // A full-scale sine sums to about 128 over the 512 samples taken: half from the Hann
            // window's mean and half from the sine's split into two frequencies. Dividing by
            // kWindow / 8 puts it at 0 dB.
            const double db = 20 * std::log10(std::hypot(re, im) / (kWindow / 8.0) + 1e-9);
            const auto level = static_cast<std::uint8_t>(std::clamp((db + 70.0) / 70.0, 0.0, 1.0) * 255);
            // Runs from pure blue at -70 dB and below to a pale orange, (255, 191, 128), at 0 dB.
            img.at(x, kEnvelope + row) = {level, static_cast<std::uint8_t>(level * 3 / 4), static_cast<std::uint8_t>(255 - level / 2), 255};
        }
    }
    for (int khz = 1; khz <= 5; ++khz) {
        // Inverts the row to frequency mapping above: 1 kHz is 46 rows up from the bottom, at row
        // 509.
        const int y = kEnvelope + kSpectrum - 1 - static_cast<int>(khz * 1000 / kTopHz * kSpectrum);
        fill_rect(img, 0, y, 12, y + 1, {255, 255, 255, 255});
    }
    return img;
}

// A part of a picture, enlarged, with a red tick at the left and right
// borders on every tenth row.
Image enlarged_part(const Image& whole, int left, int top, int width, int height, int scale) {
    // The part is not clipped, so the rectangle must lie within the whole picture.
    Image part(width, height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) part.at(x, y) = whole.at(left + x, top + y);
    }
    Image big = enlarged(part, scale);
    for (int y = 0; y < height; ++y) {
        // Counts rows of the whole picture, not of the part: with top at 436 the first tick marks
        // row 440, the part's fifth row.
        if ((top + y) % 10 != 0) continue;
        fill_rect(big, 0, y * scale, scale, y * scale + scale, {255, 0, 0, 255});
        fill_rect(big, big.width - scale, y * scale, big.width, y * scale + scale, {255, 0, 0, 255});
    }
    return big;
}

}  // namespace

void write_renderings(const std::filesystem::path& directory) {
    std::filesystem::create_directories(directory);
    const auto put = [&](const char* name, const Image& img) { write_file(directory / name, png_file(img)); };
    // Decoded from the JPEG, so the picture shows what the compression did to it.
    const Image background = decode_jpeg(background_jpeg());
    put("background.png", background);
    // The summit (columns 310 and 311 meet the sky at row 456).
    put("summit.png", enlarged_part(background, 280, 436, 64, 40, 10));
    put("quit.png", enlarged(to_rgba(quit_image()), 8));
    put("hand.png", enlarged(to_rgba(hand_image()), 8));
    put("moon32.png", enlarged(to_rgba(moon_image(32)), 8));
    put("moon16.png", enlarged(to_rgba(moon_image(16)), 16));
    for (int size : kDesktopIconSizes) {
        const std::string name = "icon" + std::to_string(size) + ".png";
        // The whole-number scale brings each icon near 256 pixels: 16 is enlarged 16 times, 22 is
        // enlarged 11 times to 242, and 256 stays as it is. The lower bound keeps the scale from
        // reaching zero for a larger size.
        put(name.c_str(), enlarged(moon_icon(size), std::max(1, 256 / size)));
    }
    // The plots show the clips after a trip through the ADPCM coder, its errors included.
    put("start_sound.png", clip_plot(decode_ms_adpcm_wave(start_sound_wave())));
    put("end_sound.png", clip_plot(decode_ms_adpcm_wave(end_sound_wave())));
}

}  // namespace kelmoth::assetgen
