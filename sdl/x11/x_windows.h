// The program's two windows as the X desktop sees them from their first
// mapping: titles and class, icon, the protocols they answer, no frame, and
// what the window manager is asked before it ever shows them. Properties,
// not requests to a running manager, so that one starting later reads them too.
#pragma once

#include <X11/Xlib.h>

#include "scene/pixel_image.h"
#include "scene/screen_fit.h"

namespace kelmoth::x11 {

// The windows' class for desktops: what the desktop entry names as its
// StartupWMClass.
constexpr const char* kWindowClass = "Kelmoth";

// What the program hears from each window.
constexpr long kBackdropEvents =
    ExposureMask | StructureNotifyMask | FocusChangeMask | ButtonPressMask | KeyPressMask | KeyReleaseMask;
constexpr long kSceneEvents = kBackdropEvents | ButtonReleaseMask | PointerMotionMask | LeaveWindowMask;

// The backdrop, hidden: black, painted by the X server itself on every
// exposure; kept above, `full_screen` or not, in the task bar with `icon`.
::Window create_backdrop_window(Display* display, const char* title, const PixelImage& icon, bool full_screen);

// The scene window, hidden, at `place`: no background of its own (its pixels
// are the program's), off the task bar and the pager, and held by the
// backdrop, so that window managers keep it above it.
::Window create_scene_window(Display* display, const char* title, ::Window backdrop, const ScreenBox& place);

// What each window asks of the window manager (_NET_WM_STATE) from its
// first mapping on; set again before a window the manager let go is shown
// again, since the manager clears it then. The backdrop: full screen and
// kept above, or kept above alone.
void set_backdrop_states(Display* display, ::Window backdrop, bool full_screen);
void set_scene_states(Display* display, ::Window scene);

// Tells the window manager the window's place and that its size is fixed,
// then moves it there.
void place_window(Display* display, ::Window window, const ScreenBox& place);

// Whether an event asks the window to close (the manager's close button,
// Alt+F4 there); answers the manager's pings, which ask whether the program
// still responds, as it reads them.
bool is_close_request(const XEvent& event);
bool answer_ping(const XEvent& event);

}  // namespace kelmoth::x11
