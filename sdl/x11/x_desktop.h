// What the program asks of the X desktop: the monitors and the pointer, the
// desktop's scale setting, the window manager's hold on the backdrop and
// its focus (EWMH), screen changes, and one program per display.
#pragma once

#include <X11/Xlib.h>

#include <optional>
#include <vector>

#include "scene/screen_fit.h"

namespace kelmoth::x11 {

// One of the program's windows on its display.
struct XWindow {
    Display* display;
    ::Window window;
};

// The screen's monitors, and the one holding the pointer now.
struct Monitors {
    std::vector<ScreenBox> boxes;
    std::size_t under_pointer = 0;
};
Monitors monitors(Display* display);

// Xft.dpi from the X resources read when the display was opened, if set.
std::optional<double> xft_dpi(Display* display);

// Whether a hidden window was hidden for good (withdrawn while no window
// manager holds it, or iconified), rather than on its way into a frame of a
// window manager that takes it in.
bool hidden_for_good(const XWindow& window);
// Whether a window manager's frame holds the window.
bool in_a_frame(const XWindow& window);

// Raises the window and asks the window manager, if any, to make it the
// active one.
void activate(const XWindow& window);

// From now on the X events of the screen's size and monitors come to the
// program; is_screen_change tells them, and keeps Xlib's idea of the
// screen's size up to date.
void watch_screen(Display* display);
bool is_screen_change(XEvent& event);

// One program per display: true when this program now holds the display's
// claim; false when another one already held it, was asked to come to the
// front and answered. Throws running_program_silent's error if the holder
// does not answer in kRunningProgramAnswers.
bool claim_display(const XWindow& window);
// The message a second program sends the first, and the first's answer.
bool is_come_to_front(const XEvent& event);
void answer_come_to_front(const XClientMessageEvent& asked);

}  // namespace kelmoth::x11
