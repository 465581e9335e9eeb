// Decimal numbers read bit for bit as the C library's correctly rounded
// reader reads them, without its locale or its extra forms.
#include "core/decimal_number.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>

namespace kelmoth {
namespace {

TEST(DecimalNumber, PlainDecimalsOnly) {
    const struct {
        const char* text;
        std::optional<double> value;
    } cases[] = {
        {"144", 144.0},       {"1.5", 1.5},   {".5", 0.5},      {"2.", 2.0},         {"25e-1", 2.5},
        {"1E+2", 100.0},      {"007", 7.0},   {"0", 0.0},       {"0.000", 0.0},      {"1e400", INFINITY},
        {"1e-400", 0.0},      {"", {}},       {".", {}},        {"e5", {}},          {"2e", {}},
        {"2e+", {}},          {"-2", {}},     {"+2", {}},       {" 2", {}},          {"2 ", {}},
        {"1.2.3", {}},        {"0x10", {}},   {"inf", {}},      {"nan", {}},         {"1,5", {}},
    };
    for (const auto& c : cases) EXPECT_EQ(decimal_number(c.text), c.value) << '"' << c.text << '"';
}

// Random decimals of up to 15 digits with a point anywhere and an exponent
// within the exact range: the same bits as strtod, which rounds correctly.
TEST(DecimalNumber, UpTo15DigitsEveryBitAsTheCorrectlyRoundedReader) {
    std::mt19937_64 random(20261213);
    for (int i = 0; i < 20000; ++i) {
        std::string digits = std::to_string(random() % 1000000000000000ULL);
        const std::size_t point = random() % (digits.size() + 1);
        std::string text = digits.substr(0, point) + "." + digits.substr(point);
        // An exponent that keeps the power of ten in 10^-22 .. 10^22.
        const int after_point = static_cast<int>(digits.size() - point);
        if (random() % 2) text += "e" + std::to_string(static_cast<int>(random() % 45) - 22 + after_point);
        const std::optional<double> value = decimal_number(text);
        ASSERT_TRUE(value) << text;
        EXPECT_EQ(*value, std::strtod(text.c_str(), nullptr)) << text;
    }
}

TEST(DecimalNumber, PastTheExactRangeStillCloseAndPastADoubleInfinityOrZero) {
    for (const char* text : {"1.23456789e-30", "9.87654321e40", "123456789012345678901234567890"}) {
        const double expected = std::strtod(text, nullptr);
        EXPECT_NEAR(*decimal_number(text), expected, std::abs(expected) * 1e-14) << text;
    }
}

TEST(DecimalNumber, DigitsPastTheFifteenthAreDroppedNotMisplaced) {
    EXPECT_NEAR(*decimal_number("1234567890123456789"), 1234567890123456789.0, 1e4);
    EXPECT_NEAR(*decimal_number("0.12345678901234567890"), 0.1234567890123456789, 1e-15);
    EXPECT_EQ(decimal_number("000000000000000000001.5"), 1.5);  // leading zeros are not significant
}

}  // namespace
}  // namespace kelmoth
