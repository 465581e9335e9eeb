/*
 * Takes the crossing and keymap bits out of an X11 window's event mask and leaves its other bits
 * as they were.
 */
#include "sdl/x11/x11_crossings.h"

#include <SDL_syswm.h>

namespace kelmoth {

void ignore_crossing_events(SDL_Window* window) {
    SDL_SysWMinfo system;
    SDL_VERSION(&system.version);
    if (!window || !SDL_GetWindowWMInfo(window, &system) || system.subsystem != SDL_SYSWM_X11) return;
    Display* display = system.info.x11.display;
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(display, system.info.x11.window, &attributes)) return;
    // XSelectInput replaces this client's whole mask, so the new one starts from the mask read
    // back.
    XSelectInput(display, system.info.x11.window,
                 attributes.your_event_mask & ~(EnterWindowMask | LeaveWindowMask | KeymapStateMask));
}

}  // namespace kelmoth
