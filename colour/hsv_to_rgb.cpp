#include "colour/hsv_to_rgb.h"

#include <cmath>
#include <cstdint>

namespace kelmoth::mHSVtoRGB {
namespace {

struct Channels {
    float red = 0, green = 0, blue = 0;
};

// Nearest integer, ties to even (the default rounding mode), held to a byte.
std::int32_t to_byte(float channel) {
    const double scaled = std::nearbyint(static_cast<double>(channel) * 255.0);
    if (!(scaled > 0)) return 0;  // also a NaN channel
    return scaled < 255 ? static_cast<std::int32_t>(scaled) : 255;
}

// Whole hue as a signed 32-bit integer, or false when it does not fit.
bool whole_hue(float H, std::int32_t& whole) {
    const double rounded = std::nearbyint(static_cast<double>(H));
    if (!(rounded >= INT32_MIN && rounded <= INT32_MAX)) return false;
    whole = static_cast<std::int32_t>(rounded);
    return true;
}

Channels by_sector(float H, float S, float V) {
    std::int32_t whole = 0;
    if (!whole_hue(H, whole)) return {};
    const std::int32_t h = whole % 360;  // keeps the sign of the dividend
    const double h60 = h / 60.0;
    const float hs = static_cast<float>(h60);
    const double sector = std::floor(h60);
    // Each of these is rounded to single precision when formed: the rounding
    // decides channels that would otherwise lie exactly halfway (hue 86, 130, 2).
    const float f = static_cast<float>(hs - sector);
    const float p = static_cast<float>(double{V} * (1 - double{S}));
    const float q = static_cast<float>(double{V} * (1 - double{S} * f));
    const float t = static_cast<float>(double{V} * (1 - double{S} * (1 - double{f})));
    switch (static_cast<int>(sector)) {
        case 0: return {V, t, p};
        case 1: return {q, V, p};
        case 2: return {p, V, t};
        case 3: return {p, q, V};
        case 4: return {t, p, V};
        case 5: return {V, p, q};
        default: return {};  // a negative h lies in no sector: black
    }
}

}  // namespace

Colour HSV_to_RGB(float H, float S, float V, WindowServices& services) {
    Channels c;
    if (S == 0) {
        if (H != -1)
            services.raise_error(kNoSaturationError, kNoSaturationSource, kNoSaturationDescription);
        c = {V, V, V};
    } else {
        c = by_sector(H, S, V);
    }
    return to_byte(c.red) + 256 * to_byte(c.green) + 65536 * to_byte(c.blue);
}

}  // namespace kelmoth::mHSVtoRGB
