/*
 * Tables of cases check how the scene is sized and placed on a screen. A number read from the X
 * resources feeds the desktop scale, that scale is reduced until the 800 by 600 scene fits, and
 * the scaled scene is centred on a monitor. Each test gives one function literal inputs, so the
 * tests share no state.
 */
#include "scene/screen_fit.h"

#include <gtest/gtest.h>

namespace kelmoth {
namespace {

// The whole name must match, so Xft.dpiX does not answer for Xft.dpi. The last line needs no
// newline.
TEST(ScreenFit, ReadsANumberFromTheXResources) {
    const std::pair<const char*, std::optional<double>> cases[] = {
        {"Xft.dpi:\t192\n", 192},
        {"Xft.antialias:\t1\nXft.dpi: 144\nXft.hinting:\t1\n", 144},
        {"Xft.dpiX:\t192\n", std::nullopt},
        {"Xft.dpi:\tlarge\n", std::nullopt},
        {"", std::nullopt},
        {"*background: black\nXft.dpi:96", 96},
    };
    for (const auto& [resources, expected] : cases)
        EXPECT_EQ(resource_number(resources, "Xft.dpi"), expected) << resources;
}

TEST(ScreenFit, TheDesktopScaleComesFromGdkScaleElseFromTheDotsPerInchInQuarters) {
    struct Case {
        std::optional<std::string_view> gdk_scale;
        std::optional<double> dpi;
        double expected;
    };
    // Dots per inch are divided by 96 and brought to a quarter: 100 / 96 = 1.04 gives 1. The
    // result never drops below 1 here, as 72 shows. A GDK_SCALE of 1.5 is passed over, leaving 192
    // / 96 = 2.
    const Case cases[] = {
        {std::nullopt, std::nullopt, 1}, {"2", std::nullopt, 2},   {"2", 96, 2},
        {std::nullopt, 192, 2},          {std::nullopt, 144, 1.5}, {std::nullopt, 120, 1.25},
        {std::nullopt, 168, 1.75},       {std::nullopt, 100, 1},   {std::nullopt, 72, 1},
        {std::nullopt, 288, 3},          {"1.5", 192, 2},          {"0", std::nullopt, 1},
        {"two", 96, 1},                  {std::nullopt, -5, 1},    {"3", 96, 3},
    };
    for (const Case& c : cases)
        EXPECT_EQ(desktop_scale(c.gdk_scale, c.dpi), c.expected)
            << "GDK_SCALE " << c.gdk_scale.value_or("unset") << ", Xft.dpi " << c.dpi.value_or(0);
}

TEST(ScreenFit, TheSceneScaleIsReducedUntilTheSceneFits) {
    struct Case {
        double wanted;
        int width, height;
        double expected;
    };
    // Above 1, a scale that does not fit falls to a whole one: 1.5 on 1000 x 800 gives 1, although
    // 1.25 would fit. Below 1 the tighter side decides: 400 / 800 = 0.5.
    const Case cases[] = {
        {1, 1280, 1024, 1},    {2, 2560, 1600, 2},   {2, 1280, 1024, 1},  {3, 1920, 1080, 1},
        {3, 3840, 2160, 3},    {4, 3840, 2160, 3},   {1, 800, 600, 1},    {1, 640, 480, 0.8},
        {2, 640, 480, 0.8},    {1, 400, 600, 0.5},   {2.5, 3840, 2160, 2.5}, {1.5, 1000, 800, 1},
        {0.5, 1280, 1024, 0.5}, {0, 1280, 1024, 1},
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(scene_scale(c.wanted, c.width, c.height, 800, 600), c.expected)
            << c.wanted << " on " << c.width << " x " << c.height;
}

TEST(ScreenFit, TheSceneIsCentredOnItsMonitor) {
    struct Case {
        ScreenBox monitor;
        double scale;
        ScreenBox expected;
    };
    // The spare room is halved and added to the monitor's own origin: 1280 + (1024 - 800) / 2 =
    // 1392.
    const Case cases[] = {
        {{0, 0, 1280, 1024}, 1, {240, 212, 800, 600}},
        {{0, 0, 2560, 1600}, 2, {480, 200, 1600, 1200}},
        {{0, 0, 640, 480}, 0.8, {0, 0, 640, 480}},
        {{1280, 0, 1024, 768}, 1, {1392, 84, 800, 600}},
    };
    for (const Case& c : cases) {
        const ScreenBox got = centred_scene(c.monitor, c.scale, 800, 600);
        EXPECT_EQ(got, c.expected) << "scale " << c.scale << ": got " << got.x << ", " << got.y << ", "
                                   << got.width << " x " << got.height;
    }
}

TEST(ScreenFit, TheMonitorUnderThePointerIsFound) {
    const std::vector<ScreenBox> side_by_side{{0, 0, 1024, 768}, {1024, 0, 1280, 1024}};
    EXPECT_EQ(monitor_at(side_by_side, 10, 10), 0u);
    // The first monitor ends at x 1023, so 1024 belongs to the second.
    EXPECT_EQ(monitor_at(side_by_side, 1024, 900), 1u);
    EXPECT_EQ(monitor_at(side_by_side, 500, 900), 0u) << "below the first, on none: the first";
}

TEST(ScreenFit, WindowPixelsMapBackToDesignPixels) {
    struct Case {
        float window;
        double scale;
        float design;
    };
    // Halves survive the division: 917 / 2 = 458.5.
    const Case cases[] = {
        {917, 1, 917}, {916, 2, 458}, {917, 2, 458.5f}, {400, 0.8, 500}, {0, 3, 0}, {1374, 3, 458},
    };
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(design_coordinate(c.window, c.scale), c.design) << c.window << " at " << c.scale;
}

}  // namespace
}  // namespace kelmoth
