#include "core/decimal_number.h"

#include <algorithm>
#include <cstdint>

namespace kelmoth {

// Up to 15 significant digits and powers to 10^22, the digits and the power
// of ten are both exact doubles, so the one division or multiplication
// rounds correctly.
std::optional<double> decimal_number(std::string_view text) {
    constexpr int kExactDigits = 15;
    std::uint64_t mantissa = 0;
    int significant = 0, shift = 0, digits = 0;  // value = mantissa * 10^shift
    std::size_t at = 0;
    const auto read_digits = [&](bool after_point) {
        for (; at < text.size() && text[at] >= '0' && text[at] <= '9'; ++at, ++digits) {
            const bool kept = significant < kExactDigits;
            if (kept && (mantissa != 0 || text[at] != '0')) {
                mantissa = mantissa * 10 + static_cast<std::uint64_t>(text[at] - '0');
                ++significant;
            }
            if (after_point && kept) --shift;
            if (!after_point && !kept) ++shift;
        }
    };
    read_digits(false);
    if (at < text.size() && text[at] == '.') {
        ++at;
        read_digits(true);
    }
    if (digits == 0) return std::nullopt;
    if (at < text.size() && (text[at] == 'e' || text[at] == 'E')) {
        ++at;
        const bool negative = at < text.size() && text[at] == '-';
        if (at < text.size() && (text[at] == '+' || text[at] == '-')) ++at;
        int exponent = 0;
        const std::size_t first = at;
        for (; at < text.size() && text[at] >= '0' && text[at] <= '9'; ++at) {
            exponent = std::min(exponent * 10 + (text[at] - '0'), 1000);  // past any double
        }
        if (at == first) return std::nullopt;
        shift += negative ? -exponent : exponent;
    }
    if (at != text.size()) return std::nullopt;
    // Powers of ten past 10^22 are rounded as they are made: still within a
    // few parts in 10^15, and infinity (or zero) far past a double's range.
    double power = 1;
    for (int i = 0; i < (shift < 0 ? -shift : shift); ++i) power *= 10;
    const auto value = static_cast<double>(mantissa);
    return shift < 0 ? value / power : value * power;
}

}  // namespace kelmoth
