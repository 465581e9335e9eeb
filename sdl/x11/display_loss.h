// What happens when the X display fails the running program: the connection
// goes, or the server refuses a request.
#pragma once

#include <X11/Xlib.h>

namespace kelmoth {

// From now on, losing the connection to the display, or a request the
// display refuses while the program runs, ends the program at once with one
// line on stderr and exit code 1: with its windows gone or unreliable there is
// nothing left on screen to clean up.
void handle_display_failures();

// The program is ending and its windows are going away: from now on refused
// requests about them are expected and say nothing.
void display_failures_expected();

// While it lives, requests the display refuses are counted rather than
// ending the program: for requests about windows that may go at any moment
// (other programs', frames) and for what a server may refuse (shared memory).
class RefusalsCaught {
public:
    explicit RefusalsCaught(Display* display);
    ~RefusalsCaught();
    RefusalsCaught(const RefusalsCaught&) = delete;
    RefusalsCaught& operator=(const RefusalsCaught&) = delete;

    // Whether a request made since it began was refused (waits for the
    // server's answers).
    bool any();

private:
    Display* display_;
    XErrorHandler previous_ = nullptr;
};

}  // namespace kelmoth
