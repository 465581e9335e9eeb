// What happens when the X display fails the running program: the connection
// goes, or the server refuses a request.
#pragma once

namespace kelmoth {

// From now on, losing the connection to the display, or a request the
// display refuses while the program runs, ends the program at once with one
// line on stderr and exit code 1: with its windows gone or unreliable there is
// nothing left on screen to clean up.
void handle_display_failures();

// The program is ending and its windows are going away: from now on refused
// requests about them are expected and say nothing.
void display_failures_expected();

}  // namespace kelmoth
