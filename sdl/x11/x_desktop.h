// What the program asks of the X desktop beyond SDL: the monitors and the
// pointer, the desktop's scale setting, full screen in the window manager's
// sense (EWMH), the stacking of the two windows, screen changes, and one
// program per display. Every call does nothing (or answers "no") when the
// window is not an X window.
#pragma once

#include <SDL.h>
#include <SDL_syswm.h>

#include <optional>
#include <string>
#include <vector>

#include "scene/screen_fit.h"

namespace kelmoth::sdl::desktop {

// The screen's monitors, and the one holding the pointer now.
struct Monitors {
    std::vector<ScreenBox> boxes;
    std::size_t under_pointer = 0;
};
std::optional<Monitors> monitors(SDL_Window* window);

// The id of the screen's default visual, when the window was made with
// another one (SDL prefers a direct- or true-colour visual even on a palette
// screen, whose colours then show wrong): windows made after setting
// SDL_HINT_VIDEO_X11_WINDOW_VISUALID to it take the screen's own.
std::optional<std::string> other_than_default_visual(SDL_Window* window);

// Xft.dpi from the X resources read when the display was opened, if set.
std::optional<double> xft_dpi(SDL_Window* window);

// Before the backdrop is first shown: window managers show it full screen,
// over panels and docks, also one that starts later; and it takes the
// screen's own colour map, so its black shows on a palette display.
void mark_full_screen(SDL_Window* backdrop);

// The window's class for desktops: what the desktop entry names as its
// StartupWMClass.
constexpr const char* kWindowClass = "Kelmoth";
void set_window_class(SDL_Window* window);
// Says in the window's own properties that it wants no frame, so that a
// window manager starting later reads it too (SDL tells only a running one).
void mark_borderless(SDL_Window* window);
// Whether a hidden window was hidden for good (withdrawn while no window
// manager holds it, or iconified), rather than on its way into a frame of a
// window manager that takes it in.
bool hidden_for_good(SDL_Window* window);

// Once the window shows: asks the window manager to keep it above other
// windows, panels included (some managers keep a full-screen window that
// has not the focus, the backdrop's case, below a panel otherwise).
void ask_above(SDL_Window* window);

// Whether a window of another program shows above the backdrop, over the
// part of the screen it covers (a panel that the window manager keeps above
// full-screen windows).
bool others_above(SDL_Window* backdrop, SDL_Window* scene);
// For such a window manager, while the backdrop is hidden: at its next
// showing it asks to be kept above instead of full screen, at the size it has.
void mark_above_only(SDL_Window* backdrop);

// Whether `lower`'s top-level window is stacked above `upper`'s (their
// frames when a window manager has framed them).
bool stacked_above(SDL_Window* lower, SDL_Window* upper);
// Raises the window and asks the window manager, if any, to make it the
// active one.
void activate(SDL_Window* window);

// From now on the X events of the screen's size and monitors, and a second
// start's request to come to the front, come to the program as
// SDL_SYSWMEVENTs; no other system event is queued.
void watch_screen(SDL_Window* window);
bool is_screen_change(const SDL_SysWMmsg& message);

// One program per display: true when this program now holds the display's
// claim; false when another one already held it, was asked to come to the
// front and answered. Throws running_program_silent's error if the holder
// does not answer in kRunningProgramAnswers.
bool claim_display(SDL_Window* window);
// The message a second program sends the first, and the first's answer.
bool is_come_to_front(const SDL_SysWMmsg& message);
void answer_come_to_front(const SDL_SysWMmsg& message);

}  // namespace kelmoth::sdl::desktop
