// The module mHSVtoRGB: hue, saturation and value to a Colour value.
// The chain seeding calls it once per link.
#pragma once

#include "core/services.h"

namespace kelmoth::mHSVtoRGB {

// The error raised for a saturation of 0 with any hue other than -1.
constexpr std::int32_t kNoSaturationError = static_cast<std::int32_t>(0x800403E8u);
inline constexpr const char* kNoSaturationSource = "HSV_to_RGB";
inline constexpr const char* kNoSaturationDescription =
    "A Hue was given with no Saturation. This is invalid.";

// H in degrees (rounded to a whole number, taken modulo 360; a negative whole
// hue that is not a multiple of 360 gives black), S and V from 0 to 1.
// S = 0 gives grey of value V when H is -1, and otherwise raises the error
// above through `services` (no colour is returned).
// Out of the documented range: channels are held to 0..255, and a hue that is
// not a number or whose whole value does not fit in 32 bits gives black.
Colour HSV_to_RGB(float H, float S, float V, WindowServices& services);

}  // namespace kelmoth::mHSVtoRGB
