/*
 * Checks HSV_to_RGB against tables of hue, saturation and value with the red, green and blue each
 * must give. The tables go through expect_colours, which converts each case with its own
 * FakeServices, unpacks the result with channels_of and compares it as an Rgb. Two tests work
 * without the table: one compares the packed integers directly, so that a mistake in channels_of
 * cannot hide a wrong byte order, and one catches the RaisedError.
 */
#include "colour/hsv_to_rgb.h"

#include <gtest/gtest.h>

#include <ostream>

#include "tests/support/fake_services.h"

namespace kelmoth {
namespace {

using mHSVtoRGB::HSV_to_RGB;
using testing::FakeServices;

struct Rgb {
    int red, green, blue;
    // Equality and streaming let EXPECT_EQ compare whole triples and print them readably when they
    // differ.
    friend bool operator==(const Rgb&, const Rgb&) = default;
    friend std::ostream& operator<<(std::ostream& out, const Rgb& c) {
        return out << "(" << c.red << ", " << c.green << ", " << c.blue << ")";
    }
};

// Red is the low byte: 2883328 is 0x2BFF00, which unpacks to red 0, green 255, blue 43. The masks
// discard everything above bit 23.
Rgb channels_of(Colour colour) {
    return {colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF};
}

struct Case {
    float hue, saturation, value;
    Rgb expected;
};

void expect_colours(const std::vector<Case>& cases) {
    for (const Case& c : cases) {
        FakeServices services;
        const Colour colour = HSV_to_RGB(c.hue, c.saturation, c.value, services);
        EXPECT_EQ(channels_of(colour), c.expected)
            << "HSV_to_RGB(" << c.hue << ", " << c.saturation << ", " << c.value << ") = " << colour;
        // channels_of drops the top byte, so a stray bit there would pass the comparison above
        // unnoticed.
        EXPECT_EQ(colour & ~0xFFFFFF, 0) << "upper byte set for hue " << c.hue;
    }
}

// Hues rise in steps of 14.4 from 0 to 432, and past 360 they repeat: 374.4 gives the colour of
// 14.4. The hue is rounded to a whole number first, so 28.8 counts as 29 and green is 29 / 60 *
// 255 = 123.25, giving 123.
TEST(HsvToRgb, EveryHueTheSeedingPasses) {
    expect_colours({
        {0, 1, 1, {255, 0, 0}},         {14.4f, 1, 1, {255, 60, 0}},    {28.8f, 1, 1, {255, 123, 0}},
        {43.2f, 1, 1, {255, 183, 0}},   {57.6f, 1, 1, {255, 246, 0}},   {72, 1, 1, {204, 255, 0}},
        {86.4f, 1, 1, {145, 255, 0}},   {100.8f, 1, 1, {81, 255, 0}},   {115.2f, 1, 1, {21, 255, 0}},
        {129.6f, 1, 1, {0, 255, 43}},   {144, 1, 1, {0, 255, 102}},     {158.4f, 1, 1, {0, 255, 162}},
        {172.8f, 1, 1, {0, 255, 225}},  {187.2f, 1, 1, {0, 225, 255}},  {201.6f, 1, 1, {0, 162, 255}},
        {216, 1, 1, {0, 102, 255}},     {230.4f, 1, 1, {0, 43, 255}},   {244.8f, 1, 1, {21, 0, 255}},
        {259.2f, 1, 1, {81, 0, 255}},   {273.6f, 1, 1, {144, 0, 255}},  {288, 1, 1, {204, 0, 255}},
        {302.4f, 1, 1, {255, 0, 247}},  {316.8f, 1, 1, {255, 0, 183}},  {331.2f, 1, 1, {255, 0, 123}},
        {345.6f, 1, 1, {255, 0, 59}},   {360, 1, 1, {255, 0, 0}},       {374.4f, 1, 1, {255, 60, 0}},
        {388.8f, 1, 1, {255, 123, 0}},  {403.2f, 1, 1, {255, 183, 0}},  {417.6f, 1, 1, {255, 246, 0}},
        {432, 1, 1, {204, 255, 0}},
    });
}

TEST(HsvToRgb, ColourValuePacksRedGreenBlueLowToHigh) {
    FakeServices services;
    EXPECT_EQ(HSV_to_RGB(0, 1, 1, services), 255);
    EXPECT_EQ(HSV_to_RGB(120, 1, 1, services), 65280);
    EXPECT_EQ(HSV_to_RGB(240, 1, 1, services), 16711680);
    EXPECT_EQ(HSV_to_RGB(129.6f, 1, 1, services), 2883328);
    EXPECT_EQ(HSV_to_RGB(302.4f, 1, 1, services), 16187647);
    EXPECT_EQ(HSV_to_RGB(-1, 0, 1, services), 16777215);
}

// Halfway channels, whole-hue rounding ties and the sector boundaries.
TEST(HsvToRgb, RoundsHalfwayValuesToEven) {
    // The last row works through all three channels: hue 200 lies a third of the way into its
    // sector, so red is 0.25 * 255 = 63.75, green 0.41667 * 255 = 106.25 and blue 127.5, giving
    // 64, 106 and 128.
    expect_colours({
        {86, 1, 1, {145, 255, 0}},    // single-precision f pushes red past 144.5
        {130, 1, 1, {0, 255, 43}},    // blue past 42.5
        {2, 1, 1, {255, 9, 0}},       // green past 8.5
        {2.5f, 1, 1, {255, 9, 0}},    // whole hue 2
        {3.5f, 1, 1, {255, 17, 0}},   // whole hue 4
        {359.5f, 1, 1, {255, 0, 0}},  // whole hue 360
        {90, 1, 1, {128, 255, 0}},    // f exactly 0.5: 127.5 goes to 128
        {30, 1, 1, {255, 128, 0}},
        {-1, 0, 0.5f, {128, 128, 128}},
        {0, 0.5f, 1, {255, 128, 128}},
        {200, 0.5f, 0.5f, {64, 106, 128}},
    });
}

// A negative hue is not wrapped to its positive equivalent: -30 is black, not the colour of 330.
TEST(HsvToRgb, NegativeWholeHuesAreBlackUnlessAMultipleOf360) {
    expect_colours({
        {-30, 1, 1, {0, 0, 0}},
        {-1, 1, 1, {0, 0, 0}},  // -1 is grey only with no saturation
        {-0.4f, 1, 1, {255, 0, 0}},  // whole hue 0
        {-360, 1, 1, {255, 0, 0}},
        {-720, 1, 1, {255, 0, 0}},
        {-390, 1, 1, {0, 0, 0}},
    });
}

TEST(HsvToRgb, GreyForHueMinusOneWithNoSaturation) {
    expect_colours({
        {-1, 0, 0, {0, 0, 0}},
        {-1, 0, 1, {255, 255, 255}},
        {-1, 0, 0.5f, {128, 128, 128}},
    });
}

TEST(HsvToRgb, NoSaturationWithAnyOtherHueRaisesTheError) {
    // -0.999 would round to -1, yet it must still raise the error, so the grey case depends on the
    // hue before rounding.
    for (float hue : {0.0f, -0.999f, 1.0f, 360.0f, -2.0f}) {
        FakeServices services;
        try {
            HSV_to_RGB(hue, 0, 1, services);
            ADD_FAILURE() << "no error for hue " << hue << " with saturation 0";
        } catch (const RaisedError& error) {
            EXPECT_EQ(error.number, -2147220504) << "hue " << hue;
            EXPECT_EQ(error.source, "HSV_to_RGB");
            EXPECT_EQ(error.description, "A Hue was given with no Saturation. This is invalid.");
        }
        EXPECT_EQ(services.calls("raise_error").size(), 1u) << "hue " << hue;
    }
}

// Each channel is held to 0 through 255 before packing. Without that, a value of 2 would make red
// 510, which is 0x1FE and would spill into the green byte.
TEST(HsvToRgb, OutOfRangeInputsStayAColourValue) {
    expect_colours({
        {0, 1, 2, {255, 0, 0}},       // V above 1 is held to 255
        {0, 1, -1, {0, 0, 0}},        // below 0 held to 0
        {3e9f, 1, 1, {0, 0, 0}},      // whole hue does not fit in 32 bits
        {std::numeric_limits<float>::quiet_NaN(), 1, 1, {0, 0, 0}},
        {0, 2, 1, {255, 0, 0}},       // p = -1 held to 0
    });
}

}  // namespace
}  // namespace kelmoth
