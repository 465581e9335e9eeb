// Decimal numbers as people and desktops write them ("1.5", ".5", "144",
// "25e-1"), read the same on every system and in every locale.
#pragma once

#include <optional>
#include <string_view>

namespace kelmoth {

// The whole text as the nearest double, if it is a plain decimal number:
// digits with at most one point among them, then an optional exponent. No
// sign, space, hex, inf or nan. Exact to the last bit up to 15 significant
// digits and exponents to 22; later digits are dropped; past a double's
// range, infinity or zero.
std::optional<double> decimal_number(std::string_view text);

}  // namespace kelmoth
