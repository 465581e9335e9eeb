// The program's two windows on the X desktop: the backdrop, the one window
// a window manager sees, as it sees it from its first mapping (titles and
// class, icon, the protocols it answers, no frame, and what the manager is
// asked before it ever shows it: properties, not requests to a running
// manager, so that one starting later reads them too); the scene inside it.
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
    StructureNotifyMask | FocusChangeMask | ButtonPressMask | KeyPressMask | KeyReleaseMask;
constexpr long kSceneEvents =
    kBackdropEvents | ExposureMask | ButtonReleaseMask | PointerMotionMask | LeaveWindowMask;

// The backdrop, hidden: black, painted by the X server itself on every
// exposure; full screen (or kept above), in the task bar with `icon`.
::Window create_backdrop_window(Display* display, const char* title, const PixelImage& icon, bool full_screen);

// The scene window, hidden, at `place` within the backdrop: a window inside
// it, so that it shows wherever and whenever the backdrop shows, with no
// window manager between them; no background of its own (its pixels are
// the program's).
::Window create_scene_window(Display* display, const char* title, ::Window backdrop, const ScreenBox& place);
// What the backdrop asks of the window manager (_NET_WM_STATE) from its
// first mapping on; set again before a backdrop the manager let go is shown
// again, since the manager clears it then: full screen, or kept above.
void set_backdrop_states(Display* display, ::Window backdrop, bool full_screen);
// Whether an event asks the window to close (the manager's close button,
// Alt+F4 there); answers the manager's pings, which ask whether the program
// still responds, as it reads them.
bool is_close_request(const XEvent& event);
bool answer_ping(const XEvent& event);

}  // namespace kelmoth::x11
