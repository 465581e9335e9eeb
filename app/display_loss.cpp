/*
 * Xlib calls the installed handler once the connection breaks; _Exit ends the process there,
 * skipping destructors and atexit handlers.
 */
#include "app/display_loss.h"

#include <X11/Xlib.h>

#include <cstdio>
#include <cstdlib>

namespace kelmoth {

namespace {

int display_lost(Display*) {
    std::fputs("kelmoth: lost the connection to the display\n", stderr);
    std::fflush(stderr);
    std::_Exit(1);
}

}  // namespace

void end_when_display_lost() { XSetIOErrorHandler(display_lost); }

}  // namespace kelmoth
