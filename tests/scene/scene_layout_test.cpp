/*
 * Checks the layout rules that decide which control the mouse hits, how a fractional position
 * becomes a pixel, and where the controls start out, working from a fresh set of initial states in
 * the tests that look at controls.
 */
#include "scene/scene_layout.h"

#include <gtest/gtest.h>

namespace kelmoth::layout {
namespace {

struct HitCase {
    float x, y;
    std::optional<Control> expected;
};

// A control includes its left and top edge but not its right and bottom one: the quit button
// starts at 763 and is 32 wide, so 794.9 hits it and 795 does not. The position is not rounded
// first.
TEST(SceneLayout, MouseGoesToTheTopmostVisibleControl) {
    const ControlStates controls = initial_control_states();
    const HitCase cases[] = {
        {763, 563, Control::Image2},  // the quit button, although the hidden picture box lies under it
        {794.9f, 594.9f, Control::Image2},
        {795, 595, std::nullopt},
        {0, 448, Control::Image3},
        {31, 479, Control::Image3},
        {32, 448, std::nullopt},
        {350, 270, Control::Label1},
        {600, 400, std::nullopt},  // inside the picture box's rectangle: it is hidden
        {-1, -1, std::nullopt},
    };
    for (const HitCase& c : cases)
        EXPECT_EQ(control_at(controls, c.x, c.y), c.expected) << "at (" << c.x << ", " << c.y << ")";
}

TEST(SceneLayout, AHiddenControlTakesNoMouse) {
    ControlStates controls = initial_control_states();
    // (10, 460) lies inside this control, so hiding it is the sole reason for no hit.
    controls[index_of(Control::Image3)].visible = false;
    EXPECT_EQ(control_at(controls, 10, 460), std::nullopt);
}

TEST(SceneLayout, FractionalPositionsRoundHalfToEven) {
    // Ties go to the even pixel, so 2.5 gives 2 and 3.5 gives 4. Huge values stop at 1 << 24,
    // which keeps the result within an int.
    const std::pair<float, int> cases[] = {{-35.994f, -36}, {2.5f, 2}, {3.5f, 4}, {-0.5f, 0},
                                           {87.015f, 87}, {803.994f, 804}, {1e30f, 1 << 24}};
    for (auto [in, out] : cases) EXPECT_EQ(to_pixel(in), out) << in;
}

TEST(SceneLayout, ControlsSitWhereTheDesignPutsThem) {
    const ControlStates controls = initial_control_states();
    const ControlState& quit = controls[index_of(Control::Image2)];
    EXPECT_EQ(kForm1.width - (quit.left + quit.width), 5) << "5 px from the right edge";
    EXPECT_EQ(kForm1.height - (quit.top + quit.height), 5) << "5 px from the bottom edge";
    EXPECT_FALSE(controls[index_of(Control::PicGrande)].visible);
}

}  // namespace
}  // namespace kelmoth::layout
