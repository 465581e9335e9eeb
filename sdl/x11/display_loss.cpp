#include "sdl/x11/display_loss.h"

#include <X11/Xlib.h>
#include <X11/Xproto.h>

#include <atomic>
#include <string>

#include "core/program_words.h"

namespace kelmoth {

namespace {

std::atomic<bool> ending{false};

int display_lost(Display*) { fail_now("lost the connection to the display"); }

// What the request was called, as Xlib's own error database names it.
std::string request_name(Display* display, const XErrorEvent& error) {
    char name[128] = "";
    const std::string code = std::to_string(error.request_code);
    XGetErrorDatabaseText(display, "XRequest", code.c_str(), "", name, sizeof name);
    if (*name) return name;
    return "request " + code + "." + std::to_string(error.minor_code);
}

int request_refused(Display* display, XErrorEvent* error) {
    if (ending) return 0;
    // SDL wakes its event wait with a message it sends, on a second
    // connection, to one of the program's windows, also from inside the wait
    // itself. When an event that ends the program (a close request, Alt+F4)
    // arrives that way, the server may read the window's destruction on the
    // main connection before the message on the other: the message finds no
    // window, and Xlib reports it when SDL closes that connection at exit.
    // No wake-up is needed by then.
    if (error->error_code == BadWindow && error->request_code == X_SendEvent) return 0;
    char what[256] = "";
    XGetErrorText(display, error->error_code, what, sizeof what);
    fail_now(std::string("the display refused a request: ") + what + " in " + request_name(display, *error));
}

}  // namespace

void handle_display_failures() {
    XSetIOErrorHandler(display_lost);
    XSetErrorHandler(request_refused);
}

void display_failures_expected() { ending = true; }

}  // namespace kelmoth
