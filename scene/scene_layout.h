// The two window designs, held as data: every setting the windows and
// Form1's controls start with. Positions and sizes are in pixels of Form1's
// drawing area.
#pragma once

#include <array>
#include <chrono>
#include <optional>

#include "core/services.h"

namespace kelmoth::layout {

struct WindowDesign {
    const char* title;
    bool borderless;
    bool maximized;  // fills the screen
    int width;       // drawing area when not maximized
    int height;
    Colour back_colour;
};

constexpr WindowDesign kForm2{"Form2", true, true, 312, 206, 0};
constexpr WindowDesign kForm1{"", true, false, 800, 600, 0};

struct ControlDesign {
    Control control;
    float left, top, width, height;
    bool visible;
    bool hand_pointer;  // shows the hand pointer while over it
};

// Form1's visible-kind controls, from the top of the stacking order down.
// (The timers sit among them in the design but have no place on screen.)
constexpr std::array<ControlDesign, 4> kControls{{
    {Control::PicGrande, 540, 233, 800, 600, false, false},
    {Control::Image2, 763, 563, 32, 32, true, true},
    {Control::Image3, 0, 448, 32, 32, true, true},
    {Control::Label1, 347, 261, 111, 18, true, false},
}};

struct TimerDesign {
    Timer timer;
    std::chrono::milliseconds interval;
    bool running;
};

constexpr std::array<TimerDesign, 3> kTimers{{
    {Timer::Timer1, std::chrono::milliseconds(10), false},
    {Timer::Timer2, std::chrono::milliseconds(50), true},
    {Timer::Timer3, std::chrono::milliseconds(50), false},
}};

// The prompt.
constexpr const char* kLabelCaption = "Clicca la luna";
constexpr Colour kLabelColour = 0x00C0FFC0;
constexpr const char* kLabelFont = "Verdana:bold";
constexpr int kLabelPoints = 12;

// Form1 starts with a custom pointer style and no picture: the system arrow.
constexpr PointerStyle kForm1PointerStyle = PointerStyle::Custom;

// Where a control is now, and whether it shows.
struct ControlState {
    float left, top, width, height;
    bool visible;
};

using ControlStates = std::array<ControlState, kControls.size()>;

ControlStates initial_control_states();
constexpr std::size_t index_of(Control control) { return static_cast<std::size_t>(control); }

// The topmost visible control under (x, y), if any. Hidden controls take no
// mouse input, so the hidden picture box never does.
std::optional<Control> control_at(const ControlStates& controls, float x, float y);

// A fractional position placed on the pixel grid: nearest, ties to even.
int to_pixel(float coordinate);

}  // namespace kelmoth::layout
